/*
 * Checks triggers, rigid bodies and ray casts by loading small JSON scenes into a real engine,
 * running a set number of frames and comparing what came out. Trigger tests put a logging
 * component on a zone; its callbacks append to one shared string, which a test reads and empties
 * between steps, so the order of callbacks across components is checked along with their number.
 * Movement comes either from code that sets positions before a frame or from the physics step
 * itself. Expected frames and distances follow from the sizes in the scenes, so changing a size, a
 * radius or a step means working them out again.
 */
#include "support/EngineFixture.h"

#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <functional>
#include <sstream>

namespace errands::testing {
namespace {

// Shared by the TriggerLog components, so one string keeps the order in which different components
// were called. It outlives a single test and a scene load, which is why the fixture and several
// tests clear it before they start counting.
std::string g_trace;

// Writes "enter:<object>.<collider type>" / "leave:..." for every trigger callback it gets.
class TriggerLog : public Component {
public:
    // Prefix that tells several logs apart in the shared trace; when empty, neither the prefix nor
    // its colon is written.
    std::string label;
    bool deactivateOther = false; // on enter, as a zone that hides what walks in
    bool destroyOther = false;
    // Destroys the object that holds this log, and with it the other components there, such as a
    // second log.
    bool destroySelf = false;

    // The names given here are the keys that the scene JSON below uses to set the fields.
    static void describe(TypeBuilder<TriggerLog>& t) {
        t.field("label", &TriggerLog::label)
            .field("deactivateOther", &TriggerLog::deactivateOther)
            .field("destroyOther", &TriggerLog::destroyOther)
            .field("destroySelf", &TriggerLog::destroySelf);
    }

protected:
    // The line is written before the flags act, so the trace shows the enter ahead of a leave that
    // the action itself brings about. The flags are tested one after another, so more than one may
    // be set.
    void onTriggerEnter(Collider& other) override {
        mark("enter", other);
        if (deactivateOther) {
            other.object().setActive(false);
        }
        if (destroyOther) {
            engine().destroy(other.object());
        }
        if (destroySelf) {
            engine().destroy(object());
        }
    }
    void onTriggerLeave(Collider& other) override { mark("leave", other); }

private:
    // A ball entering the zone labelled Z3 adds "Z3:enter:Ball.SphereCollider " to the trace. The
    // trailing space separates entries, and take() drops the last one. The other object's name and
    // the collider's type are read here, during the callback, so both must still be readable in a
    // leave that follows a destroy.
    void mark(const char* what, Collider& other) {
        g_trace +=
            (label.empty() ? "" : label + ":") + what + ":" + other.object().name() + "." + other.type().name + " ";
    }
};

// Counts its callbacks, so a test can tell one call per frame from a single call on arrival.
class PointerLog : public Component {
public:
    int count = 0;

protected:
    void onPointerOver() override { ++count; }
};

class PhysicsTest : public EngineFixture {
protected:
    // Both types have to be registered before a scene that names them is loaded. The trace is
    // cleared here because it is global and may still hold entries from the test before.
    PhysicsTest() {
        TypeRegistry::global().add<TriggerLog>("TriggerLog");
        TypeRegistry::global().add<PointerLog>("PointerLog");
        g_trace.clear();
    }

    // Returns what was logged since the last clear and empties the trace, so two calls in a row
    // never report the same callback twice. With nothing logged it gives an empty string; the
    // check keeps pop_back() off an empty one.
    std::string take() {
        std::string t = g_trace;
        g_trace.clear();
        if (!t.empty()) {
            t.pop_back();
        }
        return t;
    }

    PhysicsWorld& physics() { return engine.ensureSystem<PhysicsWorld>(); }

    // A zone (trigger box 2 × 2 × 2 at the origin) and a ball of radius 0.5 at x = -5 with the given body.
    void loadZoneAndBall(const std::string& ballBody, const std::string& zoneLog = R"({"type": "TriggerLog"})") {
        // Both arguments are pasted into a component array as they are. Each must therefore be one
        // or more complete JSON objects, separated by commas and with no comma at the end; a test
        // below passes two logs in one string this way.
        addScene("S", R"({"objects": [
            {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, )" +
                          zoneLog + R"(]},
            {"name": "Ball", "position": [-5, 0, 0],
             "components": [{"type": "SphereCollider", "radius": 0.5}, )" +
                          ballBody + R"(]}]})");
        loadNow("S");
    }

    // Moves the ball along x by `step` per frame; returns the x at which each callback was seen.
    void moveBall(int frameCount, float step) {
        for (int i = 0; i < frameCount; ++i) {
            // The position is set before the frame runs, so that frame's physics step already
            // works with the new place and its callbacks belong to it.
            SceneObject& ball = object("Ball");
            ball.setPosition(ball.position() + Vec3{step, 0, 0});
            frames(1);
        }
    }
};

TEST_F(PhysicsTest, aBodyMovedThroughATriggerEntersOnceAndLeavesOnceWhereItOverlaps) {
    // Overlap while |x| < 1.5 (half-size 1 plus radius 0.5); steps of 0.3 from -5 reach -1.4 on the 12th frame.
    struct Case {
        const char* name;
        const char* body;
        bool movedByCode;
    };
    const Case cases[] = {
        {"kinematic, moved by code", R"({"type": "RigidBody", "isKinematic": true})", true},
        {"dynamic, flying", R"({"type": "RigidBody", "useGravity": false})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadZoneAndBall(c.body);
        g_trace.clear();
        if (!c.movedByCode) {
            // 0.3 a frame at 60 frames a second is 18 units a second, so the flying ball covers
            // the same ground as the one moved by code and both cases share the expected frame
            // numbers.
            component<RigidBody>("Ball").setVelocity({0.3f * 60, 0, 0});
        }
        std::vector<std::pair<int, std::string>> seen;
        for (int frame = 1; frame <= 40; ++frame) {
            if (c.movedByCode) {
                moveBall(1, 0.3f);
            } else {
                frames(1);
            }
            // Taking the trace after each frame ties a callback to its frame number. A second
            // enter while the ball is still inside would show up as an extra entry in the list.
            if (std::string t = take(); !t.empty()) {
                seen.emplace_back(frame, t);
            }
        }
        // Either way the frame's callbacks see where the ball is after that frame's step.
        ASSERT_EQ(seen.size(), 2u);
        // After 12 steps x is -5 + 3.6 = -1.4, the first place within 1.5 of the centre; after 11
        // it was still -1.7.
        EXPECT_EQ(seen[0], (std::pair<int, std::string>(12, "enter:Ball.SphereCollider")));
        EXPECT_EQ(seen[1], (std::pair<int, std::string>(22, "leave:Ball.SphereCollider"))); // x = 1.6
        // Once the ball has left, the world must not go on remembering the pair.
        EXPECT_EQ(physics().contactCount(), 0u);
    }
}

// A row of still zones, one long zone across all of them and a zone moved ahead by code once the ball has left it:
// a kinematic ball rolled along the row meets each in turn, the long one from the start, the moved one where it
// stands now.
TEST_F(PhysicsTest, aBodyMeetsEveryStillZoneOfARowAndOneMovedAheadOfIt) {
    std::string objects;
    for (int k = 0; k < 10; ++k) {
        // Zones stand at x = 0, 5, ... 45 and each is met within 1.5 of its centre, so 2 units lie
        // between one zone's reach and the next. Each object ends with a comma because the long
        // zone follows in the array.
        objects += R"({"name": "Z)" + std::to_string(k) + R"(", "position": [)" + std::to_string(5 * k) +
                   R"(, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                       {"type": "TriggerLog", "label": "Z)" +
                   std::to_string(k) + R"("}]},)";
    }
    // The long zone spans x = -200 to 200, so the ball is inside it from the first frame to the
    // last.
    addScene("S", R"({"objects": [)" + objects + R"(
        {"name": "Long", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [400, 2, 2]},
                                        {"type": "TriggerLog", "label": "W"}]},
        {"name": "Ball", "position": [-3, 0, 0],
         "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "RigidBody", "isKinematic": true}]}]})");
    loadNow("S");
    g_trace.clear();
    // Steps of 0.5 from x = -3 up to 52; zone 2 goes to x = 48.25 once the ball is at 15.
    for (int frame = 1; frame <= 110; ++frame) {
        moveBall(1, 0.5f);
        // The comparison with == is exact: the ball starts at -3 and moves by 0.5, and floats hold
        // such values without rounding. By now it is well past zone 2, which reaches to 11.5.
        if (object("Ball").position().x == 15.0f) {
            // At 48.25 the zone reaches from 46.75 to 49.75 for the ball. That lies beyond zone 9,
            // which ends at 46.5, and falls between the ball's half-unit stops, so no stop is an
            // exact touch. The ball is inside at 47 and out again at 50.
            object("Z2").setPosition({48.25f, 0, 0});
        }
    }
    // The long zone has an enter and no leave, since the ball stops at 52, still inside it.
    std::string expected = "W:enter:Ball.SphereCollider ";
    for (int k = 0; k < 10; ++k) {
        const std::string zone = "Z" + std::to_string(k);
        expected += zone + ":enter:Ball.SphereCollider " + zone + ":leave:Ball.SphereCollider ";
    }
    // Zone 2 reports a second pair, after zone 9: it is met where it stands now, although it has
    // no body and was moved by code.
    expected += "Z2:enter:Ball.SphereCollider Z2:leave:Ball.SphereCollider";
    EXPECT_EQ(take(), expected);
}

TEST_F(PhysicsTest, aStillZoneChangedByCodeReachesABodyItDidNotTouch) {
    // The ball (radius 0.5) waits at x = 1.8, just out of the zone's reach (1.5), while the zone stands still.
    struct Case {
        const char* name;
        std::function<void(SceneObject& zone, SceneObject& stand, SceneObject& cart)> change;
    };
    const Case cases[] = {
        {"resized",
         [](SceneObject& z, SceneObject&, SceneObject&) {
             // Half-size 2 plus radius 0.5 reaches 2.5, past the ball at 1.8. Moving the centre by
             // 1, doubling the x scale and moving the parent by 1 give the same reach.
             z.getComponent<BoxCollider>()->setSize({4, 2, 2});
         }},
        {"centre moved",
         [](SceneObject& z, SceneObject&, SceneObject&) {
             z.getComponent<BoxCollider>()->setCenter({1, 0, 0});
         }},
        {"scaled",
         [](SceneObject& z, SceneObject&, SceneObject&) {
             z.setLocalScale({2, 1, 1});
         }},
        // A corner now reaches 1.41 along x.
        {"turned",
         [](SceneObject& z, SceneObject&, SceneObject&) {
             z.setLocalEulerAngles({0, 45, 0});
         }},
        {"moved with its parent",
         [](SceneObject&, SceneObject& s, SceneObject&) {
             s.setPosition({1, 0, 0});
         }},
        {"moved with a new parent",
         [this](SceneObject& z, SceneObject&, SceneObject& c) {
             // The cart stands at the origin, so the change of parent moves nothing by itself. Two
             // frames pass before the cart moves, so the shift has to reach the zone through a
             // parent it was given after loading.
             z.setParent(&c);
             frames(2);
             c.setPosition({1, 0, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addScene("S", R"({"objects": [
            {"name": "Stand", "children": [{"name": "Zone", "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerLog"}]}]},
            {"name": "Cart"},
            {"name": "Ball", "position": [1.8, 0, 0],
             "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "RigidBody", "isKinematic": true}]}]})");
        loadNow("S");
        frames(5);
        // Proves that the ball starts out of reach; without this, an enter logged at load could
        // pass for one caused by the change.
        ASSERT_EQ(take(), "");
        c.change(object("Stand/Zone"), object("Stand"), object("Cart"));
        frames(2);
        EXPECT_EQ(take(), "enter:Ball.SphereCollider");
    }
}

// Contacts are kept per collider, not per object. The box is 0.25 deep from its centre and the
// sphere has radius 0.25, so both enter once x is within 1.25 and leave in the same later frame;
// the trace then lists them in the order the scene declares them.
TEST_F(PhysicsTest, anObjectWithTwoCollidersGivesTwoEntersAndTwoLeaves) {
    addScene("S", R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                        {"type": "TriggerLog"}]},
        {"name": "Cart", "position": [-5, 0, 0],
         "components": [{"type": "RigidBody", "isKinematic": true},
                        {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
                        {"type": "SphereCollider", "radius": 0.25, "center": [0, 0.5, 0]}]}]})");
    loadNow("S");
    for (int i = 0; i < 40; ++i) {
        SceneObject& cart = object("Cart");
        cart.setPosition(cart.position() + Vec3{0.3f, 0, 0});
        frames(1);
    }
    EXPECT_EQ(take(), "enter:Cart.BoxCollider enter:Cart.SphereCollider leave:Cart.BoxCollider "
                      "leave:Cart.SphereCollider");
}

// Everything here overlaps at the origin, so silence comes from the rules and not from distance.
// The child "Hand" has a kinematic body of its own, yet as part of the zone's tree it is not
// reported to the zone.
TEST_F(PhysicsTest, staticCollidersOtherTriggersAndTheTriggersOwnCollidersAreNotReported) {
    addScene("S", R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                        {"type": "SphereCollider", "radius": 0.5},
                                        {"type": "TriggerLog"}],
         "children": [{"name": "Hand", "components": [{"type": "SphereCollider", "radius": 0.3},
                                                      {"type": "RigidBody", "isKinematic": true}]}]},
        {"name": "Wall", "components": [{"type": "BoxCollider", "size": [0.5, 3, 3]}]},
        {"name": "Other zone", "components": [{"type": "SphereCollider", "isTrigger": true},
                                              {"type": "RigidBody", "isKinematic": true}]}]})");
    loadNow("S");
    frames(5);
    EXPECT_EQ(take(), "");
}

TEST_F(PhysicsTest, aColliderThatStopsBeingLiveInsideLeavesOnceAndEntersAgainWhenBack) {
    struct Case {
        const char* name;
        // Ends the contact without moving the ball, so the leave cannot come from distance.
        std::function<void(SceneObject& ball)> off;
        std::function<void(SceneObject& ball)> on; // empty: it does not come back
    };
    const Case cases[] = {
        {"collider disabled", [](SceneObject& b) { b.getComponent<Collider>()->setEnabled(false); },
         [](SceneObject& b) { b.getComponent<Collider>()->setEnabled(true); }},
        {"object deactivated", [](SceneObject& b) { b.setActive(false); }, [](SceneObject& b) { b.setActive(true); }},
        {"body disabled", [](SceneObject& b) { b.getComponent<RigidBody>()->setEnabled(false); },
         [](SceneObject& b) { b.getComponent<RigidBody>()->setEnabled(true); }},
        {"object destroyed", [](SceneObject& b) { b.engine().destroy(b); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadZoneAndBall(R"({"type": "RigidBody", "isKinematic": true})");
        g_trace.clear();
        object("Ball").setPosition({0, 0, 0});
        frames(2);
        ASSERT_EQ(take(), "enter:Ball.SphereCollider");
        // In the destroy case too the log reads the ball's name during the leave, so that callback
        // has to come while the object can still be read.
        c.off(object("Ball"));
        frames(3);
        // (Without its body the ball is static scenery, which triggers do not report: that ends it too.)
        EXPECT_EQ(take(), "leave:Ball.SphereCollider");
        EXPECT_EQ(physics().contactCount(), 0u);
        // An empty std::function counts as false, which skips the return for the destroyed ball.
        if (c.on) {
            c.on(object("Ball"));
            frames(2);
            EXPECT_EQ(take(), "enter:Ball.SphereCollider");
        }
    }
}

TEST_F(PhysicsTest, aCallbackMayDeactivateOrDestroyObjectsAndTheLeaveFollowsItsEnter) {
    struct Case {
        const char* name;
        const char* log;
        const char* expected;
    };
    // The first case shows that an enter is delivered to both logs of the zone even though the
    // first one has already switched the ball off, and that the leaves come after both enters.
    const Case cases[] = {
        {"deactivating the other", R"({"type": "TriggerLog", "deactivateOther": true},
                                      {"type": "TriggerLog", "label": "second"})",
         "enter:Ball.SphereCollider second:enter:Ball.SphereCollider leave:Ball.SphereCollider "
         "second:leave:Ball.SphereCollider"},
        {"destroying the other", R"({"type": "TriggerLog", "destroyOther": true})",
         "enter:Ball.SphereCollider leave:Ball.SphereCollider"},
        // The zone's own components are gone: nobody is left to be told.
        {"destroying the zone", R"({"type": "TriggerLog", "destroySelf": true},
                                  {"type": "TriggerLog", "label": "second"})",
         "enter:Ball.SphereCollider"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadZoneAndBall(R"({"type": "RigidBody", "isKinematic": true})", c.log);
        g_trace.clear();
        object("Ball").setPosition({0, 0, 0});
        frames(3);
        EXPECT_EQ(take(), c.expected);
        EXPECT_EQ(physics().contactCount(), 0u);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(errors().empty()) << errors().front();
    }
}

TEST_F(PhysicsTest, aKinematicBodyStaysPutAndFallsOnceMadeDynamic) {
    addScene("S", R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Parcel", "position": [0, 5, 0],
         "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
                        {"type": "RigidBody", "mass": 2, "isKinematic": true, "useGravity": false}]}]})");
    loadNow("S");
    // Half a second with nothing holding it up: the position must come back exactly equal, not
    // just close.
    frames(30);
    EXPECT_EQ(object("Parcel").position(), (Vec3{0, 5, 0}));

    // Let go of it, the way a carried parcel is dropped.
    auto& body = component<RigidBody>("Parcel");
    // Both switches are plain fields changed while the scene runs; the next physics step picks
    // them up.
    body.isKinematic = false;
    body.useGravity = true;
    frames(30);
    // Half a second of free fall: 0.5 * 9.81 * 0.5^2 = 1.23 m (one frame later, since the switch shows next step).
    EXPECT_NEAR(object("Parcel").position().y, 5 - 0.5f * 9.81f * 0.5f * 0.5f, 0.1f);
    // Half a second of fall gives about 4.9 m/s downwards; the bound leaves room for the step in
    // which the switch takes effect.
    EXPECT_LT(body.velocity().y, -4.0f);

    // Falling 4.75 m takes about 1 s. These two seconds cover the rest of the fall and leave time
    // to settle. The ground's top is at y = 0, so a box of half-size 0.25 rests with its centre at
    // 0.25.
    frames(120);
    EXPECT_NEAR(object("Parcel").position().y, 0.25f, 0.05f); // resting on the ground

    // Held again: it stays where the code puts it.
    body.isKinematic = true;
    // The body has just fallen and landed, so this also checks that no speed or gravity left over
    // from the dynamic phase moves it.
    object("Parcel").setPosition({1, 2, 3});
    frames(30);
    EXPECT_EQ(object("Parcel").position(), (Vec3{1, 2, 3}));
}

TEST_F(PhysicsTest, raycastsFindTheNearestColliderAndSeeTriggersOnlyWhenAsked) {
    addScene("S", R"({"objects": [
        {"name": "Zone", "position": [0, 0, 3], "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "Shelf", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
        {"name": "Cart", "position": [3, 0, 5],
         "components": [{"type": "RigidBody", "isKinematic": true},
                        {"type": "BoxCollider", "size": [1, 1, 1]},
                        {"type": "SphereCollider", "radius": 0.5, "center": [0, 2, 0]}]},
        {"name": "Eye", "components": [{"type": "Camera"}]}]})");
    loadNow("S");

    // The default query passes through the trigger at z = 3 and stops at the shelf's near face:
    // centre 5 less half the default size of 1 is 4.5. The normal points back towards the ray's
    // start.
    auto hit = physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), &object("Shelf"));
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_TRUE(nearlyEqual(hit->point, {0, 0, 4.5f}, 1e-3f));
    EXPECT_TRUE(nearlyEqual(hit->normal, {0, 0, -1}, 1e-3f));

    // Asked to collide with triggers, the same ray ends at the zone's face, 3 - 0.5 = 2.5.
    hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100, TriggerQuery::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), &object("Zone"));
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);

    // The shelf's face is at 4.5, beyond the allowed length of 4.
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 4));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 1, 0}));

    // Each collider of a body answers for itself.
    hit = physics().raycast({3, 2, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, object("Cart").getComponent<SphereCollider>());
    hit = physics().raycast({3, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, object("Cart").getComponent<BoxCollider>());

    // Through the middle of the camera's view.
    hit = physics().raycastFromCamera(component<Camera>("Eye"), {0.5f, 0.5f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), &object("Shelf"));

    // Static scenery moved by code is found where it went, from the next step on.
    object("Shelf").setPosition({0, 0, 8});
    frames(1);
    hit = physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
}

TEST_F(PhysicsTest, theObjectUnderThePointerGetsPointerOverEveryFrame) {
    addScene("S", R"({"objects": [
        {"name": "Shelf", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}, {"type": "PointerLog"}]},
        {"name": "Eye", "components": [{"type": "Camera"}]}]})");
    loadNow("S");
    Input& input = engine.ensureSystem<Input>();
    // The pointer is given as fractions of the view, so this is the middle, where the shelf
    // stands.
    input.setPointerPosition({0.5f, 0.5f});
    frames(3);
    EXPECT_EQ(component<PointerLog>("Shelf").count, 3);
    EXPECT_EQ(&physics().pointerOverCollider()->object(), &object("Shelf"));

    // Near a corner of the view the ray misses the shelf, so the count stays at 3 and no collider
    // is remembered from before.
    input.setPointerPosition({0.05f, 0.05f});
    frames(2);
    EXPECT_EQ(component<PointerLog>("Shelf").count, 3);
    EXPECT_EQ(physics().pointerOverCollider(), nullptr);

    // No camera: nothing is under the pointer.
    input.setPointerPosition({0.5f, 0.5f});
    object("Eye").setActive(false);
    frames(2);
    EXPECT_EQ(component<PointerLog>("Shelf").count, 3);
}

TEST_F(PhysicsTest, negativeSizesAndMassesFailToLoadNamingTheField) {
    struct Case {
        const char* component;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"BoxCollider", "size", "[1, -1, 1]"}, {"SphereCollider", "radius", "-0.5"},
        {"CapsuleCollider", "radius", "-1"},   {"CapsuleCollider", "height", "-2"},
        {"RigidBody", "mass", "-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Empties the log so that the count below covers this case's errors alone.
        log.clear();
        // Builds a crate inside a shop with a single bad field, for example {"type": "RigidBody",
        // "mass": -3}. The nesting is there so that the message has to give the full path,
        // Shop/Crate.
        addScene("Bad", std::string(R"({"objects": [{"name": "Shop", "children": [{"name": "Crate", "components": [)") +
                            R"({"type": ")" + c.component + R"(", ")" + c.field + R"(": )" + c.value + "}]}]}]}");
        auto op = engine.loadScene("Bad");
        EXPECT_TRUE(op->failed());
        // An assertion, because front() below needs an entry.
        ASSERT_EQ(errors().size(), 1u);
        const std::string message = errors().front();
        EXPECT_NE(message.find("Bad.json: object \"Shop/Crate\": component \"" + std::string(c.component) +
                               "\": field \"" + c.field + "\": must not be negative"),
                  std::string::npos)
            << message;
    }
}

} // namespace
} // namespace errands::testing
