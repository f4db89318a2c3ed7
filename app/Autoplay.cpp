/*
 * Plays the game from a JSON script, stepping frame by frame and working buttons and axes as a
 * player would, and reports how each errand went. The run function goes through the front end,
 * then one errand per load of the gameplay scene, while runStep turns script entries into waits,
 * clicks, typed digits, walks or drives. Game time passes through frame, which also enforces the
 * errand's deadline. Trouble travels as exceptions: Stuck ends the run with 1, Ended with 0. The
 * sloppy variants replace exact steering with whole key presses, a reaction delay and seeded
 * random errors.
 */
#include "app/Autoplay.h"

#include "activities/StepMarker.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonInput.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiElements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace errands {

namespace {

constexpr float kRadToDeg = 57.2957795f;

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

// Rounds to one decimal, so 12.34 becomes "12.3"; the error messages use it for metres too.
std::string formatSeconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}

// A value of the wrong type counts as absent: a timeout written as the string "5" gives the
// fallback, without an error.
float number(const nlohmann::json& step, const char* key, float fallback) {
    const auto it = step.find(key);
    return it != step.end() && it->is_number() ? it->get<float>() : fallback;
}

std::string text(const nlohmann::json& step, const char* key) {
    const auto it = step.find(key);
    return it != step.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// How far inside a place's trigger box counts as there.
constexpr float kInside = 0.8f;

// Where a walk heads for, across the ground: the target's position, or, for a step's place (a trigger box with a
// marker), the nearest point of the box a little inside its edge (so the middle of the box need not be walkable).
Vec3 goalFor(const SceneObject& target, Vec3 from) {
    // The marker is looked for on direct children only; it is what tells a step's place from an
    // ordinary target.
    bool marked = false;
    for (int i = 0; i < target.childCount() && !marked; ++i) {
        marked = target.child(i)->getComponent<StepMarker>() != nullptr;
    }
    for (auto* box : marked ? target.getComponents<BoxCollider>() : std::vector<BoxCollider*>{}) {
        if (!box->isTrigger() || !box->enabled()) {
            continue;
        }
        const Vec3 centre = flat(target.transformPoint(box->center()));
        const Vec3 scale = target.lossyScale();
        // A box 4 m wide gives 2 - 0.8 = 1.2 m either side of its centre. A box 1 m wide would
        // give -0.3, and the 0.05 floor keeps the lower bound of the clamp below the upper one.
        const float hx = std::max(0.05f, std::fabs(box->size().x * scale.x) * 0.5f - kInside);
        const float hz = std::max(0.05f, std::fabs(box->size().z * scale.z) * 0.5f - kInside);
        // With the centre at x 3 and a reach of 1.2, someone at x 10 heads for x 4.2, while
        // someone at x 3.5 already has the right x and moves along z alone.
        return {std::clamp(from.x, centre.x - hx, centre.x + hx), 0, std::clamp(from.z, centre.z - hz, centre.z + hz)};
    }
    return flat(target.position());
}

// The walking axes across the ground: relative to the camera's yaw, as the player sees the screen (its up vector
// when it looks straight down), the world's without a camera.
struct WalkAxes {
    Vec3 forward = Vec3::forward();
    Vec3 right = Vec3::right();
};

WalkAxes walkAxes(Engine& engine) {
    WalkAxes axes;
    if (const Camera* camera = Camera::main(engine)) {
        Vec3 f = flat(camera->object().forward());
        // A camera looking straight down has no forward direction left once flattened, and
        // normalising a near-zero vector would give a meaningless one.
        if (f.length() < 1e-4f) {
            f = flat(camera->object().up());
        }
        if (f.length() > 1e-4f) {
            axes.forward = f.normalized();
            // A quarter turn of forward: (0, 0, 1) gives (1, 0, 0).
            axes.right = {axes.forward.z, 0, -axes.forward.x};
        }
    }
    return axes;
}

// A key, not a stick: -1, 0 or 1 (pressed past about 22 degrees off the axis).
float key(float v) {
    // For a unit direction, 45 degrees gives 0.71 on both axes and presses two keys; 10 degrees
    // gives 0.98 and 0.17 and presses one.
    return v > 0.38f ? 1.0f : v < -0.38f ? -1.0f : 0.0f;
}

// Turns a direction about the vertical axis, positive towards the right: (0, 0, 1) turned by 90
// degrees becomes (1, 0, 0). Height is dropped.
Vec3 turned(Vec3 v, float degrees) {
    const float a = degrees / kRadToDeg;
    return {v.x * std::cos(a) + v.z * std::sin(a), 0, -v.x * std::sin(a) + v.z * std::cos(a)};
}

// The marker showing on a place: a live StepMarker on it or under it (two levels down), or nullptr.
StepMarker* markerOn(SceneObject& o, int depth = 0) {
    // The object's own marker comes before those of its children; one that is switched off does
    // not end the search below it.
    if (auto* m = o.getComponent<StepMarker>(); m && m->isActiveAndEnabled()) {
        return m;
    }
    for (int i = 0; depth < 2 && i < o.childCount(); ++i) {
        if (StepMarker* m = markerOn(*o.child(i), depth + 1)) {
            return m;
        }
    }
    return nullptr;
}

} // namespace

Autoplay::Autoplay(Engine& engine, nlohmann::json script, AutoplayPlan plan, Report report)
    : engine_(engine), script_(std::move(script)), plan_(std::move(plan)), report_(std::move(report)) {
    // The members' own defaults are passed as fallbacks, so a script needs to name only the
    // timings it changes.
    frameSeconds_ = number(script_, "frameSeconds", frameSeconds_);
    activitySeconds_ = number(script_, "activitySeconds", static_cast<float>(activitySeconds_));
    player_ = text(script_, "player");
    car_ = text(script_, "car");
    activities_ = text(script_, "activities");
    // This seed serves the front end; run seeds again for each errand.
    random_.seed(plan_.seed);
}

// Returns nothing and fills in the error when the file cannot be read, parsed or used. Only the
// two top-level entries are checked here; a malformed step comes to light when it is run.
std::optional<nlohmann::json> Autoplay::loadScript(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the autoplay script " + file.string();
        return std::nullopt;
    }
    try {
        nlohmann::json j = parseJsonInput(in);
        if (!j.is_object() || !j.contains("errands") || !j["errands"].is_array() || !j.contains("activities") ||
            !j["activities"].is_string()) {
            error = file.string() + ": the script needs the \"activities\" container and an \"errands\" array";
            return std::nullopt;
        }
        return j;
    } catch (const std::exception& e) {
        error = file.string() + ": " + e.what();
        return std::nullopt;
    }
}

// Returns 0 when the level selection is reached, the requested last errand is done or the frame
// callback ends the run, and 1 when a step gets stuck. One pass of the loop plays one load of the
// gameplay scene, so a failed errand is met again on the next pass.
int Autoplay::run(const std::string& firstScene) {
    try {
        engine_.loadScene(firstScene);
        runSteps(script_.value("frontEnd", nlohmann::json::array()), "the front end");
        waitForGameplay("waiting for \"Game Play\"");
        const auto& errands = script_["errands"];
        // Remembers which errands have had their deliberate failure, so that the second attempt is
        // played properly.
        std::set<int> failed;
        while (true) {
            // The same number indexes the container's children and the script's errands, so both
            // must be in the same order.
            const int k = runningActivity();
            if (k < 0 || k >= static_cast<int>(errands.size())) {
                throw Stuck{"no activity of the gameplay scene is running that the script has steps for"};
            }
            const std::string name = "activity " + std::to_string(k) + " (" + activityName(k) + ")";
            // Each errand draws its carelessness from the seed and the errand alone, so how long the errands
            // before it took (who walked where, how long a cutscene ran) does not change how it is played.
            std::seed_seq errandSeed{plan_.seed, static_cast<unsigned>(k)};
            random_.seed(errandSeed);
            const double started = engine_.time().time();
            // Covers the whole errand, on top of each step's own timeout.
            deadline_ = started + activitySeconds_;
            // Skipping is tested first, so an errand listed for both skipping and failing is
            // skipped.
            if (plan_.skip.count(k)) {
                runSteps(script_.value("skip", nlohmann::json::array()), name);
                record(k, "skipped", engine_.time().time() - started,
                       name + ": skipped after " + formatSeconds(engine_.time().time() - started) + " s");
            } else if (plan_.failFirst.count(k) && !failed.count(k)) {
                failed.insert(k);
                runSteps(script_.value("fail", nlohmann::json::array()), name);
                record(k, "failed", engine_.time().time() - started,
                       name + ": failed, the time ran out after " + formatSeconds(engine_.time().time() - started) +
                           " s; restarting it");
            } else {
                runSteps(errands[static_cast<std::size_t>(k)]["steps"], name);
                record(k, "completed", engine_.time().time() - started,
                       name + ": completed in " + formatSeconds(engine_.time().time() - started) + " s");
            }
            // The errand is over; the scene change that follows has its own timeout and must not
            // run into the errand's deadline.
            deadline_.reset();
            // The panel's action loads the next scene: the gameplay scene again, or the level selection at the end.
            waitUntil([&] { return engine_.activeScene() == "Level Selection" || freshGameplay(); },
                      name + ": waiting for the next scene", kDefaultStepTimeout);
            if (engine_.activeScene() == "Level Selection") {
                // Gives the new scene one frame to start before the run returns.
                frame("starting the level selection");
                report_("level selection: reached after activity " + std::to_string(k));
                return 0;
            }
            waitForGameplay(name + ": waiting for \"Game Play\" to start");
            // A failed attempt does not count as done. With a stop after 3 and a planned failure
            // of 3, the first pass records "failed" and goes on; the second records "completed"
            // and stops.
            if (plan_.stopAfter && results_.back().outcome != "failed" && k >= *plan_.stopAfter) {
                return 0;
            }
        }
    } catch (const Stuck& stuck) {
        // The exception may have come out of a walk or drive with an axis still pressed.
        releaseControls();
        failure_ = stuck.what;
        report_(failure_);
        return 1;
    } catch (const Ended&) {
        releaseControls();
        ended_ = true;
        report_("the run was ended in " + inQuotes(engine_.activeScene()) + " after " +
                formatSeconds(engine_.time().time()) + " s of game time");
        return 0;
    }
}

void Autoplay::record(int activity, const std::string& outcome, double seconds, const std::string& line) {
    results_.push_back({activity, outcome, seconds});
    report_(line);
}

std::string Autoplay::activityName(int k) const {
    const auto& a = script_["errands"][static_cast<std::size_t>(k)];
    return a.value("name", "activity " + std::to_string(k));
}

void Autoplay::runSteps(const nlohmann::json& steps, const std::string& where) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        runStep(steps[i], where, i);
    }
}

// Words a step for the messages. The first known key found decides, and a step with none of them
// is given as its raw JSON.
std::string Autoplay::describe(const nlohmann::json& step) {
    for (const char* key : {"waitScene", "click", "waitActive", "waitInactive", "walk", "drive"}) {
        if (step.contains(key)) {
            static const std::map<std::string, std::string> verbs = {
                {"waitScene", "wait for the scene"},     {"click", "click"},  {"waitActive", "wait for"},
                {"waitInactive", "wait for the end of"}, {"walk", "walk to"}, {"drive", "drive to"}};
            return verbs.at(key) + " " + inQuotes(text(step, key));
        }
    }
    if (step.contains("type")) {
        const std::string digits = step.contains("digitsFrom") ? "the digits of \"" + text(step, "digitsFrom") + "\""
                                                               : "\"" + text(step, "digits") + "\"";
        return "type " + digits + " on \"" + text(step, "type") + "\"";
    }
    if (step.contains("wait")) {
        return "wait " + formatSeconds(number(step, "wait", 0)) + " s";
    }
    return step.dump();
}

// Carries out one step. The keys are tested in a fixed order, so the first match decides for a
// step that has several.
void Autoplay::runStep(const nlohmann::json& step, const std::string& where, std::size_t index) {
    // Built before the step runs, as the wait that gives up adds only its ending, for example "
    // for 5.0 s of game time". Steps are numbered from 1 in messages.
    const std::string doing = where + ": stuck at step " + std::to_string(index + 1) + " (" + describe(step) + ")";
    const float timeout = number(step, "timeout", kDefaultStepTimeout);
    if (step.contains("waitScene")) {
        const std::string scene = text(step, "waitScene");
        const std::string before = engine_.activeScene();
        // When the awaited scene has the same name as the current one, the name cannot show a
        // reload. An old root object that has gone does.
        std::vector<Ref<SceneObject>> roots(engine_.roots().begin(), engine_.roots().end());
        waitUntil(
            [&] {
                const bool replaced = std::any_of(roots.begin(), roots.end(), [](const auto& r) { return !r.get(); });
                return engine_.activeScene() == scene && (before != scene || replaced);
            },
            doing, timeout);
        frame(doing); // its start
    } else if (step.contains("click")) {
        click(text(step, "click"), doing, timeout);
    } else if (step.contains("type")) {
        const std::string pad = text(step, "type");
        std::string digits = text(step, "digits");
        if (step.contains("digitsFrom")) {
            const std::string from = text(step, "digitsFrom");
            // The label may be filled in late, so it is read again on every check until it is
            // active and holds a digit. "Code 4-7-1" gives "471".
            waitUntil(
                [&] {
                    SceneObject* o = engine_.findPath(from);
                    TextLabel* label = o ? o->getComponent<TextLabel>() : nullptr;
                    digits.clear();
                    if (label && o->activeInHierarchy()) {
                        std::copy_if(label->text.begin(), label->text.end(), std::back_inserter(digits),
                                     [](char c) { return c >= '0' && c <= '9'; });
                    }
                    return !digits.empty();
                },
                doing, timeout);
        }
        // The pad needs a child button named after each digit: "471" clicks the pad's "4", "7" and
        // "1" in turn.
        for (char d : digits) {
            click(pad + "/" + std::string(1, d), doing, timeout);
            frame(doing); // the entry's own frame update sees each key
        }
    } else if (step.contains("waitActive") || step.contains("waitInactive")) {
        const bool active = step.contains("waitActive");
        const std::string path = text(step, active ? "waitActive" : "waitInactive");
        // An object that cannot be found satisfies neither wait, so waitInactive needs its object
        // to exist still, switched off.
        waitUntil(
            [&] {
                SceneObject* o = engine_.findPath(path);
                return o && o->activeInHierarchy() == active;
            },
            doing, timeout);
    } else if (step.contains("wait")) {
        const double until = engine_.time().time() + number(step, "wait", 0);
        // The wait is added to the timeout, so a long planned pause cannot time out by itself: 60
        // s with a timeout of 30 s gives up only after 90 s.
        waitUntil([&] { return engine_.time().time() >= until; }, doing, timeout + number(step, "wait", 0));
    } else if (step.contains("walk") && plan_.sloppy) {
        // The script's "within" is not used here; sloppyAim draws the stopping distance instead.
        sloppyWalk(text(step, "walk"), doing, timeout);
    } else if (step.contains("walk")) {
        walk(text(step, "walk"), number(step, "within", 0.8f), doing, timeout);
    } else if (step.contains("drive") && plan_.sloppy) {
        sloppyDrive(text(step, "drive"), number(step, "speed", 9), step.value("stop", false), doing, timeout);
    } else if (step.contains("drive")) {
        drive(text(step, "drive"), number(step, "within", 3), number(step, "speed", 9), step.value("stop", false),
              doing, timeout);
    } else {
        // A misspelt step stops the run instead of being passed over, which would leave later
        // steps to fail for no visible reason.
        throw Stuck{where + ": step " + std::to_string(index + 1) + " is not a step the player knows: " + step.dump()};
    }
}

// Advances the game by one frame, through the callback if there is one and directly otherwise. A
// callback that returns false ends the run.
void Autoplay::frame(const std::string& doing) {
    if (!frame_) {
        engine_.step(frameSeconds_);
    } else if (!frame_(frameSeconds_)) {
        throw Ended{};
    }
    // Checked after the step, so the waiting and moving loops obey the errand's deadline without
    // testing it themselves.
    if (deadline_ && engine_.time().time() > *deadline_) {
        throw Stuck{doing + " after " + formatSeconds(activitySeconds_) + " s of game time"};
    }
}

// The condition is tested before the clock and before any frame: one that already holds costs no
// game time, and one met on the last frame still counts.
void Autoplay::waitUntil(const std::function<bool()>& done, const std::string& doing, float timeout) {
    const double until = engine_.time().time() + timeout;
    while (!done()) {
        if (engine_.time().time() > until) {
            throw Stuck{doing + " for " + formatSeconds(timeout) + " s of game time"};
        }
        frame(doing);
    }
}

bool Autoplay::freshGameplay() const {
    // A new load of the gameplay scene has a new activity container; the one seen before is gone with its scene.
    const SceneObject* container = engine_.findPath(activities_);
    return engine_.activeScene() == "Game Play" && container && container != container_.get();
}

int Autoplay::runningActivity() const {
    // As the player sees it: the one activity of the container that is switched on.
    const SceneObject* container = container_.get();
    // The first active child wins; -1 means that the container has gone or that no activity is on.
    for (int i = 0; container && i < container->childCount(); ++i) {
        if (container->child(i)->activeSelf()) {
            return i;
        }
    }
    return -1;
}

void Autoplay::waitForGameplay(const std::string& doing) {
    waitUntil([&] { return freshGameplay(); }, doing, kDefaultStepTimeout);
    // From here on freshGameplay is false until another load brings a different container, which
    // is how run notices the next scene.
    container_ = Ref<SceneObject>(engine_.findPath(activities_));
    frame(doing); // the scene's start: the saved activity becomes active
}

// Waits until the button takes clicks, as a player would, and then presses it. No frame is run
// after the press, so callers that need one add it.
void Autoplay::click(const std::string& path, const std::string& doing, float timeout) {
    waitUntil(
        [&] {
            SceneObject* o = engine_.findPath(path);
            Button* b = o ? o->getComponent<Button>() : nullptr;
            return b && b->takesClicks();
        },
        doing, timeout);
    engine_.ensureSystem<Input>().clickButton(path);
}

// For objects that have to be there already: a wrong path throws at once, even inside a wait,
// instead of using up the timeout.
SceneObject& Autoplay::find(const std::string& path, const std::string& doing) const {
    SceneObject* o = engine_.findPath(path);
    if (!o) {
        throw Stuck{doing + ": there is no object " + inQuotes(path)};
    }
    return *o;
}

void Autoplay::walk(const std::string& path, float within, const std::string& doing, float timeout) {
    Input& input = engine_.ensureSystem<Input>();
    // Taken before the wait below, so waiting for the place and walking there share one timeout.
    const double until = engine_.time().time() + timeout;
    // She sets off once she is on the street and the place is there to go to.
    waitUntil([&] { return find(path, doing).activeInHierarchy() && find(player_, doing).activeInHierarchy(); }, doing,
              timeout);
    while (true) {
        SceneObject& player = find(player_, doing);
        SceneObject& target = find(path, doing);
        const Vec3 from = flat(player.position());
        // Worked out anew each frame, as the nearest point of a box shifts while she walks.
        const Vec3 to = goalFor(target, from);
        const float distance = Vec3::distance(from, to);
        // There: close enough, or the place has done its part (a zone that switches itself off), or the game has
        // taken her off the street (a cutscene, a shop's own camera).
        if (distance <= within || !target.activeInHierarchy() || !player.activeInHierarchy()) {
            break;
        }
        if (engine_.time().time() > until) {
            releaseControls();
            throw Stuck{doing + " for " + formatSeconds(timeout) + " s of game time, " + formatSeconds(distance) +
                        " m away"};
        }
        const WalkAxes axes = walkAxes(engine_);
        // The lower limit avoids a division by zero when she stands exactly on the goal.
        const Vec3 direction = (to - from) / std::max(distance, 1e-3f);
        // Easing off close to the spot keeps her from stepping past it.
        const float stick = std::clamp(distance / 1.5f, 0.35f, 1.0f);
        // From 1.5 m outwards the stick is fully pushed, at 0.75 m it is at half, and below about
        // 0.5 m it stays at 0.35 so that she still gets there.
        input.setAxis("Vertical", Vec3::dot(direction, axes.forward) * stick);
        input.setAxis("Horizontal", Vec3::dot(direction, axes.right) * stick);
        frame(doing);
    }
    releaseControls();
    // One frame with the axes at zero, so the next step does not begin with the old input.
    frame(doing);
}

void Autoplay::drive(const std::string& path, float within, float speed, bool stop, const std::string& doing,
                     float timeout) {
    Input& input = engine_.ensureSystem<Input>();
    const double until = engine_.time().time() + timeout;
    waitUntil([&] { return find(path, doing).activeInHierarchy(); }, doing, timeout);
    Vec3 last = flat(find(car_, doing).position());
    bool arrived = false;
    while (true) {
        SceneObject& car = find(car_, doing);
        SceneObject& target = find(path, doing);
        const Vec3 at = flat(car.position());
        const Vec3 to = flat(target.position());
        const float distance = Vec3::distance(at, to);
        Vec3 heading = flat(car.forward());
        heading = heading.length() > 1e-4f ? heading.normalized() : Vec3::forward();
        // Speed along the heading, from how far the car went in the last frame.
        const float moving = Vec3::dot(at - last, heading) / frameSeconds_;
        last = at;
        // A waypoint or a car park that switches itself off has seen the car arrive.
        arrived = arrived || distance <= within || !target.activeInHierarchy();
        // Without "stop" the car may pass through at speed; with it the step lasts until the car
        // is nearly at rest.
        if (arrived && (!stop || std::fabs(moving) < 0.3f)) {
            break;
        }
        if (engine_.time().time() > until) {
            releaseControls();
            throw Stuck{doing + " for " + formatSeconds(timeout) + " s of game time, " + formatSeconds(distance) +
                        " m away"};
        }
        float steering = 0;
        float wanted = 0;
        if (!arrived) {
            const Vec3 direction = (to - at) / std::max(distance, 1e-3f);
            // The signed angle from the car's heading to the target, positive to the right.
            const float angle =
                std::atan2(Vec3::cross(heading, direction).y, Vec3::dot(heading, direction)) * kRadToDeg;
            // Full lock from 25 degrees on; 10 degrees gives 0.4.
            steering = std::clamp(angle / 25.0f, -1.0f, 1.0f);
            // Slows down on the approach: 6 m away allows 5 m/s, and a limit of 9 m/s begins to
            // bind at 14 m.
            wanted = std::min(speed, 2.0f + 0.5f * distance);
            if (std::fabs(angle) > 40) {
                wanted = std::min(wanted, 4.0f); // round a sharp corner slowly
            }
            if (stop) {
                // Slow enough to come to rest at the spot: v² = 2 a d.
                wanted = std::min(wanted, std::sqrt(2.0f * 1.2f * std::max(0.0f, distance - within * 0.5f)) + 0.5f);
            }
        }
        input.setAxis("Steering", steering);
        // Proportional to the missing speed: 1 m/s too slow gives 0.6. After arrival the wanted
        // speed is 0, so the same line brakes.
        input.setAxis("Throttle", std::clamp((wanted - moving) * 0.6f, -1.0f, 1.0f));
        frame(doing);
    }
    releaseControls();
    frame(doing);
}

// Picks what to head for and how far from it to stop. The distance is random, so callers draw it
// once per step and keep it.
Autoplay::Aim Autoplay::sloppyAim(SceneObject& target) {
    if (StepMarker* marker = markerOn(target)) {
        // Anywhere within a metre of the ring's edge.
        float radius = marker->radius;
        // A marker without a radius of its own takes it from the ring's width: a scale of 3 gives
        // 1.5 m, and a stop between 0.5 and 2.5 m.
        if (const SceneObject* ring = marker->object().findChild("Ring"); ring && radius <= 0) {
            radius = std::fabs(ring->lossyScale().x) * 0.5f;
        }
        std::uniform_real_distribution<float> stop(std::max(0.0f, radius - 1), radius + 1);
        return {&marker->object(), stop(random_)};
    }
    // No marker: the place the way leads through (a doorway, the car), give or take.
    std::uniform_real_distribution<float> stop(0.4f, 1.0f);
    return {&target, stop(random_)};
}

// A heading error of up to 20 degrees either way, held for one to two seconds. Drawing it anew
// each frame would average out to a nearly straight line.
float Autoplay::headingNoise() {
    if (engine_.time().time() >= noiseUntil_) {
        noise_ = std::uniform_real_distribution<float>(-20, 20)(random_);
        noiseUntil_ = engine_.time().time() + std::uniform_real_distribution<float>(1, 2)(random_);
    }
    return noise_;
}

void Autoplay::pressDelayed(float a, float b, const char* axisA, const char* axisB) {
    // What it decides now reaches the keys a reaction time later.
    const auto lag = static_cast<std::size_t>(std::lround(0.25f / frameSeconds_));
    pressed_.emplace_back(a, b);
    if (pressed_.size() > lag) {
        Input& input = engine_.ensureSystem<Input>();
        input.setAxis(axisA, pressed_.front().first);
        input.setAxis(axisB, pressed_.front().second);
        pressed_.pop_front();
    }
}

void Autoplay::sloppyWalk(const std::string& path, const std::string& doing, float timeout) {
    const double until = engine_.time().time() + timeout;
    waitUntil([&] { return find(path, doing).activeInHierarchy() && find(player_, doing).activeInHierarchy(); }, doing,
              timeout);
    const Aim aim = sloppyAim(find(path, doing));
    // Held as a reference that can turn empty, as the marker may be destroyed during the walk.
    Ref<SceneObject> aimed(aim.object);
    std::deque<Vec3> trail; // where she was in the last second
    double sidestepUntil = -1;
    float sidestep = 0;
    const auto second = static_cast<std::size_t>(std::lround(1 / frameSeconds_));
    while (true) {
        SceneObject& player = find(player_, doing);
        SceneObject& target = find(path, doing);
        SceneObject* at = aimed.get();
        // The place has done its part, its marker went away, or the game took her off the street.
        if (!target.activeInHierarchy() || !player.activeInHierarchy() || !at || !at->activeInHierarchy()) {
            break;
        }
        const Vec3 from = flat(player.position());
        const Vec3 to = flat(at->position());
        const float distance = Vec3::distance(from, to);
        const bool wants = distance > aim.stopAt;
        trail.push_back(from);
        if (trail.size() > second) {
            trail.pop_front();
        }
        // Needs a full second of positions, so she does not count as standing still just after
        // setting off.
        const bool still = trail.size() == second && Vec3::distance(trail.front(), from) < 0.15f;
        // Presses still in the queue would move her after the step had ended.
        const bool keysUp =
            std::all_of(pressed_.begin(), pressed_.end(), [](const auto& p) { return p.first == 0 && p.second == 0; });
        // With a stop at 1.2 m, being blocked 3 m away counts as there, since the limit is 3.7 m;
        // being blocked at 5 m leads to the sidestep below.
        if ((!wants && keysUp && still) || (wants && still && distance <= aim.stopAt + 2.5f)) {
            break; // stopped near it, or walked into what stands at it (a counter, the fridge, the car)
        }
        if (wants && still && engine_.time().time() >= sidestepUntil) {
            // Caught on a corner far from it: back off sideways for a moment, then try again.
            sidestep = std::uniform_real_distribution<float>(0, 1)(random_) < 0.5f ? 120.0f : -120.0f;
            sidestepUntil = engine_.time().time() + 0.8;
            // Starts the stillness test afresh; the old positions would otherwise call her stuck
            // again as soon as the sidestep ends.
            trail.clear();
        }
        if (engine_.time().time() > until) {
            releaseControls();
            throw Stuck{doing + " for " + formatSeconds(timeout) + " s of game time, " + formatSeconds(distance) +
                        " m away"};
        }
        float vertical = 0;
        float horizontal = 0;
        if (wants) {
            const WalkAxes axes = walkAxes(engine_);
            // During a sidestep the fixed 120 degrees replace the random error, which leads
            // sideways and somewhat back.
            const float off = engine_.time().time() < sidestepUntil ? sidestep : headingNoise();
            // Dividing is possible here because wanting to walk means the distance is above the
            // stopping distance, which is not negative.
            const Vec3 direction = turned((to - from) / distance, off);
            vertical = key(Vec3::dot(direction, axes.forward));
            horizontal = key(Vec3::dot(direction, axes.right));
        }
        // Called even when no key is wanted: the zeros push the older presses out of the queue.
        pressDelayed(vertical, horizontal, "Vertical", "Horizontal");
        frame(doing);
    }
    releaseControls();
    frame(doing);
}

void Autoplay::sloppyDrive(const std::string& path, float speed, bool stop, const std::string& doing, float timeout) {
    const double until = engine_.time().time() + timeout;
    waitUntil([&] { return find(path, doing).activeInHierarchy(); }, doing, timeout);
    const Aim aim = sloppyAim(find(path, doing));
    Ref<SceneObject> aimed(aim.object);
    Vec3 last = flat(find(car_, doing).position());
    bool arrived = false;
    while (true) {
        SceneObject& car = find(car_, doing);
        SceneObject& target = find(path, doing);
        SceneObject* at = aimed.get();
        const Vec3 here = flat(car.position());
        Vec3 heading = flat(car.forward());
        heading = heading.length() > 1e-4f ? heading.normalized() : Vec3::forward();
        const float moving = Vec3::dot(here - last, heading) / frameSeconds_;
        last = here;
        // With the marker gone the car's own position stands in as the goal; the arrival test
        // below then ends the approach.
        const Vec3 to = at ? flat(at->position()) : here;
        const float distance = Vec3::distance(here, to);
        // A waypoint passed or a car park that has seen the car switches itself (and its marker) off.
        arrived = arrived || distance <= aim.stopAt || !target.activeInHierarchy() || !at || !at->activeInHierarchy();
        // Brake presses may remain in the queue, but a pending push or turn of the wheel may not.
        const bool keysUp =
            std::all_of(pressed_.begin(), pressed_.end(), [](const auto& p) { return p.first <= 0 && p.second == 0; });
        if (arrived && (!stop || (std::fabs(moving) < 0.3f && keysUp))) {
            break;
        }
        if (engine_.time().time() > until) {
            releaseControls();
            throw Stuck{doing + " for " + formatSeconds(timeout) + " s of game time, " + formatSeconds(distance) +
                        " m away"};
        }
        float throttle = 0;
        float steering = 0;
        if (arrived) {
            // Stops braking below 0.3 m/s, as holding the key on could set the car rolling
            // backwards.
            throttle = moving > 0.3f ? -1.0f : 0.0f; // down brakes
        } else {
            // Half the walking error, so at most 10 degrees either way.
            const Vec3 direction = turned((to - here) / std::max(distance, 1e-3f), headingNoise() * 0.5f);
            const float angle =
                std::atan2(Vec3::cross(heading, direction).y, Vec3::dot(heading, direction)) * kRadToDeg;
            // Within 6 degrees the wheel is left alone; beyond that it is a key, so full lock.
            steering = angle > 6 ? 1.0f : angle < -6 ? -1.0f : 0.0f;
            float wanted = std::min(speed, 2.0f + 0.5f * distance);
            if (std::fabs(angle) > 40) {
                wanted = std::min(wanted, 4.0f);
            }
            if (stop) {
                // The same braking rule with 2 m/s²: 9 m before the stopping distance it allows
                // sqrt(36) + 0.5 = 6.5 m/s.
                wanted = std::min(wanted, std::sqrt(2.0f * 2.0f * std::max(0.0f, distance - aim.stopAt)) + 0.5f);
            }
            // Close by and well off to the side it lies inside the turning circle: back up, wheel the other way.
            if (std::fabs(angle) > 70 && distance < 8) {
                // With the target 90 degrees to the right and 5 m away, it reverses at 3 m/s with
                // the wheel to the left, which swings the nose towards the target.
                wanted = -3.0f;
                steering = -steering;
            }
            // A car that slows down by itself needs a push even when it is wanted to creep.
            const float slack = std::min(0.8f, std::fabs(wanted) * 0.5f);
            // For a wanted 5 m/s it accelerates below 4.2, brakes above 6 and coasts between,
            // which avoids tapping the keys every frame. For 0.5 m/s the slack shrinks to 0.25.
            throttle = moving < wanted - slack ? 1.0f : moving > wanted + 1.0f ? -1.0f : 0.0f;
        }
        pressDelayed(throttle, steering, "Throttle", "Steering");
        frame(doing);
    }
    releaseControls();
    frame(doing);
}

// Empties the delay queue as well as the axes; presses left in it would reach the next step,
// possibly on other axes.
void Autoplay::releaseControls() {
    pressed_.clear();
    Input& input = engine_.ensureSystem<Input>();
    for (const char* axis : {"Horizontal", "Vertical", "Throttle", "Steering"}) {
        input.setAxis(axis, 0);
    }
}

} // namespace errands
