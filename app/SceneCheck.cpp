/*
 * Builds a scene, inspects its objects, then runs it for a short while, and gives back what it
 * found as a list of lines; an empty list means no problem was found. checkAll() looks at the
 * cutscene files once and then calls check() for each scene name. check() has lookOver() run the
 * object checks on the staged scene, compares the errand files with the activities, and leaves the
 * run itself to start(). The object checks share a Survey, gathered over the whole scene
 * beforehand, and report through Faults, so one pass can list many problems. A scene that throws
 * while being built or inspected is not started.
 */
#include "app/SceneCheck.h"

#include "activities/Activity.h"
#include "activities/ActivityManager.h"
#include "activities/CARRRRRRRR.h"
#include "activities/CarTriggerEnterMarket.h"
#include "activities/Cutscene.h"
#include "activities/Dialogue.h"
#include "activities/DialogueManager.h"
#include "activities/StepMarker.h"
#include "activities/TimelineController.h"
#include "activities/TimelineManager.h"
#include "activities/WayPointContainer.h"
#include "activities/WayPointsONOFF.h"
#include "flow/GameManager.h"
#include "flow/LevelSelection.h"
#include "flow/MyTimer.h"
#include "flow/PlayerPrefsManager.h"
#include "flow/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneLoader.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Renderers.h"
#include "platform/model/ModelRenderer.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleInput.h"
#include "platform/ui/UiElements.h"
#include "player/CarTrigger.h"
#include "shopping/ATMPinHint.h"
#include "shopping/ATMTrigger.h"
#include "shopping/Amount_ATMPnal.h"
#include "shopping/BillPnalShow.h"
#include "shopping/BooksController.h"
#include "shopping/ClothesManager.h"
#include "shopping/ItomsTrigger.h"
#include "shopping/TrollyColliders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace errands {

namespace {

// Components that act only on trigger contacts: without a trigger volume on their object they never act.
const std::set<std::string> kTriggerComponents = {
    "TriggerEvent",   "ReceptionCollider",   "PetrolPampCarTriger", "KitchenCollider",
    "CinemaDoorOpen", "DoorsTrigger",        "CARRRRRRRR",          "CarTriggerEnterMarket",
    "WayPointsONOFF", "ParticalControllers", "ItomsTrigger",        "BottlePickerTrigger",
    "ObjectTrigger",  "TrollyColliders",     "ATMTrigger",          "BooksController",
    "ClothesManager", "CarTrigger",          "BallPurchase"};

// Components whose trigger volume starts a step of an errand: places the player has to find and reach.
const std::set<std::string> kStepComponents = {"TriggerEvent",    "ReceptionCollider",   "PetrolPampCarTriger",
                                               "KitchenCollider", "CinemaDoorOpen",      "CarTriggerEnterMarket",
                                               "ItomsTrigger",    "BottlePickerTrigger", "ATMTrigger",
                                               "BooksController", "ClothesManager",      "BallPurchase"};

// How far past the edges of what it is about a step's trigger volume must reach, across the ground.
constexpr float kStepReach = 1.5f;
// How far off the centre of what it is about a step's volume may sit, across the ground.
constexpr float kStepOffCentre = 0.25f;

// An axis-aligned box that starts inside out, so the first point added sets both corners. Ask
// empty() before using the corners or the centre: with no point added they describe no place.
struct Bounds {
    Vec3 min{1e30f, 1e30f, 1e30f};
    Vec3 max{-1e30f, -1e30f, -1e30f};
    bool empty() const { return min.x > max.x; }
    void add(Vec3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    Vec3 centre() const { return (min + max) * 0.5f; }
};

// What the player sees of an object: the world box round the shapes drawn by it and its children, and round the
// meshes of the models below it (read from `assets`: the scene is looked over before its models are bound).
void addMeshBounds(const SceneObject& o, const std::filesystem::path& assets, Bounds& b, const Model* model = nullptr) {
    // The drawn shape is taken as a unit cube round the object's origin. The bits of i choose the
    // side on each axis: i = 5 gives (+0.5, -0.5, +0.5). All eight corners are transformed,
    // because under a rotation any of them can become the extreme one.
    if (o.getComponent<MeshRenderer>()) {
        for (int i = 0; i < 8; ++i) {
            b.add(o.transformPoint({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f}));
        }
    }
    // Owns the model until the recursion below returns; the children get only the raw pointer.
    std::shared_ptr<const Model> held;
    if (const auto* renderer = o.getComponent<ModelRenderer>()) {
        std::string error;
        held = Model::load(assets, renderer->model, error);
        // Replaces the model handed down from above, so the nodes below are looked up in the
        // nearest ModelRenderer's model. If the load gave null, those nodes add nothing.
        model = held.get();
    }
    // Indexes from the scene are checked against the model before use, so a node or mesh that the
    // model does not have adds nothing to the box instead of reading out of range.
    if (const auto* node = o.getComponent<ModelNode>();
        node && model && node->node >= 0 && static_cast<std::size_t>(node->node) < model->nodes.size()) {
        const int mesh = model->nodes[static_cast<std::size_t>(node->node)].mesh;
        if (mesh >= 0 && static_cast<std::size_t>(mesh) < model->meshes.size()) {
            for (const auto& p : model->meshes[static_cast<std::size_t>(mesh)].primitives) {
                for (int i = 0; i < 8; ++i) {
                    b.add(
                        o.transformPoint({i & 1 ? p.boundsMax.x : p.boundsMin.x, i & 2 ? p.boundsMax.y : p.boundsMin.y,
                                          i & 4 ? p.boundsMax.z : p.boundsMin.z}));
                }
            }
        }
    }
    for (int i = 0; i < o.childCount(); ++i) {
        addMeshBounds(*o.child(i), assets, b, model);
    }
}

// The world box of the object's trigger box volume (box triggers only), or empty bounds.
Bounds triggerBounds(const SceneObject& o) {
    Bounds b;
    // Several trigger boxes on one object are joined into one world box. Colliders of other shapes
    // add nothing, and checkStepZone() reports an empty result as "not a box".
    for (auto* box : o.getComponents<BoxCollider>()) {
        if (box->isTrigger()) {
            const Vec3 h = box->size() * 0.5f;
            for (int i = 0; i < 8; ++i) {
                b.add(
                    o.transformPoint(box->center() + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z}));
            }
        }
    }
    return b;
}

std::string metres(float m) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", m);
    return text;
}

// Visits an object before its children, and the children in order; completionOf() relies on this
// for which way of ending it names.
void forEachObject(const SceneObject& o, const std::function<void(const SceneObject&)>& f) {
    f(o);
    for (int i = 0; i < o.childCount(); ++i) {
        forEachObject(*o.child(i), f);
    }
}

// A disabled trigger does not count, so an object whose only trigger collider is switched off is
// treated as having none.
bool hasTriggerVolume(const SceneObject& o) {
    for (auto* c : o.getComponents<Collider>()) {
        if (c->isTrigger() && c->enabled()) {
            return true;
        }
    }
    return false;
}

// The scene events of a component, whatever its type, through its registered fields.
void forEachEvent(const Component& c, const std::function<void(const std::string& field, const SceneEvent&)>& f) {
    // The field's value comes as an untyped pointer; the cast holds only because the registered
    // type was compared with SceneEvent first. Component types with new event fields are covered
    // without a change here, as long as the fields are registered.
    for (const auto& field : c.type().fields) {
        if (field.valueType == typeid(SceneEvent) && field.value) {
            f(field.name, *static_cast<const SceneEvent*>(field.value(c)));
        }
    }
}

// Both the target's type and the operation's name must match, so an operation called LevelComplete
// on some other component does not count.
bool callsLevelComplete(const SceneEvent& e) {
    return std::any_of(e.calls().begin(), e.calls().end(), [](const SceneEvent::Call& call) {
        return dynamic_cast<const GameManager*>(call.component.get()) && call.opName == "LevelComplete";
    });
}

// The components that end an activity themselves by calling GameManager.LevelComplete.
bool isTaskComponent(const Component& c) {
    // These calls are made in code and leave no trace in a SceneEvent. The list is kept by hand: a
    // new component that completes an activity this way must be added, or checkActivities() will
    // report its activity as impossible to complete.
    return dynamic_cast<const CarTriggerEnterMarket*>(&c) || dynamic_cast<const BillPnalShow*>(&c) ||
           dynamic_cast<const Amount_ATMPnal*>(&c) || dynamic_cast<const BooksController*>(&c) ||
           dynamic_cast<const ClothesManager*>(&c);
}

// How the activity ends, or "" when nothing in it can end it.
std::string completionOf(const SceneObject& activity) {
    // The first way found wins and is named by the component's type, or by type and field when an
    // event makes the call. The return below leaves just the current object; the walk goes on, but
    // later objects return at their first component.
    std::string how;
    forEachObject(activity, [&](const SceneObject& o) {
        for (const auto& c : o.components()) {
            if (!how.empty()) {
                return;
            }
            if (isTaskComponent(*c)) {
                how = c->type().name;
            }
            forEachEvent(*c, [&](const std::string& field, const SceneEvent& e) {
                if (how.empty() && callsLevelComplete(e)) {
                    how = c->type().name + "." + field;
                }
            });
        }
    });
    return how;
}

// Null means the component is not one of these five interface elements. The pointer goes into the
// component itself, so it is good only as long as the component is.
const UiRect* rectOf(const Component& c) {
    if (auto* b = dynamic_cast<const Button*>(&c)) {
        return &b->rect;
    }
    if (auto* l = dynamic_cast<const TextLabel*>(&c)) {
        return &l->rect;
    }
    if (auto* t = dynamic_cast<const Toggle*>(&c)) {
        return &t->rect;
    }
    if (auto* i = dynamic_cast<const InputField*>(&c)) {
        return &i->rect;
    }
    if (auto* i = dynamic_cast<const Image*>(&c)) {
        return &i->rect;
    }
    return nullptr;
}

bool sized(const UiRect& r) {
    return r.width > 0 && r.height > 0;
}

// Whether the element or an element above it has a rect the window can lay it out by.
bool placed(const SceneObject& o) {
    // Starts at the element itself and goes up to the root; one rect with a positive width and
    // height anywhere on the way is enough.
    for (const SceneObject* p = &o; p; p = p->parent()) {
        for (const auto& c : p->components()) {
            if (const UiRect* r = rectOf(*c); r && sized(*r)) {
                return true;
            }
        }
    }
    return false;
}

// The index of the activity the object is part of (the activity's object or below it), or -1.
int activityIndexOf(const SceneObject& o) {
    // The index is the object's place among its parent's children, the same numbering
    // checkActivities() uses. Since it is read from the parent, a root object gives -1 even if it
    // has an Activity. From deep inside an errand the nearest Activity above decides.
    for (const SceneObject* p = &o; p && p->parent(); p = p->parent()) {
        if (p->getComponent<Activity>()) {
            for (int i = 0; i < p->parent()->childCount(); ++i) {
                if (p->parent()->child(i) == p) {
                    return i;
                }
            }
        }
    }
    return -1;
}

bool isInteractive(const Component& c) {
    return dynamic_cast<const Button*>(&c) || dynamic_cast<const Toggle*>(&c) || dynamic_cast<const InputField*>(&c);
}

// Where a problem of a scene's object goes.
// An object described in a part file (an errand's) is reported naming that file.
struct Faults {
    // Holds references to the scene's name and the list, and fileOf points at objects and file
    // names of the staged scene, so it must not outlive them. A line reads scene, then the part
    // file if there is one, then the object's path and the problem.
    const std::string& scene;
    std::vector<std::string>& problems;
    std::map<const SceneObject*, const std::string*> fileOf;
    void operator()(const SceneObject& o, const std::string& what) const {
        const auto file = fileOf.find(&o);
        problems.push_back(scene + ": " + (file != fileOf.end() ? *file->second + ": " : std::string()) + "object " +
                           inQuotes(o.path()) + ": " + what);
    }
};

// What the checks of single objects need to know of the whole scene.
struct Survey {
    std::set<const Button*> codeBound; // buttons whose click code binds (shared HUD buttons, cutscene skips)
    // The ATMs that some ATMPinHint points at. A hint without an ATM puts a null in here, which
    // matches no real ATM in checkWiring().
    std::set<const ATMTrigger*> hinted;
    bool hasDialogueManager = false;
    bool hasGameManager = false;
    bool hasSaveManager = false;
};

// Collects buttons that may have an empty click event in the scene. A component that starts
// binding a button in code must be added here, or checkElements() will report that button as doing
// nothing. References that are not set are passed over.
void noteBoundButtons(const SceneObject& o, Survey& survey) {
    auto bound = [&](const Ref<Button>& b) {
        if (b) {
            survey.codeBound.insert(b.get());
        }
    };
    if (auto* gm = o.getComponent<GameManager>()) {
        bound(gm->pick);
        bound(gm->Drop);
        bound(gm->TrollyPickBtn);
        bound(gm->TrollyLeaveButton);
    }
    for (auto* tm : o.getComponents<TimelineManager>()) {
        bound(tm->SkipButton);
    }
    for (auto* tc : o.getComponents<TimelineController>()) {
        bound(tc->SkipButton);
    }
    for (auto* it : o.getComponents<ItomsTrigger>()) {
        bound(it->PickBtn);
        bound(it->Dropbtn);
    }
    for (auto* tr : o.getComponents<TrollyColliders>()) {
        bound(tr->TrollyPickerBtn);
        bound(tr->TrollyLeaveBtn);
        bound(tr->DropBtn);
    }
}

// Has to be finished before the first object check: a manager or a hint may come later in the list
// than the object that depends on it.
Survey surveyOf(const StagedScene& staged) {
    Survey survey;
    for (const auto& o : staged.objects) {
        noteBoundButtons(*o, survey);
        for (auto* hint : o->getComponents<ATMPinHint>()) {
            survey.hinted.insert(hint->ATM.get());
        }
        survey.hasGameManager = survey.hasGameManager || o->getComponent<GameManager>();
        survey.hasDialogueManager = survey.hasDialogueManager || o->getComponent<DialogueManager>();
        survey.hasSaveManager = survey.hasSaveManager || o->getComponent<SaveManager>();
    }
    return survey;
}

// Trigger contacts, rects for the window's layout, and buttons that do something.
void checkElements(const SceneObject& o, const Survey& survey, const Faults& fault) {
    for (const auto& c : o.components()) {
        const std::string& type = c->type().name;
        // Matched by registered type name, not by C++ type, so renaming a component without
        // changing kTriggerComponents silently takes it out of this check.
        if (kTriggerComponents.count(type) && !hasTriggerVolume(o)) {
            fault(o, type + " acts on trigger contacts but its object has no trigger collider");
        }
        // Something to click or type in needs a rect of its own, while a label or image may rely
        // on one above it. The dereference is valid because rectOf() knows each type
        // isInteractive() accepts; a type added there must be added to rectOf() too.
        if (isInteractive(*c) && !sized(*rectOf(*c))) {
            fault(o, type + " has no rect, so the window cannot lay it out");
        } else if (rectOf(*c) && !placed(o)) {
            fault(o, type + " has no rect and no element above it has one");
        }
    }
    if (auto* b = o.getComponent<Button>(); b && b->onClick.calls().empty() && !survey.codeBound.count(b)) {
        fault(o, "the button's click calls nothing");
    }
}

// A step's trigger volume around what its marker says the place is about, reaching far enough past it.
void checkStepZone(const SceneObject& o, const SceneObject& about, const Bounds& target, const Faults& fault) {
    const Bounds zone = triggerBounds(o);
    // The caller has already found a trigger volume, so empty bounds mean it is of another shape,
    // and there is nothing to measure.
    if (zone.empty()) {
        fault(o, "this step's trigger volume is not a box");
        return;
    }
    // The smallest of the four overhangs on the ground, negative where the target sticks out. With
    // a target from 0 to 2 and a zone from -1.5 to 3 on x, the overhangs are 1.5 and 1.0; if those
    // on z are larger, the reach is 1.0 and is reported.
    const float reach = std::min(
        {target.min.x - zone.min.x, zone.max.x - target.max.x, target.min.z - zone.min.z, zone.max.z - target.max.z});
    // The millimetre of slack keeps float rounding in the transformed corners from failing a
    // volume made to reach exactly 1.5 m.
    if (reach < kStepReach - 1e-3f) {
        fault(o, "the trigger volume reaches only " + metres(reach) + " m past \"" + about.path() + "\" (at least " +
                     metres(kStepReach) + " m)");
    }
    // A zone can reach far enough on all sides and still be lopsided: overhangs of 1.5 and 2.1 m
    // put the centres 0.3 m apart, over the 0.25 m allowed. Height is left out here.
    const Vec3 off = zone.centre() - target.centre();
    if (std::hypot(off.x, off.z) > kStepOffCentre) {
        fault(o, "the trigger volume is " + metres(std::hypot(off.x, off.z)) + " m off the centre of \"" +
                     about.path() + "\"");
    }
    // In height the two boxes just have to meet; touching is enough, and no reach is asked for.
    if (zone.min.y > target.max.y || zone.max.y < target.min.y) {
        fault(o, "the trigger volume is above or below \"" + about.path() + "\"");
    }
}

// A place the player has to find and reach is shown by a marker.
void checkStep(const SceneObject& o, const std::filesystem::path& assets, const Faults& fault) {
    const bool startsStep = std::any_of(o.components().begin(), o.components().end(),
                                        [](const auto& c) { return kStepComponents.count(c->type().name) > 0; });
    // A step without a volume is left to checkElements(), as the step components are all in
    // kTriggerComponents too; the same mistake is not reported twice.
    if (!startsStep || !hasTriggerVolume(o)) {
        return;
    }
    const StepMarker* marker = nullptr;
    // Looks at direct children only and stops at the first marker.
    for (int i = 0; i < o.childCount() && !marker; ++i) {
        marker = o.child(i)->getComponent<StepMarker>();
    }
    Bounds target;
    if (marker && marker->about) {
        addMeshBounds(*marker->about, assets, target);
    }
    // The order of these tests matters: each branch relies on the one before it having failed, and
    // the zone is measured only when there is a marker, a target object and something drawn to
    // measure against.
    if (!marker) {
        fault(o, "this step's trigger volume has no marker (a child with a StepMarker) to show it");
    } else if (!marker->about) {
        fault(o, "the marker of this step's trigger volume does not say what the place is about");
    } else if (target.empty()) {
        fault(o, "what this step is about (\"" + marker->about->path() + "\") shows nothing to reach");
    } else {
        checkStepZone(o, *marker->about, target, fault);
    }
}

// What components need of the objects they are given, or of the scene around them.
void checkWiring(const SceneObject& o, const Survey& survey, const Faults& fault) {
    if (auto* timer = o.getComponent<MyTimer>()) {
        // A timer in an errand counts down only in that errand: it needs the time at its index.
        const int activity = activityIndexOf(o);
        // The index must exist in the list: a timer in activity 3 needs at least four times, even
        // though it uses just the one at its own index. A timer outside the activities gets -1 and
        // needs the full number.
        if (activity >= 0 && timer->LevelTimes.size() <= static_cast<std::size_t>(activity)) {
            fault(o, "MyTimer of activity " + std::to_string(activity) + " has no time for it (LevelTimes has " +
                         std::to_string(timer->LevelTimes.size()) + ")");
        } else if (activity < 0 && timer->LevelTimes.size() < static_cast<std::size_t>(GameManager::kActivityCount)) {
            fault(o, "MyTimer needs one time per activity (" + std::to_string(GameManager::kActivityCount) +
                         "), it has " + std::to_string(timer->LevelTimes.size()));
        }
        if (!timer->timerText) {
            fault(o, "MyTimer has no timerText");
        }
    }
    if (o.getComponent<CarTriggerEnterMarket>() && !o.getComponent<RigidBody>()) {
        fault(o, "CarTriggerEnterMarket makes its own object's RigidBody kinematic, and there is none");
    }
    // An unset cartrig and one without a RigidBody give the same message; the order of the tests
    // keeps the null from being followed.
    if (auto* stop = o.getComponent<CARRRRRRRR>();
        stop && (!stop->cartrig || !stop->cartrig->getComponent<RigidBody>())) {
        fault(o, "CARRRRRRRR's cartrig needs a RigidBody");
    }
    if (auto* door = o.getComponent<CarTrigger>()) {
        if (!door->car || !door->car->getComponent<RigidBody>() || !door->car->getComponent<VehicleInput>()) {
            fault(o, "CarTrigger's car needs a RigidBody and a VehicleInput");
        }
    }
    // The link runs from the hint to the ATM, so it cannot be seen from this object; the survey
    // collected it from the other side.
    if (auto* atm = o.getComponent<ATMTrigger>(); atm && !survey.hinted.count(atm)) {
        fault(o, "nothing tells the player this ATM's PIN (an ATMPinHint reading it)");
    }
    if (o.getComponent<Dialogue>() && !survey.hasDialogueManager) {
        fault(o, "a Dialogue step in a scene without a DialogueManager");
    }
}

// A route's waypoints: all set, only the current one shown, each advancing the route.
void checkRoute(const SceneObject& o, const Faults& fault) {
    auto* route = o.getComponent<WayPointContainer>();
    if (!route) {
        return;
    }
    // The tests go on after this fault, so a misplaced route still has its waypoints checked.
    if (!o.getComponent<Activity>()) {
        fault(o, "WayPointContainer is read only on an activity's own object");
    }
    if (route->WayPoint.empty()) {
        fault(o, "WayPointContainer has no waypoints");
    }
    for (std::size_t i = 0; i < route->WayPoint.size(); ++i) {
        const SceneObject* wp = route->WayPoint[i].get();
        if (!wp) {
            fault(o, "waypoint " + std::to_string(i) + " is not set");
            // The tests below follow the pointer, so an unset entry ends here; the remaining
            // waypoints are still checked.
            continue;
        }
        // With CurrentWayPoint at 0 and three waypoints, waypoint 0 must be active and 1 and 2
        // inactive. Two shown at once, or none, would mislead the player. These faults are
        // reported on the waypoint, not on the route's object.
        const bool shown = static_cast<std::int32_t>(i) == route->CurrentWayPoint;
        if (wp->activeSelf() != shown) {
            fault(*wp, shown ? "the first waypoint of its route must be shown (active)"
                             : "only the route's current waypoint may be shown (active)");
        }
        if (!wp->getComponent<WayPointsONOFF>()) {
            fault(*wp, "a waypoint without WayPointsONOFF never advances its route");
        }
    }
}

// The timeline manager's cutscenes, one per Cutscene value and in its order.
void checkCutscenes(const SceneObject& o, const Faults& fault) {
    // A list in the scene replaces the table's: it must be the table.
    auto* tm = o.getComponent<TimelineManager>();
    if (!tm || tm->Custscens.empty()) {
        return;
    }
    // If the Cutscene enum is not registered, the wanted count is 0: a list in the scene is then
    // reported for its length, and the comparison of names is skipped.
    const EnumInfo* cutscenes = TypeRegistry::global().findEnum(typeid(Cutscene));
    const std::size_t want = cutscenes ? cutscenes->values.size() : 0;
    if (tm->Custscens.size() != want) {
        fault(o, "TimelineManager lists " + std::to_string(tm->Custscens.size()) +
                     " cutscenes, one per Cutscene value (" + std::to_string(want) + ") is needed");
    }
    // Compares only as far as both lists go. Position is what counts, so one entry missing from
    // the middle gives the count fault and then a name fault for the entries that moved up behind
    // it.
    for (std::size_t i = 0; cutscenes && i < tm->Custscens.size() && i < want; ++i) {
        const std::string* name = cutscenes->nameOf(static_cast<int>(i));
        if (!tm->Custscens[i]) {
            fault(o, "cutscene " + std::to_string(i) + " is empty");
        } else if (name && tm->Custscens[i].name() != *name) {
            fault(o, "cutscene " + std::to_string(i) + " is " + inQuotes(tm->Custscens[i].name()) +
                         ", in value order it must be " + inQuotes(*name));
        }
    }
}

// The market's items and trolley.
void checkMarket(const SceneObject& o, const Faults& fault) {
    // The partical is optional; its parts are asked for only when one is set.
    if (auto* item = o.getComponent<ItomsTrigger>(); item && item->partical) {
        if (!item->partical->getComponent<BoxCollider>() || !item->partical->getComponent<ParticleEffect>()) {
            fault(o, "ItomsTrigger's partical needs a BoxCollider and a ParticleEffect");
        }
    }
    // The comparison is by object name, so renaming the trolley in the scene is enough to break
    // the link to the items.
    if (auto* trolley = o.getComponent<TrollyColliders>();
        trolley && (!trolley->Child || trolley->Child->name() != ItomsTrigger::kTrolleyName)) {
        fault(o, std::string("the market items know the pushed trolley by the name \"") + ItomsTrigger::kTrolleyName +
                     "\"");
    }
}

// The gameplay scene's services, and one completable activity per errand.
// The walking ways: links between waypoints that exist, and none through a wall any part of the game may have up.
void checkNavigation(const SceneObject& o, const std::vector<SceneObject*>& roots, const Faults& fault) {
    if (const auto* nav = o.getComponent<Navigation>()) {
        for (const auto& f : nav->faults()) {
            fault(o, f);
        }
        // Takes the roots of the whole scene, since the walls a link could cross belong to other
        // objects than the one holding the Navigation.
        for (const auto& f : nav->linksThroughWalls(roots, true)) {
            fault(o, f);
        }
    }
}

// A see-through flat disc on the floor reads as a ring to go to (a rug does not): a step shows one, its marker's, so
// no other ring may lie near a marker's (an older marker left beside it points players a few metres off, or outside
// the trigger).
bool looksLikeRing(const SceneObject& o) {
    const MeshRenderer* r = o.getComponent<MeshRenderer>();
    // Opaque or nearly opaque cylinders are dropped here, which is what lets a rug lie near a
    // marker.
    if (!r || r->shape != MeshShape::Cylinder || r->color.a > 0.95f) {
        return false;
    }
    const Vec3 s = o.lossyScale();
    // Sizes are taken without sign, so a mirrored object measures the same. The smaller of the two
    // ground sizes must reach 0.8, which leaves out small discs and narrow strips.
    return std::abs(s.y) <= 0.06f && std::min(std::abs(s.x), std::abs(s.z)) >= 0.8f;
}

void checkRings(const std::vector<std::unique_ptr<SceneObject>>& objects, const Faults& fault) {
    constexpr float kNear = 8; // metres, on the ground
    std::vector<const SceneObject*> markerRings;
    std::vector<const SceneObject*> others;
    for (const auto& owned : objects) {
        const SceneObject& o = *owned;
        if (!looksLikeRing(o)) {
            continue;
        }
        const SceneObject* parent = o.parent();
        // The StepMarker must be on the ring's direct parent. A ring nested deeper counts as a
        // stray and is measured against the markers' rings.
        const bool ofAMarker = parent && parent->getComponent<StepMarker>();
        (ofAMarker ? markerRings : others).push_back(&o);
    }
    for (const SceneObject* ring : others) {
        for (const SceneObject* mine : markerRings) {
            // A ring 3 m away on x and 4 m on z is 5 m off and is reported; the same ring 2 m or
            // more higher or lower is not, as it may be on another floor.
            const Vec3 d = ring->position() - mine->position();
            if (std::hypot(d.x, d.z) < kNear && std::abs(d.y) < 2) {
                fault(*ring, "a second ring " + metres(std::hypot(d.x, d.z)) + " m from the marker \"" +
                                 mine->parent()->path() + "\": a step shows one ring, its marker's");
                // One report for a stray ring is enough, even with several markers near it. Rings
                // of two markers are not compared with each other.
                break;
            }
        }
    }
}

// Runs on all objects but does its main work at the one with the ActivityManager. The level
// buttons are tested before that, because the LevelSelection need not be on the same object or in
// the same scene.
void checkActivities(const SceneObject& o, const Survey& survey, const Faults& fault) {
    if (auto* levels = o.getComponent<LevelSelection>();
        levels && levels->levelarray.size() != static_cast<std::size_t>(GameManager::kActivityCount)) {
        fault(o, "the level selection has " + std::to_string(levels->levelarray.size()) +
                     " level buttons; one per errand (" + std::to_string(GameManager::kActivityCount) + ") is needed");
    }
    auto* manager = o.getComponent<ActivityManager>();
    if (!manager) {
        return;
    }
    if (!survey.hasGameManager || !survey.hasSaveManager) {
        fault(o, "the gameplay scene needs a GameManager and a SaveManager beside the ActivityManager");
    }
    const SceneObject* container = manager->Activities.get();
    if (!container) {
        fault(o, "ActivityManager has no Activities container");
        return;
    }
    // A wrong number of children does not stop the check; the loop below goes through the ones
    // that are there. A child's position is its activity number, so reordering the container
    // renumbers the errands.
    if (container->childCount() != GameManager::kActivityCount) {
        fault(*container, "the activity container has " + std::to_string(container->childCount()) +
                              " children; the game runs activities 0 to " + std::to_string(GameManager::kLastActivity) +
                              " (GameManager::kActivityCount in flow/GameManager.h)");
    }
    for (int i = 0; i < container->childCount(); ++i) {
        const SceneObject& activity = *container->child(i);
        if (!activity.getComponent<Activity>()) {
            fault(activity, "activity " + std::to_string(i) + " has no Activity component");
        }
        // Looks through the activity's whole subtree, so a single event or task component anywhere
        // in it is enough.
        if (completionOf(activity).empty()) {
            fault(activity, "activity " + std::to_string(i) +
                                " has no way to complete: nothing in it calls GameManager.LevelComplete");
        }
    }
}

} // namespace

// The cutscene files are shared by the scenes and are checked once, ahead of them. Problems keep
// the order of the scene names.
std::vector<std::string> SceneCheck::checkAll() {
    std::vector<std::string> problems = checkCutsceneFiles();
    for (const auto& name : engine_.scenes().names()) {
        for (auto& p : check(name)) {
            problems.push_back(std::move(p));
        }
    }
    return problems;
}

std::vector<std::string> SceneCheck::check(const std::string& scene) {
    std::vector<std::string> problems;
    const SceneCatalog::Source* source = engine_.scenes().find(scene);
    if (!source) {
        // An unknown name is returned as a problem like the others, so the caller needs no
        // separate error path.
        problems.push_back(scene + ": not in the build list");
        return problems;
    }
    bool gameplay = false;
    try {
        // The staged scene lives only inside this block: it is gone before start() loads the scene
        // again through the engine. Pointers into it must not be kept past here.
        StagedScene staged = SceneLoader::build(engine_, *source);
        lookOver(scene, staged, problems);
        // Adds to shapes_ on each call, so checking the same scene twice leaves two entries for
        // it.
        shapes_.push_back(countShapes(scene, staged));
        for (const auto& o : staged.objects) {
            if (auto* manager = o->getComponent<ActivityManager>()) {
                gameplay = true;
                // The errand folder is looked for beside the scene's file, so a scene without a
                // file is left out; checkErrandFiles() relies on this test.
                if (source->file && manager->Activities) {
                    checkErrandFiles(scene, *source, staged, *manager->Activities, problems);
                }
            }
        }
    } catch (const std::exception& e) {
        // Covers both the build and the inspection. Problems found before the exception stay in
        // the list, and the early return keeps a broken scene from being started.
        problems.push_back(scene + ": " + e.what());
        return problems;
    }
    start(scene, gameplay, problems);
    return problems;
}

SceneCheck::Shapes SceneCheck::countShapes(const std::string& scene, const StagedScene& staged) {
    Shapes shapes{scene, 0, 0, {}};
    for (const auto& o : staged.objects) {
        for (const MeshRenderer* r : o->getComponents<MeshRenderer>()) {
            if (r->role != ShapeRole::StandIn) {
                ++shapes.kept;
                continue;
            }
            ++shapes.standIns;
            std::string group = o->path();
            // Cuts the path after its second part: "Town/House/Wall" and "Town/House/Door" both
            // count under "Town/House". A path with one or two parts is kept whole.
            if (const auto first = group.find('/'); first != std::string::npos) {
                group = group.substr(0, group.find('/', first + 1));
            }
            // A linear search in a list rather than a map, so the groups stay in the order in
            // which the scene first shows them.
            const auto at = std::find_if(shapes.byGroup.begin(), shapes.byGroup.end(),
                                         [&](const auto& g) { return g.first == group; });
            if (at == shapes.byGroup.end()) {
                shapes.byGroup.emplace_back(group, 1);
            } else {
                ++at->second;
            }
        }
    }
    return shapes;
}

void SceneCheck::lookOver(const std::string& scene, const StagedScene& staged,
                          std::vector<std::string>& problems) const {
    Faults fault{scene, problems, {}};
    for (const auto& part : staged.parts) {
        // A part is an unbroken run of objects in the staged list, given by its first index and
        // count; the second limit stops a run that would pass the end of the list.
        for (std::size_t i = part.first; i < part.first + part.count && i < staged.objects.size(); ++i) {
            fault.fileOf[staged.objects[i].get()] = &part.file;
        }
    }
    const Survey survey = surveyOf(staged);
    // The checks return at once for objects without their component, so all of them can be run on
    // all objects. checkRings() compares objects with each other and therefore takes the whole
    // list afterwards.
    for (const auto& owned : staged.objects) {
        const SceneObject& o = *owned;
        checkElements(o, survey, fault);
        checkStep(o, engine_.assets().root(), fault);
        checkWiring(o, survey, fault);
        checkRoute(o, fault);
        checkCutscenes(o, fault);
        checkMarket(o, fault);
        checkActivities(o, survey, fault);
        checkNavigation(o, staged.roots, fault);
    }
    checkRings(staged.objects, fault);
}

void SceneCheck::checkErrandFiles(const std::string& scene, const SceneCatalog::Source& source,
                                  const StagedScene& staged, const SceneObject& container,
                                  std::vector<std::string>& problems) const {
    namespace fs = std::filesystem;
    std::set<std::string> included;
    for (const auto& part : staged.parts) {
        included.insert(part.file);
    }
    for (int i = 0; i < container.childCount(); ++i) {
        const SceneObject* activity = container.child(i);
        // Looks for the part whose very first object is this activity. An activity further down in
        // a file, behind another object, is not found and counts as having no file of its own.
        const auto part = std::find_if(staged.parts.begin(), staged.parts.end(), [&](const StagedScene::Part& p) {
            return p.first < staged.objects.size() && staged.objects[p.first].get() == activity;
        });
        const std::string where = scene + ": object " + inQuotes(activity->path()) + ": ";
        char number[16];
        // Files count from 01 while activities count from 0, so activity 0 belongs in "01-" and
        // activity 9 in "10-".
        std::snprintf(number, sizeof number, "%02d", i + 1);
        // Just the beginning of the name is fixed; rfind with position 0 tests for that prefix,
        // and the title after the dash is free.
        const std::string want = std::string(kErrandFolder) + "/" + number + "-";
        if (part == staged.parts.end()) {
            problems.push_back(where + "activity " + std::to_string(i) + " is not in an errand file of its own (" +
                               want + "<title>.json, included by the scene)");
        } else if (part->file.rfind(want, 0) != 0) {
            problems.push_back(where + "activity " + std::to_string(i) + " is in " + inQuotes(part->file) +
                               "; errand " + std::to_string(i + 1) + " of the day belongs in " + want + "<title>.json");
        }
    }
    const fs::path folder = source.file->parent_path() / kErrandFolder;
    std::error_code error;
    std::vector<std::string> files;
    // With the error code, a missing or unreadable folder gives an empty list instead of an
    // exception. The names are put together as folder, slash and file name because they are
    // compared as text with the names the scene includes.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".json") {
            files.push_back(std::string(kErrandFolder) + "/" + entry.path().filename().generic_string());
        }
    }
    // A directory is read in no particular order; sorting gives the same report on each run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        if (!included.count(file)) {
            problems.push_back(scene + ": " + file + " is in the errand folder, but the scene does not include it");
        }
    }
}

std::vector<std::string> SceneCheck::checkCutsceneFiles() const {
    namespace fs = std::filesystem;
    std::vector<std::string> problems;
    const fs::path folder = engine_.assets().root() / "cutscenes";
    std::set<std::string> named;
    // Checks the table against the folder, and the loop further down checks the folder against the
    // table, so a missing file and a leftover one both show up.
    for (std::string_view name : kCutsceneNames) {
        named.emplace(name);
        if (!fs::exists(folder / (std::string(name) + ".json"))) {
            problems.push_back("cutscenes: " + inQuotes(name) + " of the table in activities/Cutscene.h has no file " +
                               (folder / (std::string(name) + ".json")).string());
        }
    }
    std::error_code error;
    std::vector<std::string> strays;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        // Compares the name without its extension; files of other types may lie in the folder
        // unreported.
        if (entry.path().extension() == ".json" && !named.count(entry.path().stem().string())) {
            strays.push_back(entry.path().filename().string());
        }
    }
    std::sort(strays.begin(), strays.end());
    for (const auto& file : strays) {
        problems.push_back("cutscenes: " + (folder / file).string() +
                           " is not in the table in activities/Cutscene.h (ERRANDS_CUTSCENES)");
    }
    return problems;
}

void SceneCheck::start(const std::string& scene, bool gameplay, std::vector<std::string>& problems) {
    // The gameplay scene is loaded afresh for each activity, since what starts depends on the one
    // selected; another scene is run once.
    const int runs = gameplay ? GameManager::kActivityCount : 1;
    constexpr float kFrame = 1.0f / 30.0f;
    for (int k = 0; k < runs; ++k) {
        if (gameplay) {
            // Must come before loadScene(), so that the activity is already selected when the
            // scene starts.
            PlayerPrefsManager::ActivityPref(k);
        }
        // Created before the load so that messages from loading are caught as well, and anew in
        // each round so that a line is put down to the activity that caused it.
        Log::Capture capture;
        engine_.loadScene(scene);
        // Rounds up to whole frames, so the run is not cut short: 1.01 seconds would take 31 steps
        // of a thirtieth. The step is fixed and does not follow the clock.
        for (int f = 0; f < static_cast<int>(std::ceil(kStartSeconds / kFrame)); ++f) {
            engine_.step(kFrame);
        }
        const std::string where = gameplay ? scene + " (activity " + std::to_string(k) + ")" : scene;
        for (const auto& line : capture.lines()) {
            // Ordinary log lines are fine; a line of any other level counts as a problem, even if
            // the scene went on running.
            if (line.level != LogLevel::Log) {
                problems.push_back(where + ": starting it logged " + Log::levelName(line.level) + ": " + line.text);
            }
        }
    }
}

} // namespace errands
