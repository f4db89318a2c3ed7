#pragma once

#include "platform/animation/CutsceneAsset.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>
#include <vector>

namespace errands {

class SceneObject;

// Plays one cutscene at a time, advanced by the frame's scaled time (the component must be live to advance).
//
// Activation tracks switch their object on when the time enters their window and off when it leaves it, the
// player passes the end, stops, or a new play replaces the cutscene. Switching is edge-triggered: setActive is
// only called when a track's wanted state changes, and a window jumped over by a long frame or setTime is
// switched on and then off, so what listens to its object's enable/disable sees each exactly once per run.
// When a play starts, a track takes its object's current active state as its own. A pose is applied once as the
// time reaches it (a pose at 0 as each run or loop starts), after the tracks of that frame.
//
// At the end: "stop" switches the tracks off and stops (time() stays at the duration); "hold" keeps playing at
// the end (isPlaying() and isHolding() are true, tracks reaching the end stay on) until stop() or a new play;
// "loop" passes the end (tracks off) and starts again from 0 (tracks at 0 on).
class CutscenePlayer : public Component {
public:
    Asset<CutsceneAsset> cutscene; // played by the "Play" operation, and at start when playOnStart
    bool playOnStart = false;
    Ref<SceneObject> camera; // moved by a camera track that names no object

    // Plays from its start, replacing the running cutscene. An empty asset only stops.
    void play(Asset<CutsceneAsset> asset);
    void play() { play(cutscene); }
    // Switches the tracks that are on off; no-op when nothing is playing.
    void stop();

    double time() const { return time_; }
    // A skip: jumps there (clamped to 0..duration) and plays on from it; reaching the end ends as usual.
    // Ignored when nothing is playing.
    void setTime(double t);
    // Of the cutscene playing or last played (0 when none).
    double duration() const;
    bool isPlaying() const { return playing_; }
    bool isHolding() const { return holding_; }
    const Asset<CutsceneAsset>& current() const { return current_; }
    // Whether a cutscene holds the screen: one that moves a camera is playing and not holding its last frame.
    static bool anyShowing(const Engine& engine);

    static void describe(TypeBuilder<CutscenePlayer>& t);

protected:
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

private:
    struct TrackState {
        Ref<SceneObject> object;
        bool on = false;
    };

    void moveTo(double to);
    // Applies the tracks for the time going from `from` to `to`; false when a callback started or stopped a run.
    bool applyTracks(double from, double to, bool holdingAtEnd);
    bool setTrack(std::size_t index, bool on);
    void applyPose(const CutsceneAsset::PoseKey& pose);
    void applyCamera();
    void releaseTracks();

    Asset<CutsceneAsset> current_;
    std::vector<TrackState> tracks_;
    Ref<SceneObject> cameraObject_;
    double time_ = 0;
    bool playing_ = false;
    bool holding_ = false;
    std::uint64_t run_ = 0; // counts plays and stops, so changes made from inside a track's callbacks are seen
};

} // namespace errands
