#pragma once

#include "platform/core/AssetLibrary.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace errands {

class SceneObject;

// A timed sequence of scene changes, played by a CutscenePlayer: activation tracks (an object is active
// from `start` until `end`), poses (at `time` the target's Animator plays `state`) and an optional camera path.
//
// JSON (inline in a scene field, or assets/cutscenes/<name>.json):
//   {"duration": 8, "onEnd": "stop",                              // "stop" (default), "hold" or "loop"
//    "tracks": [{"name": "Intro", "target": "Timeline/Intro", "start": 0, "end": 3.5}],
//    "poses": [{"target": "Timeline/Intro/Son", "time": 1, "state": "Wave", "layer": 0}],   // layer: 0 unless given
//    "camera": {"target": "Main Camera",
//               "keys": [{"time": 0, "position": [0, 2, -6], "rotation": [10, 0, 0]},
//                        {"time": 8, "position": [0, 2, -2], "rotation": [0, 0, 0]}]}}
// "duration" defaults to the latest track end, pose or camera key. Targets are object paths from the scene root;
// wherever a scene names a cutscene (inline or by asset name) they are resolved while the scene loads, and a
// missing object fails the load. "rotation" (Euler degrees) is given on every camera key or on none; the
// camera track's "target" may be left out to use the player's own camera object.
struct CutsceneAsset {
    enum class End { Stop, Hold, Loop };
    struct ActivationTrack {
        std::string name; // for messages; the target path unless given
        std::string target;
        Ref<SceneObject> object; // bound while a scene loads; otherwise found by path when played
        double start = 0;
        double end = 0;
        // Whether the track wants its object on at `time`; a cutscene holding at its end keeps on
        // the tracks that reach the end.
        bool covers(double time, bool holdingAtEnd, double duration) const;
    };
    struct PoseKey {
        std::string target;
        Ref<SceneObject> object; // bound while a scene loads; otherwise found by path when played
        double time = 0;
        std::string state;
        int layer = 0;
        // Whether the time going from `from` to `to` reaches the key (a key at 0 is reached when a run starts).
        bool reachedBetween(double from, double to) const;
    };
    struct CameraKey {
        double time = 0;
        Vec3 position;
        Quat rotation;
    };
    struct CameraTrack {
        std::string target; // empty: the player's camera object
        Ref<SceneObject> object;
        std::vector<CameraKey> keys; // ascending times, at least one
        bool hasRotation = false;
        // Interpolated between keys (linear position, spherical rotation), held before the first and after the last.
        Vec3 positionAt(double time) const;
        Quat rotationAt(double time) const;
    };

    double duration = 0;
    End end = End::Stop;
    std::vector<ActivationTrack> tracks;
    std::vector<PoseKey> poses;
    std::optional<CameraTrack> camera;

    // Reads the data; targets stay paths.
    static std::shared_ptr<CutsceneAsset> read(const Json& j, LoadContext& ctx);
    // A copy whose targets point at the objects of the scene being loaded; fails naming a missing one.
    std::shared_ptr<const CutsceneAsset> boundIn(LoadContext& ctx, const std::string& assetName) const;
};

template <> struct AssetLoader<CutsceneAsset> {
    static constexpr const char* kind = "cutscene";
    static constexpr const char* folder = "cutscenes";
    static constexpr const char* extension = ".json";
    static std::shared_ptr<const CutsceneAsset> load(const std::filesystem::path& file, std::string& error);
    // Inline in a scene: read and bound to the scene's objects.
    static std::shared_ptr<const CutsceneAsset> fromJson(const Json& j, LoadContext& ctx);
};

// A cutscene named in a scene (inline or by asset name) is bound to that scene's objects; copying an object
// tree moves the bindings into the copy.
template <> struct FieldCodec<Asset<CutsceneAsset>> {
    static const char* typeName() { return "cutscene"; }
    static void read(const Json& j, Asset<CutsceneAsset>& out, LoadContext& ctx);
    static void copy(const Asset<CutsceneAsset>& s, Asset<CutsceneAsset>& d, const Remap& remap);
};

} // namespace errands
