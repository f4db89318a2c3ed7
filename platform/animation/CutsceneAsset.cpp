/*
 * Turns cutscene JSON into plain data, answers what that data wants at a given time, and ties its
 * target paths to scene objects. Reading goes in two steps: read checks the JSON and keeps targets
 * as paths, then boundIn copies the result and resolves each path against the scene being loaded.
 * An asset found by name stays unbound and shared, while a scene field holds its own bound copy.
 * When an object tree is copied, the field codec moves those bindings into the new tree. The time
 * queries rely on the key order and the non-empty key list that read enforces.
 */
#include "platform/animation/CutsceneAsset.h"

#include "platform/animation/AnimationClip.h"
#include "platform/core/Log.h"

#include "platform/core/AssetReader.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace errands {

namespace {

// The keys around `time` and how far between them it is.
template <class Keys> std::pair<std::size_t, float> segment(const Keys& keys, double time) {
    // The first key strictly later than time, so a time exactly on a key belongs to the segment
    // that key opens. For keys at 0, 2 and 6 and time 3 this finds 6, giving index 1 and fraction
    // (3 - 2) / 4 = 0.25. Of two keys at the same time the later one wins, which makes a cut. Keys
    // must be ascending and not empty, because callers index the result directly.
    auto after = std::upper_bound(keys.begin(), keys.end(), time, [](double t, const auto& k) { return t < k.time; });
    if (after == keys.begin()) {
        return {0, 0.0f};
    }
    // At or past the last key: index of that key with fraction 0, so callers hold it.
    if (after == keys.end()) {
        return {keys.size() - 1, 0.0f};
    }
    const auto i = static_cast<std::size_t>(after - keys.begin()) - 1;
    const double span = keys[i + 1].time - keys[i].time;
    return {i, span > 0 ? static_cast<float>((time - keys[i].time) / span) : 1.0f};
}

CutsceneAsset::End readEnd(const AssetReader& r) {
    const std::string v = r.string();
    if (v == "stop") {
        return CutsceneAsset::End::Stop;
    }
    if (v == "hold") {
        return CutsceneAsset::End::Hold;
    }
    if (v == "loop") {
        return CutsceneAsset::End::Loop;
    }
    // Nothing is returned after this, so fail must not come back.
    r.fail(inQuotes(v) + " is not one of \"stop\", \"hold\", \"loop\"");
}

CutsceneAsset::CameraTrack readCamera(const AssetReader& r) {
    r.expectObject({"target", "keys"});
    CutsceneAsset::CameraTrack cam;
    cam.target = r.string("target", "");
    AssetReader keys = r.at("keys");
    keys.expectArray();
    // The position and rotation queries read a key without checking for an empty list, and read
    // takes the last key's time, so an empty track is refused here.
    if (keys.size() == 0) {
        keys.fail("a camera track needs at least one key");
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        AssetReader kr = keys.at(i);
        kr.expectObject({"time", "position", "rotation"});
        CutsceneAsset::CameraKey k;
        k.time = kr.number("time");
        // The i > 0 test also keeps back() away from an empty vector. Equal times are accepted,
        // for a cut between two views.
        if (k.time < 0 || (i > 0 && k.time < cam.keys.back().time)) {
            kr.at("time").fail("camera key times start at 0 and do not go back");
        }
        k.position = kr.at("position").value<Vec3>();
        const bool rotated = kr.has("rotation");
        // The first key decides for the whole track, since interpolating needs a rotation at both
        // ends of every segment.
        if (i == 0) {
            cam.hasRotation = rotated;
        } else if (rotated != cam.hasRotation) {
            kr.fail("give a \"rotation\" on every camera key or on none");
        }
        if (rotated) {
            k.rotation = kr.at("rotation").value<Quat>();
        }
        cam.keys.push_back(k);
    }
    return cam;
}

} // namespace

bool CutsceneAsset::ActivationTrack::covers(double time, bool holdingAtEnd, double duration) const {
    // A track of no length passes read but is never on.
    if (start >= end) {
        return false;
    }
    // At the end the time equals the duration, which the half-open test below would reject. With
    // duration 8, a track from 3.5 to 8 is off at 8 normally and on when holding; one ending at 7
    // is off either way.
    if (holdingAtEnd) {
        return end >= duration;
    }
    // The end is excluded, so of two tracks meeting at 3.5 just the second is on at 3.5.
    return start <= time && time < end;
}

bool CutsceneAsset::PoseKey::reachedBetween(double from, double to) const {
    // Leaving out from and including to means consecutive frames fire a key once: a key at 1 fires
    // going from 0.9 to 1.0, not from 1.0 to 1.1. A key at 0 would be missed by that test when a
    // run starts with 0 to 0, so the second half catches it, and the next frame, having to > 0,
    // does not repeat it.
    return (from < time && time <= to) || (time <= 0 && to <= 0);
}

Vec3 CutsceneAsset::CameraTrack::positionAt(double time) const {
    const auto [i, t] = segment(keys, time);
    // The last key has no successor to blend with, so it is returned before keys[i + 1] is
    // touched.
    if (t <= 0 || i + 1 >= keys.size()) {
        return keys[i].position;
    }
    return keys[i].position + (keys[i + 1].position - keys[i].position) * t;
}

Quat CutsceneAsset::CameraTrack::rotationAt(double time) const {
    const auto [i, t] = segment(keys, time);
    if (t <= 0 || i + 1 >= keys.size()) {
        return keys[i].rotation;
    }
    return slerpRotation(keys[i].rotation, keys[i + 1].rotation, t);
}

std::shared_ptr<CutsceneAsset> CutsceneAsset::read(const Json& j, LoadContext& ctx) {
    AssetReader r(j, ctx);
    r.expectObject({"duration", "onEnd", "tracks", "poses", "camera"});
    auto c = std::make_shared<CutsceneAsset>();
    if (r.has("onEnd")) {
        c->end = readEnd(r.at("onEnd"));
    }
    // Collects the latest track end, pose time and camera key; it becomes the default duration and
    // the lower limit for a given one.
    double latest = 0;
    if (r.has("tracks")) {
        AssetReader tracks = r.at("tracks");
        tracks.expectArray();
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            AssetReader tr = tracks.at(i);
            tr.expectObject({"name", "target", "start", "end"});
            ActivationTrack t;
            t.target = tr.string("target");
            t.name = tr.string("name", t.target);
            t.start = tr.number("start");
            t.end = tr.number("end");
            if (t.start < 0 || t.end < t.start) {
                tr.fail("a track runs from \"start\" >= 0 to an \"end\" no earlier");
            }
            latest = std::max(latest, t.end);
            c->tracks.push_back(std::move(t));
        }
    }
    if (r.has("poses")) {
        AssetReader poses = r.at("poses");
        poses.expectArray();
        for (std::size_t i = 0; i < poses.size(); ++i) {
            AssetReader pr = poses.at(i);
            pr.expectObject({"target", "time", "state", "layer"});
            PoseKey p;
            p.target = pr.string("target");
            p.time = pr.number("time");
            if (p.time < 0) {
                pr.at("time").fail("a pose's time is 0 or later");
            }
            p.state = pr.string("state");
            p.layer = static_cast<int>(pr.number("layer", 0));
            latest = std::max(latest, p.time);
            c->poses.push_back(std::move(p));
        }
    }
    if (r.has("camera")) {
        c->camera = readCamera(r.at("camera"));
        latest = std::max(latest, c->camera->keys.back().time);
    }
    c->duration = r.number("duration", latest);
    // Can fail only for a duration written in the file, as the default equals latest. A longer
    // duration is fine and leaves an idle tail.
    if (c->duration < latest) {
        r.at("duration")
            .fail("the cutscene lasts " + formatNumber(c->duration) + " s but its tracks run to " +
                  formatNumber(latest) + " s");
    }
    // The player loops by subtracting the duration from the time, which makes no progress with
    // zero.
    if (c->end == End::Loop && c->duration <= 0) {
        r.fail("a looping cutscene needs a positive duration");
    }
    return c;
}

// Works on a copy, so one named asset can serve several scenes or fields, each with its own object
// references.
std::shared_ptr<const CutsceneAsset> CutsceneAsset::boundIn(LoadContext& ctx, const std::string& assetName) const {
    // There is no JSON behind these readers; they serve to resolve a path and to name the place in
    // a failure, such as tracks[0].target after the cutscene's name.
    static const Json none;
    const std::string prefix = assetName.empty() ? "" : "cutscene " + inQuotes(assetName) + ": ";
    auto bound = std::make_shared<CutsceneAsset>(*this);
    for (std::size_t i = 0; i < bound->tracks.size(); ++i) {
        auto& t = bound->tracks[i];
        AssetReader r(none, ctx, prefix + "tracks[" + std::to_string(i) + "].target");
        t.object = Ref<SceneObject>(&r.resolve(t.target));
    }
    for (std::size_t i = 0; i < bound->poses.size(); ++i) {
        auto& p = bound->poses[i];
        AssetReader r(none, ctx, prefix + "poses[" + std::to_string(i) + "].target");
        p.object = Ref<SceneObject>(&r.resolve(p.target));
    }
    // An empty target stays unbound, and the player then uses its own camera object.
    if (bound->camera && !bound->camera->target.empty()) {
        AssetReader r(none, ctx, prefix + "camera.target");
        bound->camera->object = Ref<SceneObject>(&r.resolve(bound->camera->target));
    }
    return bound;
}

// Loads without binding, as no scene is involved at this point; the paths are resolved later by
// boundIn or by the player.
std::shared_ptr<const CutsceneAsset> AssetLoader<CutsceneAsset>::load(const std::filesystem::path& file,
                                                                      std::string& error) {
    return loadAssetFile<CutsceneAsset>(file, error, [](const Json& j, LoadContext& ctx) {
        return std::shared_ptr<const CutsceneAsset>(CutsceneAsset::read(j, ctx));
    });
}

std::shared_ptr<const CutsceneAsset> AssetLoader<CutsceneAsset>::fromJson(const Json& j, LoadContext& ctx) {
    return CutsceneAsset::read(j, ctx)->boundIn(ctx, "");
}

void FieldCodec<Asset<CutsceneAsset>>::read(const Json& j, Asset<CutsceneAsset>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (j.is_object()) {
        // The fixed name stands in for an asset name in the player's messages.
        out = Asset<CutsceneAsset>("<inline>", AssetLoader<CutsceneAsset>::fromJson(j, ctx));
        return;
    }
    if (!j.is_string()) {
        ctx.fail("expected the name of a cutscene or an inline cutscene, got " + jsonKind(j));
    }
    const std::string name = j.get<std::string>();
    std::string error;
    Asset<CutsceneAsset> shared = assetsOf(ctx.engine()).find<CutsceneAsset>(name, &error);
    if (!shared) {
        ctx.fail(error);
    }
    // Keeps the library's name but points at the bound copy, leaving the shared data as it was.
    out = Asset<CutsceneAsset>(name, shared->boundIn(ctx, name));
}

void FieldCodec<Asset<CutsceneAsset>>::copy(const Asset<CutsceneAsset>& s, Asset<CutsceneAsset>& d,
                                            const Remap& remap) {
    // Start by sharing the source's data; it is replaced below only if a binding really moves.
    d = s;
    if (!s) {
        return;
    }
    auto moved = std::make_shared<CutsceneAsset>(*s);
    bool changed = false;
    for (auto& t : moved->tracks) {
        Ref<SceneObject> r = remap.apply(t.object);
        // Compares identities to learn whether the target lies inside the copied tree and was
        // remapped.
        changed = changed || r.identity() != t.object.identity();
        t.object = r;
    }
    for (auto& p : moved->poses) {
        Ref<SceneObject> r = remap.apply(p.object);
        changed = changed || r.identity() != p.object.identity();
        p.object = r;
    }
    if (moved->camera) {
        Ref<SceneObject> r = remap.apply(moved->camera->object);
        changed = changed || r.identity() != moved->camera->object.identity();
        moved->camera->object = r;
    }
    // With no binding changed, the trial copy is dropped and both fields go on sharing one asset.
    if (changed) {
        d = Asset<CutsceneAsset>(s.name(), moved);
    }
}

} // namespace errands
