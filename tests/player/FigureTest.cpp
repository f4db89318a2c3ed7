#include "support/EngineFixture.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/model/ModelRenderer.h"
#include "player/PlayerTypes.h"
#include "player/ThirdPersonCharacter.h"

#include <cmath>
#include <functional>
#include <vector>

namespace errands::testing {
namespace {

// The mother from her prefab on a floor: her model as her animator's clips pose it.
class FigureTest : public EngineFixture {
protected:
    FigureTest() { registerPlayerTypes(TypeRegistry::global()); }

    void SetUp() override {
        addScene("Town", R"({"objects": [
            {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
            {"name": "Paving", "position": [0, 0.01, 0], "scale": [100, 0.02, 100], "components": [{"type": "MeshRenderer"}]},
            {"prefab": "Mother", "name": "Mother"}]})");
        loadNow("Town");
        ASSERT_TRUE(errors().empty()) << errors().front();
        frames(10);
    }
    Animator& animator() { return component<Animator>("Mother"); }
    SceneObject& joint(const std::string& name) {
        SceneObject* j = animator().joint(name);
        if (!j) {
            throw std::runtime_error("no joint " + name);
        }
        return *j;
    }
    // The rotation the named clip gives the joint at that share of its length.
    Quat clipRotation(const std::string& clip, const std::string& jointName, float share) {
        std::string error;
        const Asset<AnimationClip> c = engine.assets().find<AnimationClip>(clip, &error);
        if (!c) {
            throw std::runtime_error(error);
        }
        for (const auto& track : c->joints) {
            if (track.joint == jointName) {
                return AnimationClip::rotationAt(track, share * c->duration);
            }
        }
        throw std::runtime_error("clip " + clip + " does not move " + jointName);
    }
    // The thigh's swing from hanging straight down, in degrees (+ forward), in her own frame.
    float thighSwing(const std::string& side) {
        const Vec3 leg = joint("LowerLeg." + side).position() - joint("UpperLeg." + side).position();
        const SceneObject& mother = object("Mother");
        return std::atan2(Vec3::dot(leg, mother.forward()), -Vec3::dot(leg, mother.up())) * 180 / 3.14159265f;
    }
    Input& input() { return engine.ensureSystem<Input>(); }

    // The bottom of each shoe as the window draws it: of the model's "Shoes" vertices on the sole (within 3 mm of
    // the lowest), the hindmost, the foremost and the one nearest the middle, per side (right, then left), skinned by
    // this frame's joints.
    // Her body at full detail (not one of its stand-ins).
    const ModelNode& bodyNode() {
        for (const ModelNode* n : component<ModelRenderer>("Mother/Figure").drawnNodes()) {
            if (n->object().name() == "Body") {
                return *n;
            }
        }
        throw std::runtime_error("her model has no Body");
    }
    struct SolePoints {
        const Model::Primitive* shoes = nullptr;
        std::uint32_t heel[2], toe[2], middle[2]; // right, left
    };
    SolePoints solePoints() {
        const ModelNode& body = bodyNode();
        SolePoints s;
        for (const auto& prim : body.mesh()->primitives) {
            if (prim.material >= 0 &&
                body.model()->materials[static_cast<std::size_t>(prim.material)].name == "Shoes") {
                s.shoes = &prim;
            }
        }
        if (!s.shoes) {
            throw std::runtime_error("her model has no Shoes");
        }
        const auto& v = s.shoes->vertices;
        float lowest = 1e9f;
        for (const auto& x : v) {
            lowest = std::min(lowest, x.position[1]);
        }
        for (int f = 0; f < 2; ++f) {
            float back = 1e9f, front = -1e9f, mid = 1e9f;
            float centre = 0;
            int n = 0;
            for (const auto& x : v) {
                if ((x.position[0] > 0) == (f == 0) && x.position[1] <= lowest + 0.003f) {
                    centre += x.position[2];
                    ++n;
                }
            }
            centre /= static_cast<float>(std::max(n, 1));
            for (std::uint32_t i = 0; i < v.size(); ++i) {
                const float* p = v[i].position;
                if ((p[0] > 0) != (f == 0) || p[1] > lowest + 0.003f) {
                    continue;
                }
                if (p[2] < back) {
                    back = p[2];
                    s.heel[f] = i;
                }
                if (p[2] > front) {
                    front = p[2];
                    s.toe[f] = i;
                }
                if (std::fabs(p[2] - centre) < mid) {
                    mid = std::fabs(p[2] - centre);
                    s.middle[f] = i;
                }
            }
        }
        return s;
    }
    Vec3 skinned(const Model::Primitive& prim, std::uint32_t index) {
        const ModelNode& body = bodyNode();
        std::vector<Matrix4> joints;
        body.jointMatrices(joints);
        const Model::Vertex& v = prim.vertices[index];
        const Vec3 p{v.position[0], v.position[1], v.position[2]};
        Vec3 out;
        for (int k = 0; k < 4; ++k) {
            out = out + joints.at(v.joints[k]).transformPoint(p) * v.weights[k];
        }
        return out;
    }
    void holdSomething() {
        SceneObject& box = engine.createObject("Box");
        box.setParent(object("Mother").findChild("Hand"), false);
    }
};

TEST_F(FigureTest, eachStateOfHerAnimatorPlaysItsClipOnHerJoints) {
    struct Case {
        const char* what;
        std::function<void()> start;
        int layer;
        const char* state;
        const char* clip;
        const char* joint;
    };
    const Case cases[] = {
        {"picking up", [this] { animator().setBool("Pick", true); }, 0, "Picking", "people/Clips.glb#Pick", "Spine"},
        {"putting down", [this] { animator().setBool("Drop", true); }, 0, "Dropping", "people/Clips.glb#Drop",
         "UpperLeg.R"},
        {"pushing the trolley", [this] { animator().setLayerWeight(1, 1); }, 1, "Push", "people/Clips.glb#Push",
         "UpperArm.L"},
        {"carrying with both hands", [this] { component<ThirdPersonCharacter>("Mother").UpperHandOn(); }, 2, "HandsUp",
         "people/Clips.glb#CarryBoth", "LowerArm.R"},
        {"carrying in one hand", [this] { holdSomething(); }, 3, "Hold", "people/Clips.glb#HoldOne", "LowerArm.R"},
        {"blinking", [] {}, 4, "Blink", "people/Clips.glb#Blink", nullptr},
        {"smiling", [this] { animator().setBool("Smile", true); }, 4, "Smile", "people/Clips.glb#Smile", "Mouth.L"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.start();
        frames(54);
        ASSERT_EQ(animator().currentState(c.layer), c.state);
        const float inState = animator().normalizedTime(c.layer);
        ASSERT_GT(inState, 0.0f);
        // Each of these states lasts as long as its clip.
        if (c.joint) {
            const Quat expected = clipRotation(c.clip, c.joint, inState - std::floor(inState));
            EXPECT_TRUE(nearlyEqual(joint(c.joint).localRotation(), expected, 1.0f))
                << "at " << inState << " of the state: " << joint(c.joint).localEulerAngles().x << ", "
                << joint(c.joint).localEulerAngles().z;
        }
    }
}

// Her eyes shut for a moment now and then (the face's layer squashes the joint they hang on) and open again.
TEST_F(FigureTest, herEyesBlinkNowAndThen) {
    float least = 1;
    float most = 0;
    for (int i = 0; i < 6 * 60; ++i) {
        frames(1);
        // How tall the eyes are drawn against their rest: the joint's scale along her up.
        const SceneObject& eyes = joint("Eyes");
        const Vec3 up = eyes.rotation().inverse() * object("Mother").up();
        const Vec3 s = eyes.localScale();
        const float open = Vec3{s.x * up.x, s.y * up.y, s.z * up.z}.length();
        least = std::min(least, open);
        most = std::max(most, open);
    }
    EXPECT_LT(least, 0.3f) << "shut";
    EXPECT_GT(most, 0.95f) << "open";
}

TEST_F(FigureTest, walkingAndRunningSwingHerLegsInStepWithTheGround) {
    // The thigh's swing over a second of walking, and the footfalls heard.
    auto swing = [&](int frameCount) {
        float lo = 360, hi = -360;
        input().setAxis("Vertical", 1);
        for (int i = 0; i < frameCount; ++i) {
            frames(1);
            const float x = thighSwing("R");
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        input().setAxis("Vertical", 0);
        return hi - lo;
    };
    EXPECT_GT(swing(60), 45.0f);
    EXPECT_EQ(animator().currentState(), "Locomotion");
    EXPECT_NEAR(animator().getFloat("Speed"), 2.5f, 0.2f);
    // Feet keep to the ground: the walk cycle passes 1.6 m under her, so a second at 2.5 m/s is ~1.6 cycles.
    const float before = animator().normalizedTime();
    input().setAxis("Vertical", 1);
    frames(60);
    EXPECT_NEAR(animator().normalizedTime() - before, 2.5f / 1.6f, 0.15f);
    // Standing still she stops stepping.
    input().setAxis("Vertical", 0);
    frames(30);
    const float stood = animator().normalizedTime();
    frames(30);
    EXPECT_NEAR(animator().normalizedTime(), stood, 1e-3f);
}

// At full walking and running pace, frame by frame: the shoe on the ground, the one in the air.
TEST_F(FigureTest, herPlantedFootRestsOnTheFloorWithoutSlidingAndTheOtherClearsIt) {
    struct Case {
        const char* pace;
        bool run;
        float speed;
    };
    const Case cases[] = {{"walking", false, 2.5f}, {"running", true, 4.5f}};
    const char* const feet[2] = {"right", "left"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pace);
        SetUp();
        component<ThirdPersonCharacter>("Mother").Run(c.run);
        input().setAxis("Vertical", 1);
        frames(120);
        ASSERT_NEAR(animator().getFloat("Speed"), c.speed, 0.1f);
        // Each frame, each shoe's sole: the bottom edges at the heel and the toe, over the paving she walks on (drawn
        // on the floor's collider, as the town's floors and pavements are).
        const SceneObject& paving = object("Paving");
        const float floor = paving.position().y + paving.localScale().y / 2;
        struct Sole {
            Vec3 heel, toe, middle;
            float low() const { return std::min(heel.y, toe.y); }
        };
        std::vector<Sole> soles[2];
        const SolePoints points = solePoints();
        for (int i = 0; i < 240; ++i) {
            frames(1);
            for (int f = 0; f < 2; ++f) {
                const Vec3 up{0, floor, 0};
                soles[f].push_back({skinned(*points.shoes, points.heel[f]) - up,
                                    skinned(*points.shoes, points.toe[f]) - up,
                                    skinned(*points.shoes, points.middle[f]) - up});
            }
        }
        const Vec3 ahead = object("Mother").forward();
        auto flat = [](Vec3 v) { return Vec3{v.x, 0, v.z}; };
        for (int f = 0; f < 2; ++f) {
            SCOPED_TRACE(feet[f]);
            const auto& s = soles[f];
            const auto& other = soles[1 - f];
            float lowest = s[0].low();
            for (const auto& x : s) {
                lowest = std::min(lowest, x.low());
            }
            // A foot is planted while its sole is down within 1 cm of the lowest it goes.
            auto down = [&](float y) { return y <= lowest + 0.01f; };
            int steps = 0;
            int passes = 0;
            for (std::size_t i = 1; i < s.size(); ++i) {
                if (!down(s[i].low()) || down(s[i - 1].low())) {
                    continue;
                }
                std::size_t end = i;
                while (end < s.size() && down(s[end].low())) {
                    ++end;
                }
                if (end == s.size()) {
                    break;
                }
                ++steps;
                // On the floor, not over it or into it, and each edge keeps its place while it is down.
                float low = s[i].low();
                float heelSlid = 0;
                float toeSlid = 0;
                for (std::size_t k = i; k < end; ++k) {
                    low = std::min(low, s[k].low());
                    if (k > i && down(s[k].heel.y) && down(s[k - 1].heel.y)) {
                        heelSlid += (flat(s[k].heel) - flat(s[k - 1].heel)).length();
                    }
                    if (k > i && down(s[k].toe.y) && down(s[k - 1].toe.y)) {
                        toeSlid += (flat(s[k].toe) - flat(s[k - 1].toe)).length();
                    }
                }
                const float slid = std::max(heelSlid, toeSlid);
                EXPECT_NEAR(low, 0.0f, 0.01f) << "the planted foot's sole over the floor, step " << steps;
                EXPECT_LT(slid, 0.02f) << "metres the planted foot slid, step " << steps;
                // The other foot swings past it clear of the floor.
                for (std::size_t k = i + 1; k < end; ++k) {
                    const float was = Vec3::dot(other[k - 1].middle - s[k - 1].middle, ahead);
                    const float is = Vec3::dot(other[k].middle - s[k].middle, ahead);
                    if (was < 0 && is >= 0) {
                        ++passes;
                        EXPECT_GT(other[k].low(), 0.04f) << "the swinging foot's sole as it passes, step " << steps;
                    }
                }
            }
            EXPECT_GE(steps, 4);
            EXPECT_GE(passes, 4);
        }
        input().setAxis("Vertical", 0);
    }
}

TEST_F(FigureTest, theHandFollowsHerRightHandAndCarriesWhatHangsOnIt) {
    SceneObject& hand = *object("Mother").findChild("Hand");
    const Vec3 offset = hand.getComponent<JointAttachment>()->offset;
    auto onTheJoint = [&] {
        const SceneObject& j = joint("Hand.R");
        return j.position() + j.rotation() * offset;
    };
    EXPECT_TRUE(nearlyEqual(hand.position(), onTheJoint(), 1e-3f));
    // Hanging at her side, on her right, a little below the wrist; what it holds stands upright.
    const SceneObject& mother = object("Mother");
    EXPECT_GT(Vec3::dot(hand.position() - mother.position(), mother.right()), 0.1f);
    EXPECT_LT(hand.position().y, joint("Hand.R").position().y - 0.08f);
    EXPECT_GT(Vec3::dot(hand.up(), mother.up()), 0.95f);
    const float hanging = hand.position().y;
    holdSomething();
    component<ThirdPersonCharacter>("Mother").UpperHandOn();
    frames(5);
    EXPECT_TRUE(nearlyEqual(hand.position(), onTheJoint(), 1e-3f));
    EXPECT_GT(hand.position().y, hanging + 0.15f) << "both hands carry in front of her";
    EXPECT_TRUE(nearlyEqual(engine.findPath("Mother/Hand/Box")->position(), hand.position(), 1e-3f));
}

TEST_F(FigureTest, eachFootfallOfTheWalkAndTheRunPlaysItsStep) {
    AudioSource& feet = component<AudioSource>("Mother");
    // The clips heard over some frames (a step lasts a fraction of a second).
    auto heard = [&](int frameCount) {
        std::string clips;
        for (int i = 0; i < frameCount; ++i) {
            frames(1);
            // Each clip is noted once, at its first sounding, so a result of one name also proves
            // that no other step was heard.
            if (feet.isPlaying() && clips.find(feet.clip.name()) == std::string::npos) {
                clips += feet.clip.name() + " ";
            }
        }
        return clips;
    };
    EXPECT_EQ(heard(30), "") << "no steps while she stands";
    input().setAxis("Vertical", 1);
    EXPECT_EQ(heard(60), "step-walk ");
    component<ThirdPersonCharacter>("Mother").Run(true);
    // Lets the last walking step fade and her speed rise, so that it is not picked up among the
    // running steps.
    frames(10);
    EXPECT_EQ(heard(60), "step-run ");
    input().setAxis("Vertical", 0);
    // Half a second to stop and let the last step end before silence is expected.
    frames(30);
    EXPECT_EQ(heard(60), "");
}

} // namespace
} // namespace errands::testing
