/*
 * Checks the order in which the engine calls component hooks while scenes load, objects switch on
 * and off, move or are destroyed, and frames run. A test describes a scene as JSON, loads it with
 * loadNow, steps time with frames and compares the hooks recorded since its last look. The record
 * is one global string that Tracer components append to and take() empties, so a call to take()
 * also discards hooks a test does not care about. Later tests build objects and systems straight
 * on the engine and count updates, root order or lookup results instead.
 */
#include "support/EngineFixture.h"

#include "platform/core/SceneEvent.h"

namespace errands::testing {
namespace {

// Shared by all Tracers, so the order between different components shows up as well as the order
// within one.
std::string g_trace;

// Records every hook into a trace string; its events let a scene act from inside callbacks.
class Tracer : public Component {
public:
    std::string label;
    SceneEvent whenEnabled;
    SceneEvent whenUpdated;

    // Makes the fields settable from the scene JSON under these names; the events are given there
    // as lists of target, op and arg.
    static void describe(TypeBuilder<Tracer>& t) {
        t.field("label", &Tracer::label)
            .field("whenEnabled", &Tracer::whenEnabled)
            .field("whenUpdated", &Tracer::whenUpdated);
    }

protected:
    void awake() override { mark("awake"); }
    void onEnable() override {
        // The mark comes before the event, so whatever the event sets off is traced after this
        // hook. The other way round, a component that switches itself off here would show its
        // disable before its enable.
        mark("enable");
        whenEnabled.invoke();
    }
    void start() override { mark("start"); }
    void update() override {
        mark("update");
        whenUpdated.invoke();
    }
    void onDisable() override { mark("disable"); }
    void onDestroy() override { mark("destroy"); }

private:
    // Each entry ends in a space that separates it from the next; take() strips the last one.
    void mark(const char* hook) { g_trace += label + ":" + hook + " "; }
};

class LifecycleTest : public EngineFixture {
protected:
    LifecycleTest() {
        // The type has to be registered before a test loads a scene that names "Tracer". The
        // fixture is built anew for each test, so the global registry gets this call repeatedly in
        // one process.
        TypeRegistry::global().add<Tracer>("Tracer");
        g_trace.clear();
    }
    std::string take() {
        std::string t = g_trace;
        g_trace.clear();
        // pop_back on an empty string is undefined, and an empty trace is an expected result in
        // several tests.
        if (!t.empty()) {
            t.pop_back();
        }
        return t;
    }
};

TEST_F(LifecycleTest, loadingCreatesEveryComponentInFileOrderThenEnablesTheActiveOnes) {
    addScene("S", R"({"objects": [
        {"name": "A", "components": [{"type": "Tracer", "label": "a"}],
         "children": [{"name": "B", "active": false, "components": [{"type": "Tracer", "label": "b"}]}]},
        {"name": "C", "components": [{"type": "Tracer", "label": "c", "enabled": false},
                                     {"type": "Tracer", "label": "d"}]}]})");
    loadNow("S");
    // B is inactive and c is disabled, yet both are awakened; they just get no enable. No start
    // appears, because that waits for the first frame.
    EXPECT_EQ(take(), "a:awake b:awake c:awake d:awake a:enable d:enable");
    frames(1);
    // All pending starts run before the first update, not start and update component by component.
    EXPECT_EQ(take(), "a:start d:start a:update d:update");
    frames(1);
    EXPECT_EQ(take(), "a:update d:update");
}

TEST_F(LifecycleTest, startRunsOnceAndReactivationOnlyEnablesAgain) {
    addScene("S", R"({"objects": [{"name": "A", "components": [{"type": "Tracer", "label": "a"}]}]})");
    loadNow("S");
    frames(1);
    take();
    object("A").setActive(false);
    EXPECT_EQ(take(), "a:disable");
    frames(2);
    EXPECT_EQ(take(), "");
    object("A").setActive(true);
    frames(1);
    // No second a:start: the first frame used it up, and switching the object on again does not
    // bring it back.
    EXPECT_EQ(take(), "a:enable a:update");
}

TEST_F(LifecycleTest, objectActivatedDuringTheUpdatePassIsEnabledAtOnceAndStartedNextFrame) {
    addScene("S", R"({"objects": [
        {"name": "A", "components": [{"type": "Tracer", "label": "a",
                                      "whenUpdated": [{"target": "B", "op": "SetActive", "arg": true}]}]},
        {"name": "B", "active": false, "components": [{"type": "Tracer", "label": "b"}]}]})");
    loadNow("S");
    take();
    frames(1);
    // b:enable comes from inside a's update. B follows A in the scene, but the running pass
    // neither starts nor updates it.
    EXPECT_EQ(take(), "a:start a:update b:enable");
    frames(1);
    // A's event fires again here, but B is already active, so no second b:enable is traced.
    EXPECT_EQ(take(), "b:start a:update b:update");
}

TEST_F(LifecycleTest, deactivatingTheParentInsideAChildsEnableIsSafe) {
    // The child's onEnable switches its own parent off while the parent's subtree is being enabled.
    addScene("S", R"({"objects": [
        {"name": "P", "active": false, "components": [{"type": "Tracer", "label": "p"}],
         "children": [
            {"name": "C1", "components": [{"type": "Tracer", "label": "c1",
                                           "whenEnabled": [{"target": "P", "op": "SetActive", "arg": false}]}]},
            {"name": "C2", "components": [{"type": "Tracer", "label": "c2"}]}]}]})");
    loadNow("S");
    take();
    object("P").setActive(true);
    // c1's event switches P off halfway through the walk over P's children. The walk must notice
    // this: c2 has not been enabled yet, so it gets neither an enable nor a disable, while p and
    // c1 get one of each.
    EXPECT_EQ(take(), "p:enable c1:enable p:disable c1:disable");
    EXPECT_FALSE(object("P").activeSelf());
    frames(2);
    // The starts that were due for p and c1 are dropped too, since both were disabled before a
    // frame ran.
    EXPECT_EQ(take(), "");
}

TEST_F(LifecycleTest, destroyDisablesAtOnceAndFreesAtTheEndOfTheFrame) {
    addScene("S", R"({"objects": [
        {"name": "A", "components": [{"type": "Tracer", "label": "a"}],
         "children": [{"name": "B", "components": [{"type": "Tracer", "label": "b"}]}]}]})");
    loadNow("S");
    frames(1);
    take();
    // These references become false when the object is freed, not when destroy is called, which
    // lets the test tell the two moments apart.
    Ref<SceneObject> a(&object("A"));
    Ref<SceneObject> b(&object("A/B"));
    engine.destroy(*a);
    EXPECT_EQ(take(), "a:disable b:disable");
    EXPECT_TRUE(a);
    EXPECT_TRUE(a->isDestroyed());
    frames(1);
    // The child is freed along with its parent and after it, in the same order as the disables.
    EXPECT_EQ(take(), "a:destroy b:destroy");
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(LifecycleTest, delayedDestroyUsesScaledGameTime) {
    addScene("S", R"({"objects": [{"name": "A"}]})");
    loadNow("S");
    Ref<SceneObject> a(&object("A"));
    engine.destroy(*a, 1.0f);
    // The delay of 1.0 has not run out after 59 frames and has after the 60th, which fits a step
    // of one sixtieth per frame.
    frames(59);
    EXPECT_TRUE(a);
    frames(1);
    EXPECT_FALSE(a);
}

TEST_F(LifecycleTest, componentEnabledFlagIsSeparateFromTheObject) {
    addScene("S", R"({"objects": [{"name": "A", "components": [{"type": "Tracer", "label": "a"}]}]})");
    loadNow("S");
    frames(1);
    take();
    auto& tracer = component<Tracer>("A");
    tracer.setEnabled(false);
    frames(1);
    EXPECT_EQ(take(), "a:disable");
    object("A").setActive(false);
    object("A").setActive(true);
    // Enabling takes both flags, the component's and the object's. With the component's own flag
    // off, switching the object off and on reaches no hook.
    EXPECT_EQ(take(), "");
    tracer.setEnabled(true);
    frames(1);
    EXPECT_EQ(take(), "a:enable a:update");
}

TEST_F(LifecycleTest, reparentingUnderAnInactiveObjectDisables) {
    addScene("S", R"({"objects": [
        {"name": "Off", "active": false},
        {"name": "A", "components": [{"type": "Tracer", "label": "a"}]}]})");
    loadNow("S");
    take();
    object("A").setParent(&object("Off"));
    EXPECT_EQ(take(), "a:disable");
    // A is now found under its new parent's path. A null parent makes it a root again, free of the
    // inactive object, so it is enabled at once without waiting for a frame.
    object("Off/A").setParent(nullptr);
    EXPECT_EQ(take(), "a:enable");
}

TEST_F(LifecycleTest, anExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    addScene("S", R"({"objects": [
        {"name": "A", "components": [{"type": "Tracer", "label": "a",
            "whenUpdated": [{"target": "Missing", "op": "SetActive", "arg": true}]}]}]})");
    // The call's target does not exist: the load itself fails with the path named.
    loadNow("S");
    // This load error stays at index 0, so the errors thrown below land at 1 and 2.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("no object at path \"Missing\""), std::string::npos) << errors()[0];

    struct Thrower : Component {
        void update() override { throw MissingReference("missing reference to Button"); }
    };
    auto& o = engine.createObject("T");
    o.addComponent<Thrower>();
    frames(2);
    // One load error plus one per frame makes 3: a component that throws is still updated in the
    // next frame, and each throw is logged.
    ASSERT_EQ(errors().size(), 3u);
    EXPECT_NE(errors()[1].find("update: missing reference to Button"), std::string::npos) << errors()[1];
}

struct Counted : Component {
    int updates = 0;
    void update() override { ++updates; }
};
struct InheritsUpdate : Counted {};
struct Plain : Component {};
struct PlainThenUpdate : Plain {
    int updates = 0;
    void update() override { ++updates; }
};
// Checked while compiling: an update counts whether it is the type's own or comes from a base.
// InheritsUpdate qualifies through Counted, and PlainThenUpdate qualifies although its direct base
// does not.
static_assert(ComponentHooks::overridesUpdate<Counted>());
static_assert(ComponentHooks::overridesUpdate<InheritsUpdate>());
static_assert(ComponentHooks::overridesUpdate<PlainThenUpdate>());
static_assert(!ComponentHooks::overridesUpdate<Plain>());

TEST_F(LifecycleTest, everyComponentWithAnUpdateOfItsOwnOrInheritedIsUpdated) {
    auto& o = engine.createObject("O");
    auto& counted = o.addComponent<Counted>();
    auto& inherits = o.addComponent<InheritsUpdate>();
    o.addComponent<Plain>();
    auto& late = o.addComponent<PlainThenUpdate>();
    frames(3);
    EXPECT_EQ(counted.updates, 3);
    EXPECT_EQ(inherits.updates, 3);
    EXPECT_EQ(late.updates, 3);
    late.setEnabled(false);
    frames(1);
    late.setEnabled(true);
    frames(1);
    // Three frames, none while disabled, then one more gives 4. The others ran through all five
    // frames.
    EXPECT_EQ(late.updates, 4);
    EXPECT_EQ(counted.updates, 5);
}

// Looks up another root while being freed.
struct RootLooker : Component {
    // Static, so it outlives the components that write to it, and the test must empty it first.
    static inline std::vector<std::string> seen;
    void onDestroy() override {
        const SceneObject* other = engine().findRoot("R5");
        seen.push_back(object().name() + " sees R5 " + (other ? "yes" : "no") + ", " +
                       std::to_string(engine().roots().size()) + " roots");
    }
};

TEST_F(LifecycleTest, freeingRootsKeepsTheOthersInOrder) {
    RootLooker::seen.clear();
    for (int i = 0; i < 6; ++i) {
        engine.createObject("R" + std::to_string(i)).addComponent<RootLooker>();
    }
    auto names = [&] {
        std::string out;
        for (const SceneObject* r : engine.roots()) {
            out += r->name() + " ";
        }
        return out;
    };
    engine.destroy(*engine.findRoot("R1"));
    engine.destroy(*engine.findRoot("R3"));
    frames(1);
    EXPECT_EQ(names(), "R0 R2 R4 R5 ");
    EXPECT_EQ(engine.findRoot("R4")->siblingIndex(), 2);
    // A root is still in the list during its own onDestroy, so R1 counts 6. It is gone by the time
    // R3 is freed, which counts 5. R5 must be found while the list is being thinned out.
    EXPECT_EQ(RootLooker::seen, std::vector<std::string>({"R1 sees R5 yes, 6 roots", "R3 sees R5 yes, 5 roots"}));

    // Three changes to the root list meet in one frame: R0 waits to be freed, R6 is appended and
    // R2 leaves to become a child. From R0 R2 R4 R5 that leaves R4 R5 R6.
    engine.destroy(*engine.findRoot("R0"));
    engine.createObject("R6");
    engine.findRoot("R2")->setParent(engine.findRoot("R4"));
    frames(1);
    EXPECT_EQ(names(), "R4 R5 R6 ");
    engine.findPath("R4/R2")->setParent(nullptr);
    // An object made a root again goes to the end, not back to its former place.
    EXPECT_EQ(names(), "R4 R5 R6 R2 ");
    EXPECT_EQ(engine.findRoot("R2")->siblingIndex(), 3);
}

// Systems of a kind and one deriving from it, each placed by its order.
class Service : public EngineSystem {
public:
    explicit Service(int order) : order_(order) {}
    int order() const override { return order_; }

private:
    int order_;
};
class SpecialService : public Service {
public:
    explicit SpecialService(int order) : Service(order) {}
};

TEST_F(LifecycleTest, aSystemAddedLaterIsFoundAndTheFirstInOrderOfAKindAnswers) {
    // Asking for a kind that has not been added gives null rather than an error.
    EXPECT_EQ(engine.system<Service>(), nullptr);
    auto& special = engine.addSystem(std::make_unique<SpecialService>(300));
    EXPECT_EQ(engine.system<SpecialService>(), &special);
    // A lookup by the base type also finds a derived system.
    EXPECT_EQ(engine.system<Service>(), &special);
    auto& plain = engine.addSystem(std::make_unique<Service>(200));
    // 200 sorts before 300 although it was added second, so order decides and not the time of
    // adding.
    EXPECT_EQ(engine.system<Service>(), &plain) << "it comes before the special one";
    EXPECT_EQ(engine.system<SpecialService>(), &special);
}

} // namespace
} // namespace errands::testing
