#include "platform/physics/FollowCamera.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Renderers.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace errands {

namespace {
constexpr float kRadToDeg = 57.2957795f;

float yawOf(const SceneObject& o) {
    const Vec3 f = o.forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
}

float wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    return (degrees < 0 ? degrees + 360.0f : degrees) - 180.0f;
}
} // namespace

void FollowCamera::snap() {
    if (const SceneObject* t = target.get(); t && followYaw > 0) {
        yaw_ = yawOf(*t);
    }
    distance_ = -1;
    sinceGathered_ = kRegatherFrames;
    place(1, 0);
}

void FollowCamera::LookBehind() {
    LookAlong(target);
}

void FollowCamera::LookAlong(Ref<SceneObject> along) {
    if (const SceneObject* o = along.get()) {
        yaw_ = yawOf(*o);
    }
    snap();
}

void FollowCamera::onEnable() {
    snap();
}

void FollowCamera::update() {
    const float dt = engine().time().deltaTime();
    if (const SceneObject* t = target.get(); t && followYaw > 0) {
        const float turn = followYaw * dt;
        yaw_ = wrap180(yaw_ + std::clamp(wrap180(yawOf(*t) - yaw_), -turn, turn));
    }
    if (!turnAxis.empty()) {
        yaw_ = wrap180(yaw_ + engine().ensureSystem<Input>().axis(turnAxis) * turnRate * dt);
    }
    place(followSpeed > 0 ? 1 - std::exp(-followSpeed * dt) : 1, dt);
}

void FollowCamera::place(float blend, float dt) {
    // A missing or destroyed target leaves the camera where it is.
    const SceneObject* t = target.get();
    if (!t || t->isDestroyed()) {
        return;
    }
    const Vec3 lookAt = t->position() + Vec3{0, lookHeight, 0};
    if (clearance > 0 && offset.length() > 1e-3f) {
        gatherDrawn(*t, lookAt, Vec3::distance(t->position() + offset, lookAt));
        Sweep sweep = sweepAt(*t, lookAt, yaw_);
        float most = 0;
        if (dt > 0 && swingRate > 0 && (wantedElevation(sweep, most), most < minDistance)) {
            // Hemmed in on every line of its yaw (under a shelter's roof with its back wall behind her), it swings
            // round her toward the side with room rather than stand in her.
            float bestYaw = yaw_;
            float bestRoom = most;
            for (const float turn : {90.0f, -90.0f, 180.0f, 45.0f, -45.0f, 135.0f, -135.0f}) {
                float room = 0;
                wantedElevation(sweepAt(*t, lookAt, yaw_ + turn), room);
                if (room > bestRoom + 0.05f) {
                    bestRoom = room;
                    bestYaw = yaw_ + turn;
                }
            }
            const float step = static_cast<float>(swingRate) * dt;
            yaw_ = wrap180(yaw_ + std::clamp(wrap180(bestYaw - yaw_), -step, step));
            sweep = sweepAt(*t, lookAt, yaw_);
        }
        object().setPosition(placeClear(sweep, blend, dt));
        // Risen, it looks a little ahead of her, so the way on shows above her on the screen.
        const float span = sweep.top - sweep.base;
        const float risen = span > 1e-3f ? std::clamp((elevation_ - sweep.base) / span, 0.0f, 1.0f) : 0;
        faceToward(lookAt - sweep.back * (lookAhead * risen), Quat::angleAxis(yaw_, Vec3::up()));
        return;
    }
    const Quat turn = Quat::angleAxis(yaw_, Vec3::up());
    const Vec3 goal = t->position() + turn * offset;
    Vec3 at = goal;
    if (const Vec3 out = goal - lookAt; out.length() > 1e-3f) {
        at = lookAt + out.normalized() * withinBounds(lookAt, out.normalized(), out.length());
    }
    const Vec3 from = object().position();
    object().setPosition(from + (at - from) * blend);
    faceToward(lookAt, turn);
}

FollowCamera::Sweep FollowCamera::sweepAt(const SceneObject& t, Vec3 lookAt, float yaw) const {
    const Quat turn = Quat::angleAxis(yaw, Vec3::up());
    const Vec3 goal = t.position() + turn * offset;
    const float reach = std::max(Vec3::distance(goal, lookAt), 1e-3f);
    const Vec3 out = (goal - lookAt) / reach;
    // The lines out rise from the offset's toward straight up, on the offset's side of her and in the
    // camera's yaw, so what the screen calls forward never changes while the camera rises.
    Vec3 back{out.x, 0, out.z};
    back = back.length() > 1e-4f ? back.normalized() : turn * Vec3{0, 0, -1};
    const float base = std::atan2(out.y, std::hypot(out.x, out.z)) * kRadToDeg;
    const float top = std::max(base, std::min<float>(maxElevation, 90));
    return {&t, lookAt, back, base, reach, reach * out.y, minDistance, top};
}

Vec3 FollowCamera::Sweep::line(float elevation) const {
    const float e = elevation / kRadToDeg;
    return back * std::cos(e) + Vec3::up() * std::sin(e);
}

// Rising, it keeps the offset's height above her rather than its distance, so she stays about her size on the
// screen.
float FollowCamera::Sweep::reachAt(float elevation) const {
    const float s = std::sin(elevation / kRadToDeg);
    return rise > minDistance && s * reach > rise ? rise / s : reach;
}

float FollowCamera::Sweep::elevationOf(int step) const {
    return base + (top - base) * static_cast<float>(step) / kRiseSteps;
}

float FollowCamera::withinBounds(Vec3 from, Vec3 dir, float reach) const {
    float far = reach;
    const float lo[2] = {boundsMin.x, boundsMin.z};
    const float hi[2] = {boundsMax.x, boundsMax.z};
    const float p[2] = {from.x, from.z};
    const float d[2] = {dir.x, dir.z};
    for (int k = 0; k < 2; ++k) {
        if (!(lo[k] < hi[k])) {
            continue;
        }
        if (d[k] > 1e-6f) {
            far = std::min(far, (hi[k] - p[k]) / d[k]);
        } else if (d[k] < -1e-6f) {
            far = std::min(far, (lo[k] - p[k]) / d[k]);
        }
    }
    return std::max(far, 0.0f);
}

float FollowCamera::clearAlong(const Sweep& sweep, float elevation) {
    const Vec3 dir = sweep.line(elevation);
    const float far = sweep.reachAt(elevation);
    const auto hit =
        engine().ensureSystem<PhysicsWorld>().sphereCast(sweep.lookAt, clearance, dir, far, sweep.target, seeThrough);
    const float clear = std::min(hit ? std::min(hit->distance, far) : far, drawnClear(sweep.lookAt, dir, far));
    return std::min(clear, withinBounds(sweep.lookAt, dir, far));
}

float FollowCamera::wantedElevation(const Sweep& sweep, float& most) {
    most = 0;
    float room[kRiseSteps + 1];
    for (int i = 0; i <= kRiseSteps; ++i) {
        const float elevation = sweep.elevationOf(i);
        room[i] = clearAlong(sweep, elevation);
        most = std::max(most, room[i]);
        if (room[i] >= sweep.reachAt(elevation) * 0.95f) {
            return elevation;
        }
    }
    // Hemmed in up to its highest line (pressed against a wall in a narrow hall), it rises on toward straight
    // down rather than come nearer her than minDistance.
    if (most < sweep.minDistance && sweep.top < 90) {
        for (const float elevation : {(sweep.top + 90) / 2, 90.0f}) {
            const float r = clearAlong(sweep, elevation);
            if (r >= sweep.minDistance) {
                most = r;
                return elevation;
            }
        }
    }
    for (int i = kRiseSteps; i >= 0; --i) {
        if (room[i] >= most * 0.9f) {
            return sweep.elevationOf(i);
        }
    }
    return -1;
}

Vec3 FollowCamera::placeClear(const Sweep& sweep, float blend, float dt) {
    float most = 0;
    const float want = wantedElevation(sweep, most);
    if (distance_ < 0) {
        elevation_ = want;
    } else if (want > elevation_) {
        // Up gradually (something is in the way), at once only on a first placing or a still frame.
        elevation_ = dt > 0 ? std::min(want, elevation_ + static_cast<float>(riseRate) * dt) : want;
    } else {
        // Down gently (the view opened).
        elevation_ += (want - elevation_) * std::max(blend, 0.1f);
    }
    float allowed = clearAlong(sweep, elevation_);
    // On its way up the line it is on may bring it too near her: it cuts to the line it wants instead.
    if (allowed < std::min<float>(minDistance, most)) {
        elevation_ = want;
        allowed = clearAlong(sweep, elevation_);
    }
    // Never past what is in the way: a camera inside a wall shows nothing but the wall.
    // In at once when something is in the way, back out at the follow speed (or at once).
    const float from = distance_ < 0 ? allowed : distance_;
    distance_ = allowed < from ? allowed : from + (allowed - from) * blend;
    return sweep.lookAt + sweep.line(elevation_) * distance_;
}

void FollowCamera::faceToward(Vec3 point, const Quat& turn) {
    const Vec3 look = point - object().position();
    if (look.length() > 1e-4f) {
        const Vec3 f = look.normalized();
        // Looking (nearly) straight down, the top of the screen is the camera's forward on the ground, as the
        // walking controls take it.
        const Vec3 up = f.y < -0.95f ? Vec3::up() + turn * Vec3::forward() : Vec3::up();
        object().setRotation(Quat::lookRotation(f, up));
    }
}

void FollowCamera::gatherDrawn(const SceneObject& t, Vec3 lookAt, float reach) {
    // Walking the whole scene costs more than the rest of the camera: the shapes near her are looked up again
    // twice a second, or sooner once she has walked away from where they were.
    if (++sinceGathered_ >= kRegatherFrames || Vec3::distance(lookAt, gatheredAt_) > kNearby / 2) {
        sinceGathered_ = 0;
        gatheredAt_ = lookAt;
        nearby_.clear();
        for (MeshRenderer* r : engine().findComponents<MeshRenderer>()) {
            // Figures are characters: they do not push the camera about, nor does a flat floor.
            if (r->part != FigurePart::None || r->shape == MeshShape::Plane) {
                continue;
            }
            const SceneObject& o = r->object();
            // The sweep already meets what has a solid collider.
            bool solid = false;
            for (const Collider* c : o.getComponents<Collider>()) {
                solid = solid || (c->isActiveAndEnabled() && !c->isTrigger());
            }
            const Vec3 s = o.lossyScale();
            if (!solid && Vec3::distance(o.position(), lookAt) < reach + kNearby + s.length()) {
                nearby_.emplace_back(r);
            }
        }
    }
    drawn_.clear();
    for (const Ref<MeshRenderer>& ref : nearby_) {
        const MeshRenderer* r = ref.get();
        if (!r || !r->isActiveAndEnabled() || r->drawColor().a < 0.99f) {
            continue;
        }
        const SceneObject& o = r->object();
        if (&o == &t || o.isDescendantOf(t)) {
            continue;
        }
        const Vec3 s = o.lossyScale();
        const Vec3 size{std::abs(s.x), std::abs(s.y), std::abs(s.z)};
        float e[3] = {size.x, size.y, size.z};
        std::sort(e, e + 3);
        if (e[1] < seeThrough) {
            continue;
        }
        const Vec3 half = size * 0.5f;
        const Vec3 centre = o.position();
        if (Vec3::distance(centre, lookAt) > reach + clearance + half.length()) {
            continue;
        }
        drawn_.push_back({centre, o.rotation().inverse(), half + Vec3::one() * static_cast<float>(clearance)});
    }
}

float FollowCamera::drawnClear(Vec3 from, Vec3 dir, float reach) const {
    float clear = reach;
    for (const DrawnBox& b : drawn_) {
        const Vec3 o = b.toLocal * (from - b.centre);
        const Vec3 d = b.toLocal * dir;
        const float oa[3] = {o.x, o.y, o.z};
        const float da[3] = {d.x, d.y, d.z};
        const float ha[3] = {b.half.x, b.half.y, b.half.z};
        float enter = -1e30f;
        float leave = 1e30f;
        bool miss = false;
        for (int k = 0; k < 3 && !miss; ++k) {
            if (std::abs(da[k]) < 1e-8f) {
                miss = std::abs(oa[k]) > ha[k];
                continue;
            }
            float t0 = (-ha[k] - oa[k]) / da[k];
            float t1 = (ha[k] - oa[k]) / da[k];
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            miss = enter > leave;
        }
        // A shape she stands in (or right beside) cannot be kept out of the view by moving along this line.
        if (!miss && enter >= 0) {
            clear = std::min(clear, enter);
        }
    }
    return clear;
}

void FollowCamera::describe(TypeBuilder<FollowCamera>& t) {
    t.field("target", &FollowCamera::target)
        .field("offset", &FollowCamera::offset)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("followSpeed", &FollowCamera::followSpeed)
        .field("followYaw", &FollowCamera::followYaw)
        .field("clearance", &FollowCamera::clearance)
        .field("minDistance", &FollowCamera::minDistance)
        .field("seeThrough", &FollowCamera::seeThrough)
        .field("maxElevation", &FollowCamera::maxElevation)
        .field("riseRate", &FollowCamera::riseRate)
        .field("swingRate", &FollowCamera::swingRate)
        .field("lookAhead", &FollowCamera::lookAhead)
        .field("boundsMin", &FollowCamera::boundsMin)
        .field("boundsMax", &FollowCamera::boundsMax)
        .field("turnAxis", &FollowCamera::turnAxis)
        .field("turnRate", &FollowCamera::turnRate)
        .op("Snap", &FollowCamera::snap)
        .op("LookBehind", &FollowCamera::LookBehind)
        .op("LookAlong", &FollowCamera::LookAlong);
}

} // namespace errands
