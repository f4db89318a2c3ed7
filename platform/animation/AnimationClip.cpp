/*
 * Reads clips from JSON and samples their tracks at a given time. Sampling finds the key at or
 * before the time and the fraction of the way to the next one, then blends the two, or returns the
 * earlier key as it is for a stepped track. Rotations take the shorter way round, and the costly
 * part of that is worked out once per key by prepare(), which has to run after the last change to
 * a track's rotation keys and before rotationAt() is used on it. Keys must be sorted by time,
 * since they are found by binary search.
 */
#include "platform/animation/AnimationClip.h"

#include "platform/core/AssetReader.h"

#include <algorithm>
#include <cmath>

namespace errands {

namespace {

// The keys around `time` and how far between them it is.
template <class Keys> std::pair<std::size_t, float> segment(const Keys& keys, float time) {
    // Finds the first key strictly later than the time. With keys at 0, 0.5 and 1, time 0.6 gives
    // key 1 and 0.2, and time 0.5 gives key 1 and 0. Where two keys share a time, the later one in
    // the list wins, which makes a jump.
    auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const auto& k) { return t < k.time; });
    // Also taken for an empty list, where index 0 is not valid; callers check for that first.
    if (after == keys.begin()) {
        return {0, 0.0f};
    }
    if (after == keys.end()) {
        return {keys.size() - 1, 0.0f};
    }
    const auto i = static_cast<std::size_t>(after - keys.begin()) - 1;
    const float span = keys[i + 1].time - keys[i].time;
    return {i, span > 0 ? (time - keys[i].time) / span : 1.0f};
}

template <class Key, class Read> std::vector<Key> readKeys(const AssetReader& r, float duration, Read readValue) {
    r.expectArray();
    if (r.size() == 0) {
        r.fail("a track needs at least one key");
    }
    std::vector<Key> keys;
    for (std::size_t i = 0; i < r.size(); ++i) {
        AssetReader k = r.at(i);
        k.expectArray();
        if (k.size() != 2) {
            k.fail("a key is [time, [x, y, z]]");
        }
        Key key;
        key.time = static_cast<float>(k.at(std::size_t{0}).number());
        // The small margin absorbs rounding: in a 1 s clip a key at 1.00005 passes and one at 1.01
        // does not.
        if (key.time < 0 || key.time > duration + 1e-4f) {
            k.at(std::size_t{0})
                .fail("the clip lasts " + formatNumber(duration) + " s; a key cannot be at " + formatNumber(key.time) +
                      " s");
        }
        // Equal times pass; only a step backwards would break the search in segment().
        if (!keys.empty() && key.time < keys.back().time) {
            k.at(std::size_t{0}).fail("keys go in increasing time");
        }
        readValue(k.at(std::size_t{1}), key);
        keys.push_back(key);
    }
    return keys;
}

} // namespace

namespace {

// b taken to a's side (the shorter way), and the angle between them (0 when near enough to go straight).
struct Way {
    Quat b;
    float theta = 0;
    float s = 0;
};

Way wayBetween(Quat a, Quat b) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation are the same rotation, so flipping one with a negative dot
    // product gives the shorter arc.
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    Way way{b};
    // Expects unit quaternions, whose dot product is the cosine of half the turn between them: 90
    // degrees apart gives 0.707 and an angle of 0.785. Nearer to 1 the sine gets close to zero, so
    // the angle stays 0 and along() blends straight instead of dividing by it.
    if (dot < 0.9995f) {
        way.theta = std::acos(dot);
        way.s = std::sin(way.theta);
    }
    return way;
}

Quat along(Quat a, const Way& way, float t) {
    const Quat& b = way.b;
    // At either end the weights below come out exactly 1 and 0 (sin(x) / sin(x), sin(0)): skip the trigonometry.
    if (t == 0) {
        return a.normalized();
    }
    if (t == 1) {
        return b.normalized();
    }
    float wa = 1 - t;
    float wb = t;
    if (way.theta != 0) {
        // Halfway along an angle of 0.785 both weights are 0.383 / 0.707 = 0.541.
        wa = std::sin((1 - t) * way.theta) / way.s;
        wb = std::sin(t * way.theta) / way.s;
    }
    // Straight weights give a result shorter than unit length, so it is normalised.
    return Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}.normalized();
}

} // namespace

Quat slerpRotation(Quat a, Quat b, float t) {
    // Spares working out the way when none of it is travelled.
    if (t == 0) {
        return a.normalized();
    }
    return along(a, wayBetween(a, b), t);
}

Quat AnimationClip::rotationAt(const JointTrack& track, float time) {
    if (track.rotation.empty()) {
        return Quat::identity();
    }
    const auto [i, t] = segment(track.rotation, time);
    // Past this check there is a next key, so the way stored in key i is a real one; the last key
    // has none.
    if (t <= 0 || i + 1 >= track.rotation.size() || track.stepRotation) {
        return track.rotation[i].rotation;
    }
    const RotationKey& key = track.rotation[i];
    return along(key.rotation, Way{key.next, key.angle, key.sinAngle}, t);
}

namespace {
// Shared by offsets, positions and scales; only the value for a track without keys differs. Going
// from y = 0 at 0 s to 0.04 at 0.25 s, time 0.125 gives 0.02.
Vec3 vectorAt(const std::vector<AnimationClip::OffsetKey>& keys, bool step, float time, Vec3 none) {
    if (keys.empty()) {
        return none;
    }
    const auto [i, t] = segment(keys, time);
    if (t <= 0 || i + 1 >= keys.size() || step) {
        return keys[i].offset;
    }
    return keys[i].offset + (keys[i + 1].offset - keys[i].offset) * t;
}
} // namespace

Vec3 AnimationClip::offsetAt(const JointTrack& track, float time) {
    return vectorAt(track.offset, track.stepPosition, time, {});
}

// A track without position keys gives the same result as one keyed at the default vector, so a
// caller that must tell them apart has to look at the key list.
Vec3 AnimationClip::positionAt(const JointTrack& track, float time) {
    return vectorAt(track.position, track.stepPosition, time, {});
}

Vec3 AnimationClip::scaleAt(const JointTrack& track, float time) {
    // Scale is a factor, so a joint without scale keys gets one, which leaves its size alone.
    return vectorAt(track.scale, track.stepScale, time, Vec3::one());
}

void AnimationClip::prepare(JointTrack& track) {
    // Written as i + 1 < size because size() - 1 would wrap round on an empty track.
    for (std::size_t i = 0; i + 1 < track.rotation.size(); ++i) {
        RotationKey& key = track.rotation[i];
        const Way way = wayBetween(key.rotation, track.rotation[i + 1].rotation);
        key.next = way.b;
        key.angle = way.theta;
        key.sinAngle = way.s;
    }
}

std::shared_ptr<const AnimationClip> AnimationClip::read(const Json& j, LoadContext& ctx) {
    AssetReader r(j, ctx);
    r.expectObject({"duration", "joints"});
    auto clip = std::make_shared<AnimationClip>();
    clip->duration = static_cast<float>(r.number("duration", 1.0));
    if (clip->duration <= 0) {
        r.at("duration").fail("a clip needs a positive duration");
    }
    AssetReader joints = r.at("joints");
    if (!joints.json().is_object()) {
        joints.fail("expected {\"Joint\": {\"rotation\": [...]}, ...}, got " + jsonKind(joints.json()));
    }
    for (auto it = joints.json().begin(); it != joints.json().end(); ++it) {
        AssetReader jr = joints.at(it.key());
        // Only these two kinds of keys come from JSON, so the step flags keep their defaults and
        // such tracks are always interpolated.
        jr.expectObject({"rotation", "offset"});
        JointTrack track;
        track.joint = it.key();
        if (jr.has("rotation")) {
            track.rotation =
                readKeys<RotationKey>(jr.at("rotation"), clip->duration, [](const AssetReader& v, RotationKey& key) {
                    key.rotation = Quat::fromEuler(v.value<Vec3>());
                });
            // Has to wait until all keys are in, because each one stores the way to its successor.
            prepare(track);
        }
        if (jr.has("offset")) {
            track.offset =
                readKeys<OffsetKey>(jr.at("offset"), clip->duration,
                                    [](const AssetReader& v, OffsetKey& key) { key.offset = v.value<Vec3>(); });
        }
        if (track.rotation.empty() && track.offset.empty()) {
            jr.fail("a joint track needs \"rotation\" or \"offset\" keys");
        }
        clip->joints.push_back(std::move(track));
    }
    return clip;
}

std::shared_ptr<const AnimationClip> AssetLoader<AnimationClip>::load(const std::filesystem::path& file,
                                                                      std::string& error) {
    return loadAssetFile<AnimationClip>(file, error, &AnimationClip::read);
}

std::shared_ptr<const AnimationClip> AssetLoader<AnimationClip>::fromJson(const Json& j, LoadContext& ctx) {
    return AnimationClip::read(j, ctx);
}

} // namespace errands
