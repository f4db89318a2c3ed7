/*
 * Advances a cutscene's time and turns each step into object switches, Animator plays and camera
 * moves. Time moves as an interval: moveTo splits it at the end of the cutscene, applyTracks
 * handles tracks and then poses for each piece, and applyCamera places the camera for the time
 * stored last. Switching an object can run code that plays or stops this same player, so run_
 * counts such changes. Once applyTracks reports one, its callers return at once, because the state
 * now belongs to another run.
 */
#include "platform/animation/CutscenePlayer.h"

#include "platform/animation/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/LiveComponents.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

namespace errands {

bool CutscenePlayer::anyShowing(const Engine& engine) {
    for (const CutscenePlayer* player : LiveComponents<CutscenePlayer>::of(engine)) {
        if (player->camera && player->isPlaying() && !player->isHolding()) {
            // A holding player is skipped, so the answer turns false once the last frame is
            // reached, although isPlaying() is still true.
            return true;
        }
    }
    return false;
}

void CutscenePlayer::describe(TypeBuilder<CutscenePlayer>& t) {
    t.field("cutscene", &CutscenePlayer::cutscene)
        .field("playOnStart", &CutscenePlayer::playOnStart)
        .field("camera", &CutscenePlayer::camera)
        .op("Play", static_cast<void (CutscenePlayer::*)()>(&CutscenePlayer::play))
        .op("Stop", &CutscenePlayer::stop);
}

void CutscenePlayer::onEnable() {
    LiveComponents<CutscenePlayer>::add(*this);
}

void CutscenePlayer::onDisable() {
    LiveComponents<CutscenePlayer>::remove(*this);
}

void CutscenePlayer::start() {
    if (playOnStart) {
        play(cutscene);
    }
}

void CutscenePlayer::update() {
    // Holding freezes the time at the duration until stop, a new play or a step back with setTime.
    if (playing_ && !holding_) {
        moveTo(time_ + engine().time().scaledDelta());
    }
}

double CutscenePlayer::duration() const {
    // The asset is kept after a stop, so this still answers for the last one played.
    return current_ ? current_->duration : 0.0;
}

void CutscenePlayer::play(Asset<CutsceneAsset> asset) {
    // Comes before the empty check, so an empty asset stops the running cutscene, and before the
    // active states are read below, so the old tracks are already off by then.
    releaseTracks();
    if (!asset) {
        Log::warning(Component::identify() + ": no cutscene to play");
        return;
    }
    current_ = asset;
    time_ = 0;
    playing_ = true;
    holding_ = false;
    const std::string label = "cutscene " + inQuotes(asset.name());
    for (const auto& t : asset->tracks) {
        TrackState s;
        s.object = t.object;
        if (!s.object) {
            // Made by code rather than named in a scene: find the target now.
            s.object = Ref<SceneObject>(engine().findPath(t.target));
            if (!s.object) {
                Log::warning(Component::identify() + ": " + label + ": track " + inQuotes(t.name) + ": no object at " +
                             inQuotes(t.target));
            }
        }
        // An object already active counts as on. If its track starts at 2, the first apply at 0
        // finds it on but not wanted and switches it off.
        s.on = s.object && s.object->activeSelf();
        // Added even without an object, because tracks_ and the asset's tracks are matched by
        // index.
        tracks_.push_back(s);
    }
    cameraObject_.reset();
    if (const auto& cam = asset->camera) {
        // A bound object comes first, then the player's own camera if no target is named, then a
        // lookup by path.
        cameraObject_ = cam->object ? cam->object
                                    : (cam->target.empty() ? camera : Ref<SceneObject>(engine().findPath(cam->target)));
        if (!cameraObject_) {
            Log::warning(Component::identify() + ": " + label + ": the camera track has no camera object" +
                         (cam->target.empty() ? std::string() : " (looked for " + inQuotes(cam->target) + ")"));
        }
    }
    // An interval from 0 to 0 switches on the tracks that start at 0 and fires the poses at 0.
    if (applyTracks(0, 0, false)) {
        applyCamera();
    }
}

void CutscenePlayer::stop() {
    if (playing_) {
        releaseTracks();
    }
}

void CutscenePlayer::setTime(double t) {
    if (!playing_) {
        return;
    }
    const double d = duration();
    t = std::clamp(t, 0.0, d);
    // Already at the end. Going on would reach the backwards branch and clear the hold.
    if (holding_ && t >= d) {
        return;
    }
    // Forward skips use the normal path, so windows and poses in between are still seen. Skipping
    // to the duration of a looping cutscene therefore lands at 0 of the next pass.
    if (!holding_ && t >= time_) {
        moveTo(t);
        return;
    }
    // Backwards: windows passed on the way back are not replayed.
    holding_ = false;
    time_ = t;
    // With equal ends no window can be jumped over and no pose fires, except those at 0 when t is
    // 0.
    if (applyTracks(t, t, false)) {
        applyCamera();
    }
}

void CutscenePlayer::moveTo(double to) {
    const double d = current_->duration;
    // A cutscene made by code can loop with no duration, which would keep the loop below running
    // forever, so it is played as one that stops.
    const auto end = (current_->end == CutsceneAsset::End::Loop && d <= 0) ? CutsceneAsset::End::Stop : current_->end;
    double from = time_;
    // With duration 8, time 7.5 and a step of 1, the target is 8.5: the first piece is 7.5 to 8,
    // then the loop restarts at 0 and the rest is 0 to 0.5. A very long step runs through several
    // passes.
    while (to >= d) {
        time_ = d;
        if (end == CutsceneAsset::End::Hold) {
            // Set before the tracks are applied, so callbacks already see the player holding. Time
            // beyond the end is dropped.
            holding_ = true;
            if (applyTracks(from, d, true)) {
                applyCamera();
            }
            return;
        }
        if (!applyTracks(from, d, false)) {
            return;
        }
        if (end == CutsceneAsset::End::Stop) {
            // The camera takes its final place before releaseTracks, whose callbacks may start
            // another run.
            applyCamera();
            releaseTracks();
            return;
        }
        // Loop: every pass crossed ends and starts again, so each window is still seen once per pass.
        to -= d;
        from = 0;
        time_ = 0;
        if (!applyTracks(0, 0, false)) {
            return;
        }
    }
    time_ = to;
    if (applyTracks(from, to, false)) {
        applyCamera();
    }
}

bool CutscenePlayer::applyTracks(double from, double to, bool holdingAtEnd) {
    // Keep the data alive: a callback may start another cutscene on this player.
    const Asset<CutsceneAsset> asset = current_;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const auto& track = asset->tracks[i];
        const bool want = track.covers(to, holdingAtEnd, asset->duration);
        // For a window from 2 to 2.5 and a frame from 1.9 to 2.6, the track is off and not wanted
        // at 2.6, yet its window has passed. It is switched on here, and the next test switches it
        // off again.
        const bool jumpedOver =
            !want && !tracks_[i].on && track.start < track.end && from < track.start && to >= track.end;
        if (jumpedOver && !setTrack(i, true)) {
            return false;
        }
        if (tracks_[i].on != want && !setTrack(i, want)) {
            return false;
        }
    }
    // After the tracks, so a figure switched on by one is posed in the same frame.
    for (const auto& pose : asset->poses) {
        if (pose.reachedBetween(from, to)) {
            applyPose(pose);
        }
    }
    return true;
}

void CutscenePlayer::applyPose(const CutsceneAsset::PoseKey& pose) {
    // An unbound pose target is looked up when the pose fires, so it may be an object created
    // after play began.
    SceneObject* o = pose.object ? pose.object.get() : engine().findPath(pose.target);
    Animator* animator = o ? o->getComponent<Animator>() : nullptr;
    if (!animator) {
        Log::warning(Component::identify() + ": cutscene " + inQuotes(current_.name()) + ": no Animator at " +
                     inQuotes(pose.target) + " to play " + inQuotes(pose.state));
        return;
    }
    animator->play(pose.state, pose.layer);
}

// Returns false if switching the object started or stopped a run; tracks_ may then hold other
// tracks, so the caller must not go on with its index.
bool CutscenePlayer::setTrack(std::size_t index, bool on) {
    const std::uint64_t run = run_;
    // Recorded before setActive, so code running inside the callback sees the new state. The
    // reference is copied for the same reason: tracks_ may be replaced during the call.
    tracks_[index].on = on;
    const Ref<SceneObject> object = tracks_[index].object;
    if (SceneObject* o = object.get()) {
        o->setActive(on);
    }
    return run_ == run;
}

// Uses time_, so callers must set it first. Without rotations in the track the object keeps its
// own.
void CutscenePlayer::applyCamera() {
    SceneObject* o = cameraObject_.get();
    if (!o || !current_ || !current_->camera) {
        return;
    }
    const auto& cam = *current_->camera;
    o->setPosition(cam.positionAt(time_));
    if (cam.hasRotation) {
        o->setRotation(cam.rotationAt(time_));
    }
}

void CutscenePlayer::releaseTracks() {
    // Makes a setTrack call in progress report false. The asset and time_ are left alone, so
    // time() and duration() still answer after a stop.
    ++run_;
    playing_ = false;
    holding_ = false;
    // Taken out first: switching an object off may start another cutscene on this player.
    std::vector<TrackState> old;
    old.swap(tracks_);
    for (const auto& t : old) {
        if (SceneObject* o = t.on ? t.object.get() : nullptr) {
            o->setActive(false);
        }
    }
}

} // namespace errands
