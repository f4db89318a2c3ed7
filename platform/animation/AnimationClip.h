#pragma once

#include "platform/core/AssetLibrary.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace errands {

// Poses of named joints over time: per joint, rotations (and optionally offsets from its rest position) at keys,
// joined by spherical / straight interpolation, held before the first key and after the last. An animator state
// plays a clip on the joints found by name below its object.
//
// JSON (assets/clips/<name>.json, or inline where a state names its clip):
//   {"duration": 1.0,
//    "joints": {"LeftUpperLeg": {"rotation": [[0, [-25, 0, 0]], [0.5, [25, 0, 0]], [1, [-25, 0, 0]]]},
//               "Hips": {"offset": [[0, [0, 0, 0]], [0.25, [0, 0.04, 0]]]}}}
// Rotations are Euler degrees in the joint's parent's frame (the joint's whole local rotation, not added to its
// rest); an offset is added to the joint's rest position. Key times lie within 0..duration, in increasing order.
struct AnimationClip {
    struct RotationKey {
        float time = 0;
        Quat rotation;
        // The way on to the next key, worked out when the clip is read (the keys never change after): the next
        // rotation on this one's side and the angle between them (0: near enough to go straight).
        Quat next;
        float angle = 0;
        float sinAngle = 0;
    };
    struct OffsetKey {
        float time = 0;
        Vec3 offset;
    };
    // Clips read from models (glTF channels) key the joint's whole local position and scale instead of an
    // offset, and may hold each key until the next (step) instead of going between them.
    struct JointTrack {
        std::string joint;
        std::vector<RotationKey> rotation;
        std::vector<OffsetKey> offset;
        std::vector<OffsetKey> position;
        std::vector<OffsetKey> scale;
        bool stepRotation = false;
        bool stepPosition = false; // for offset and position keys
        bool stepScale = false;
    };

    float duration = 1; // seconds
    std::vector<JointTrack> joints;

    static Quat rotationAt(const JointTrack& track, float time);
    static Vec3 offsetAt(const JointTrack& track, float time);
    static Vec3 positionAt(const JointTrack& track, float time);
    static Vec3 scaleAt(const JointTrack& track, float time);
    // Works out each rotation key's way on to the next (clips made by code call it once their keys are in).
    static void prepare(JointTrack& track);

    static std::shared_ptr<const AnimationClip> read(const Json& j, LoadContext& ctx);
};

// The shorter way between two rotations, `t` of the way from a to b.
Quat slerpRotation(Quat a, Quat b, float t);

template <> struct AssetLoader<AnimationClip> {
    static constexpr const char* kind = "animation clip";
    static constexpr const char* folder = "clips";
    static constexpr const char* extension = ".json";
    static std::shared_ptr<const AnimationClip> load(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<const AnimationClip> fromJson(const Json& j, LoadContext& ctx);
};

} // namespace errands
