#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace errands {

class Engine;
class SceneObject;

// Which way through the game the autoplay player takes.
struct AutoplayPlan {
    std::set<int> skip;           // activities given up through the skip button
    std::set<int> failFirst;      // timed activities first left to run out, then restarted and played
    std::optional<int> stopAfter; // the last activity to play; by default it plays to the end
    bool sloppy = false;          // plays as a careless person (see Autoplay)
    unsigned seed = 1;            // what the carelessness draws from
};

// Plays the game as a player would, headless: only through input — the walking and driving axes, clicks on UI
// buttons, the keypads' digit buttons — steering by the positions of the objects it sees, and never moving an
// object or calling a component. What it does in each activity is data (assets/autoplay.json):
//
//   {"frameSeconds": 0.0333, "activitySeconds": 300, "player": "Mother", "car": "Family Car",
//    "activities": "Activities",  (the container whose active child is the activity running)
//    "frontEnd": [steps], "skip": [steps], "fail": [steps], "errands": [{"name": "...", "steps": [steps]}, ...]}
//
// A step is one of
//   {"waitScene": "Main Menu"}            until that scene has been (re)loaded and has started
//   {"click": "HUD/Panels/Next"}          once the button there is live and interactable, clicks it
//   {"type": "Pad path", "digits": "80"}  clicks the pad's digit buttons one by one ("digitsFrom": a label whose
//                                         digits are typed, as a player reads a note)
//   {"waitActive": "path"} / {"waitInactive": "path"}
//   {"wait": 2.5}                         seconds of game time
//   {"walk": "path", "within": 0.8}       walks the player there with the walking axes (camera-relative), until
//                                         she is that close, the place switches itself off (a zone that has
//                                         seen her) or she is taken off the street (a cutscene, a shop camera)
//   {"drive": "path", "within": 3, "speed": 9, "stop": true}  drives the car there with the driving axes, until
//                                         that close or the place switches itself off ("stop": then brakes)
// and may carry "timeout" (game seconds, default 90). Each activity must be over within "activitySeconds" of game
// time, or the run stops, naming the step it was stuck on. A place with a trigger box counts as reached a little
// inside the box's edge, so its middle need not be walkable (the milk inside the fridge).
//
// Sloppy (plan.sloppy), it plays as a careless person would. It heads for what the screen shows — the marker
// standing on the step's place (a StepMarker on or under the script's place), or the script's place where there
// is none (a doorway, the car) — and stops anywhere within 1 m of the marker's ring (drawn uniformly); its heading
// is off by up to 20 degrees (drawn again every second or two), everything it does comes 0.25 s after what it saw,
// and it presses keys rather than holding exact stick values: each walking and driving axis is -1, 0 or 1. When
// it walks into something (a counter, a fridge) close to the place, it takes that as there. Everything it draws
// comes from plan.seed and the errand it is in.
class Autoplay {
public:
    using Report = std::function<void(const std::string& line)>;
    // Runs one frame of the game of `dt` seconds; false ends the run there (a window closed, its screenshot taken).
    using Frame = std::function<bool(float dt)>;

    Autoplay(Engine& engine, nlohmann::json script, AutoplayPlan plan, Report report);

    // The script file; nullopt (with the reason in `error`) when it cannot be read.
    static std::optional<nlohmann::json> loadScript(const std::filesystem::path& file, std::string& error);

    // Who runs each frame: a window pumps its events, steps the engine and draws. By default the engine steps
    // headless.
    void setFrame(Frame frame) { frame_ = std::move(frame); }

    // Loads `firstScene` and plays until the level selection after the last activity (or `stopAfter`).
    // Returns the exit code: 0 when it got there or the frame ended the run (see ended()), 1 when it got stuck
    // (see failure()).
    int run(const std::string& firstScene);
    bool ended() const { return ended_; }

    struct Result {
        int activity = 0;
        std::string outcome; // "completed", "skipped", "failed"
        double seconds = 0;  // of game time
    };
    const std::vector<Result>& results() const { return results_; }
    const std::string& failure() const { return failure_; }

    static constexpr float kDefaultStepTimeout = 90;

private:
    struct Stuck {
        std::string what;
    };
    struct Ended {};

    // Runs steps until done; throws Stuck when a step times out or the activity runs past its bound.
    void runSteps(const nlohmann::json& steps, const std::string& where);
    void runStep(const nlohmann::json& step, const std::string& where, std::size_t index);
    // One frame of the game; throws Stuck past the deadline, Ended when the frame ends the run.
    void frame(const std::string& doing);
    void waitUntil(const std::function<bool()>& done, const std::string& doing, float timeout);
    void waitForGameplay(const std::string& doing);
    bool freshGameplay() const;
    int runningActivity() const;
    void click(const std::string& path, const std::string& doing, float timeout);
    void walk(const std::string& path, float within, const std::string& doing, float timeout);
    void drive(const std::string& path, float within, float speed, bool stop, const std::string& doing, float timeout);
    void releaseControls();
    // The sloppy player's pieces.
    struct Aim {
        SceneObject* object = nullptr; // where it heads
        float stopAt = 0;              // metres from its centre, across the ground
    };
    Aim sloppyAim(SceneObject& target);
    float headingNoise();
    void pressDelayed(float a, float b, const char* axisA, const char* axisB);
    void sloppyWalk(const std::string& path, const std::string& doing, float timeout);
    void sloppyDrive(const std::string& path, float speed, bool stop, const std::string& doing, float timeout);
    SceneObject& find(const std::string& path, const std::string& doing) const;
    static std::string describe(const nlohmann::json& step);
    std::string activityName(int k) const;
    void record(int activity, const std::string& outcome, double seconds, const std::string& line);

    Engine& engine_;
    nlohmann::json script_;
    AutoplayPlan plan_;
    Report report_;
    Frame frame_;
    bool ended_ = false;
    float frameSeconds_ = 1.0f / 30.0f;
    double activitySeconds_ = 300;
    std::string player_;
    std::string car_;
    std::string activities_;
    std::optional<double> deadline_; // game time by which the current activity must be over
    Ref<SceneObject> container_;     // the activity container of the gameplay scene last seen starting
    std::vector<Result> results_;
    std::string failure_;
    std::mt19937 random_;
    float noise_ = 0;                             // degrees, the current heading error
    double noiseUntil_ = -1;                      // game time it is drawn again
    std::deque<std::pair<float, float>> pressed_; // what was decided in the last frames, applied 0.25 s late
};

} // namespace errands
