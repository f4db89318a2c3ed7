/*
 * Runs the clothes shop from the player's side: a JSON scene is built, the player enters the
 * shop's volume, buttons are pressed and time is stepped, and then panels, materials, effects and
 * the error log are read back. A cloth press passes through two components: the manager takes the
 * index, and the animation on "Changer" sets when the material is swapped, so the tests check both
 * before and after that moment. The waits depend on each other: the cloth panel opens four seconds
 * after entry, and a change takes about 1.1 seconds to finish. The scene builder and the fixture's
 * readers share object names and paths, so renaming an object means changing both.
 */
#include "support/Probe.h"
#include "support/ShopScene.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Renderers.h"
#include "platform/model/ModelRenderer.h"
#include "shopping/ChangeClothesAnimation.h"
#include "shopping/ClothesManager.h"

#include <nlohmann/json.hpp>

#include <map>

namespace errands::testing {
namespace {

using nlohmann::json;

// The colour has three components; the tests that read it back expect an alpha of 1.
json material(const std::string& name, float r, float g, float b) {
    return {{"name", name}, {"color", {r, g, b}}};
}

json feedback(const std::string& name) {
    return {{"name", name},
            {"components",
             {{{"type", "ParticleEffect"}, {"playOnAwake", false}, {"loop", false}, {"duration", 0.3}},
              {{"type", "AudioSource"}, {"clip", "sparkle"}, {"playOnAwake", false}}}}};
}

// The shop's volume at z = 0; the daughter "Girl" with her model; the change animation on "Changer", which faces
// along +x; the particle template far below; the cloth buttons and the confirmation.
json clothesShop(int feedbackCount = 3) {
    // Both lists are explicit arrays because a default json value is null, and with a count of 0
    // nothing would be pushed to turn it into an array. Each path in refs must match the name of
    // an effect placed under "Feedback".
    json effects = json::array();
    json refs = json::array();
    for (int i = 0; i < feedbackCount; ++i) {
        effects.push_back(feedback("F" + std::to_string(i)));
        refs.push_back("Feedback/F" + std::to_string(i));
    }
    json cloths = json::array();
    for (int i = 0; i < 4; ++i) {
        // Button names count from 1 but the argument counts from 0: Cloth2 sends ChangeRend 1,
        // which is "Blue" in the manager's Materials.
        cloths.push_back(button("Cloth" + std::to_string(i + 1), "Shop", "ClothesManager", "ChangeRend", i));
    }
    // Buy sits among the cloths, so it is shown and hidden together with their panel.
    cloths.push_back(button("Buy", "Shop", "ClothesManager", "Buy"));
    // The order of Materials is the index order, so four entries make 0 to 3 the valid range.
    // Other objects are named by their scene path.
    json manager = {{"type", "ClothesManager"},
                    {"Materials",
                     {material("Red", 1, 0, 0), material("Blue", 0, 0, 1), material("Green", 0, 1, 0),
                      material("Yellow", 1, 1, 0)}},
                    {"Cloth1", "ClothesUi/Materials/Cloth1"},
                    {"Cloth2", "ClothesUi/Materials/Cloth2"},
                    {"Cloth3", "ClothesUi/Materials/Cloth3"},
                    {"Cloth4", "ClothesUi/Materials/Cloth4"},
                    {"MaterialsPannel", "ClothesUi/Materials"},
                    {"Messagepanel", "ClothesUi/Message"},
                    {"ChildrenRend", "Girl/Model"},
                    {"Child", "Girl"},
                    {"OnEnter", {{{"target", "Log"}, {"component", "Probe"}, {"op", "Say"}, {"arg", "entered"}}}},
                    {"girlDance", "Girl"},
                    {"clothesAnimation", "Changer"}};
    // "Sparkles" is a root object of its own. Both panels start inactive, so a test that finds one
    // active knows the manager opened it. The girl starts in "Stand" and reaches "Dance" only
    // through the Buy parameter.
    return json::array({
        triggerZone("Shop", 0, 0, json::array({manager})),
        {{"name", "Log"}, {"components", {{{"type", "Probe"}}}}},
        {{"name", "Girl"},
         {"position", {2, 0, 3}},
         {"components",
          {{{"type", "Animator"},
            {"controller",
             {{"parameters", {{"Buy", false}}},
              {"states", {{{"name", "Stand"}}, {{"name", "Dance"}, {"duration", 2}, {"loop", true}}}},
              {"transitions", {{{"from", "Stand"}, {"to", "Dance"}, {"when", {{"Buy", true}}}}}}}}}}},
         {"children",
          {{{"name", "Model"},
            {"model", "people/Girl.glb"},
            {"components",
             {{{"type", "SkinnedMeshRenderer"},
               {"mesh", "Girl"},
               {"sharedMaterial", material("Arrival", 1, 1, 1)}}}}}}}},
        {{"name", "Changer"},
         {"position", {3, 0, 5}},
         {"rotation", {0, 90, 0}},
         {"components",
          {{{"type", "Animator"}, {"controller", "ClothesChange"}},
           {{"type", "ChangeClothesAnimation"},
            {"Particles", "Sparkles"},
            {"FeedBack", refs},
            {"clothesManager", "Shop"}}}}},
        {{"name", "Sparkles"},
         {"position", {0, -50, 0}},
         {"components", {{{"type", "ParticleEffect"}, {"loop", false}}}}},
        {{"name", "Feedback"}, {"children", effects}},
        {{"name", "ClothesUi"},
         {"children",
          {{{"name", "Materials"}, {"active", false}, {"children", cloths}},
           {{"name", "Message"},
            {"active", false},
            {"children",
             {button("Yes", "Shop", "ClothesManager", "Yes"), button("No", "Shop", "ClothesManager", "No")}}}}}},
    });
}

// Starts the shop and reads its state back through scene paths. The readers look everything up
// afresh on each call, so they can be called again after time has passed or another scene has
// started.
class ClothesManagerTest : public ShopFixture {
protected:
    // The scene names "Probe" as a component type, so the type has to be registered before a test
    // loads the scene.
    ClothesManagerTest() { Probe::registerType(); }

    void startClothes(int feedbackCount = 3) { startShop(clothesShop(feedbackCount)); }
    std::string worn() { return component<SkinnedMeshRenderer>("Girl/Model").sharedMaterial.get()->name; }
    // The colour her model's dress is drawn in.
    Color dress() {
        // The worn material is a reference on the renderer component, while this is the colour the
        // model really uses. The slot is found by its name, so its place in the asset may change.
        const ModelRenderer& model = component<ModelRenderer>("Girl/Model");
        const auto& materials = model.asset()->materials;
        for (std::size_t i = 0; i < materials.size(); ++i) {
            if (materials[i].name == "Outfit") {
                return model.materialColor(static_cast<int>(i));
            }
        }
        // Throwing fails the test at once; returning some default colour could match an
        // expectation by accident.
        throw std::runtime_error("her model has no Outfit");
    }
    Animator& changer() { return component<Animator>("Changer"); }
    std::vector<SceneObject*> bursts() {
        std::vector<SceneObject*> out;
        for (auto* r : engine.roots()) {
            // Spawned copies carry the "(Clone)" suffix, so the template itself is not counted.
            // Only root objects are looked at, so a burst parented to something else would be
            // missed.
            if (r->name() == "Sparkles(Clone)") {
                out.push_back(r);
            }
        }
        return out;
    }
    // The feedback effects playing now, by index; each must play with its sound.
    std::vector<int> feedbackPlaying() {
        std::vector<int> out;
        for (int i = 0; i < object("Feedback").childCount(); ++i) {
            SceneObject& f = *object("Feedback").child(i);
            if (f.getComponent<ParticleEffect>()->isPlaying()) {
                EXPECT_TRUE(f.getComponent<AudioSource>()->isPlaying()) << f.name();
                out.push_back(i);
            }
        }
        return out;
    }
    // Must stay void, because ASSERT_TRUE returns from the function it stands in. It ends this
    // helper, not the test that called it. The 4.1 s leave a small margin over the four-second
    // delay.
    void openPanel() {
        teleport({0, 0, 0});
        seconds(4.1f);
        ASSERT_TRUE(active("ClothesUi/Materials"));
    }
};

TEST_F(ClothesManagerTest, walkingInOpensTheClothPanelAfterFourSecondsForEachEntry) {
    startClothes();
    ASSERT_TRUE(walkUntil(1, [&] { return !component<Probe>("Log").calls.empty(); }));
    EXPECT_EQ(component<Probe>("Log").calls, std::vector<std::string>{"Say(entered)"});
    // 3.7 s and then 0.3 s bracket the delay: still shut at 3.7, open by 4.0.
    seconds(3.7f);
    EXPECT_FALSE(active("ClothesUi/Materials"));
    seconds(0.3f);
    EXPECT_TRUE(active("ClothesUi/Materials"));

    // A second entry opens it again, 4 s after that entry.
    object("ClothesUi/Materials").setActive(false);
    // Out of the volume and back in, so the shop sees a new entry; the second "entered" call
    // proves it was noticed.
    teleport({0, 0, -10});
    teleport({0, 0, 0});
    EXPECT_EQ(component<Probe>("Log").calls.size(), 2u);
    seconds(3.9f);
    EXPECT_FALSE(active("ClothesUi/Materials"));
    seconds(0.2f);
    EXPECT_TRUE(active("ClothesUi/Materials"));
}

TEST_F(ClothesManagerTest, aClothSwapsAtTheAnimationsChangePointWithABurstAndAFeedbackEffect) {
    startClothes();
    openPanel();
    press("ClothesUi/Materials/Cloth2");
    ASSERT_EQ(bursts().size(), 1u);
    // One unit along world z from the animation object, which faces along +x, and turned like it.
    EXPECT_TRUE(nearlyEqual(bursts()[0]->position(), {3, 0, 6}, 1e-4f));
    EXPECT_TRUE(nearlyEqual(bursts()[0]->forward(), {1, 0, 0}, 1e-4f));
    EXPECT_TRUE(changer().getBool("ChangeClothes"));

    // The checks fall 0.3, 0.6 and 1.1 s after the press. The change point therefore has to lie
    // between 0.3 and 0.6 s, and the end of the clip before 1.1 s.
    seconds(0.3f);
    EXPECT_EQ(changer().currentState(), "Change");
    EXPECT_EQ(worn(), "Arrival") << "not before the change point";
    EXPECT_EQ(dress(), (Color{1, 1, 1, 1}));
    EXPECT_TRUE(feedbackPlaying().empty());
    seconds(0.3f);
    EXPECT_EQ(worn(), "Blue");
    EXPECT_EQ(dress(), (Color{0, 0, 1, 1})) << "her model wears it";
    EXPECT_EQ(feedbackPlaying().size(), 1u);
    seconds(0.5f);
    EXPECT_FALSE(changer().getBool("ChangeClothes")) << "the clip's end switches it off";
    // The animator gets one more frame to act on the cleared flag before its state is read.
    frames(1);
    EXPECT_EQ(changer().currentState(), "Idle");

    press("ClothesUi/Materials/Cloth4");
    seconds(1.1f);
    EXPECT_EQ(worn(), "Yellow");
    EXPECT_EQ(bursts().size(), 2u) << "the bursts stay";
}

TEST_F(ClothesManagerTest, twoQuickPressesMakeTwoBurstsButApplyOnlyTheSecondMaterial) {
    startClothes();
    openPanel();
    // Seeded with the starting material, so back() is valid on the first comparison and the list
    // records only changes.
    std::vector<std::string> seen{worn()};
    auto watch = [&](int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            if (worn() != seen.back()) {
                seen.push_back(worn());
            }
        }
    };
    press("ClothesUi/Materials/Cloth1");
    // At 60 frames a second this is 0.2 s, before the first cloth's change point, so the second
    // press arrives while the first change is still pending.
    watch(12);
    press("ClothesUi/Materials/Cloth3");
    watch(120);
    EXPECT_EQ(bursts().size(), 2u);
    // "Red" from Cloth1 would appear between the two if the first press were applied even for a
    // single frame.
    EXPECT_EQ(seen, (std::vector<std::string>{"Arrival", "Green"}));
}

TEST_F(ClothesManagerTest, theFeedbackIsDrawnAnewOnEveryChange) {
    struct Case {
        int effects;
        int changes;
    };
    // With one effect the draw has no choice but must still work. With three, if the draws are
    // even and independent, the chance that 30 of them miss an effect is about 3 * (2/3)^30, or
    // 0.0016 %.
    for (const Case c : {Case{1, 5}, Case{3, 30}}) {
        SCOPED_TRACE(c.effects);
        startClothes(c.effects);
        openPanel();
        std::map<int, int> chosen;
        for (int i = 0; i < c.changes; ++i) {
            // Silences what the previous change left playing, so whatever plays next belongs to
            // this press.
            for (int k = 0; k < object("Feedback").childCount(); ++k) {
                object("Feedback").child(k)->getComponent<ParticleEffect>()->stop();
                object("Feedback").child(k)->getComponent<AudioSource>()->stop();
            }
            press("ClothesUi/Materials/Cloth" + std::to_string(1 + i % 4));
            // Late enough to be past the change point and early enough that an effect of 0.3 s is
            // still running. The second 0.55 s lets the change finish before the next press.
            seconds(0.55f);
            const auto playing = feedbackPlaying();
            ASSERT_EQ(playing.size(), 1u);
            ++chosen[playing[0]];
            seconds(0.55f);
        }
        // The keys are the distinct effects drawn; how often each came up is not compared.
        EXPECT_EQ(static_cast<int>(chosen.size()), c.effects) << "every effect comes up";
    }
}

TEST_F(ClothesManagerTest, buyingBeforeAnyClothCompletesWithTheClothesSheArrivedIn) {
    startClothes();
    openPanel();
    press("ClothesUi/Materials/Buy");
    EXPECT_TRUE(active("ClothesUi/Message"));
    press("ClothesUi/Message/No");
    EXPECT_FALSE(active("ClothesUi/Message"));
    EXPECT_TRUE(active("ClothesUi/Materials"));

    // "No" closed the confirmation, so Buy has to open it again before "Yes" can be pressed.
    press("ClothesUi/Materials/Buy");
    press("ClothesUi/Message/Yes");
    EXPECT_TRUE(component<Animator>("Girl").getBool("Buy"));
    EXPECT_FALSE(active("ClothesUi/Message"));
    EXPECT_FALSE(active("ClothesUi/Materials"));
    // 2.9 s and then 0.2 s bracket a delay of three seconds between "Yes" and the completion
    // panel. "Dance" lasts 2 s but loops, so it is still the current state at 3.1 s.
    seconds(2.9f);
    EXPECT_FALSE(active("Canvas/CompletePanel"));
    seconds(0.2f);
    EXPECT_TRUE(active("Canvas/CompletePanel"));
    EXPECT_EQ(component<Animator>("Girl").currentState(), "Dance");
    EXPECT_EQ(worn(), "Arrival");
}

TEST_F(ClothesManagerTest, aClothIndexOutsideTheMaterialsIsRefusedWithAnError) {
    startClothes();
    openPanel();
    auto& shop = component<ClothesManager>("Shop");
    // 4 is the first index past the four materials, -1 lies below the range and 100 far above it.
    for (const std::int32_t bad : {4, -1, 100}) {
        SCOPED_TRACE(bad);
        // Emptied on each pass, so the counts of 1 and 2 below belong to this index alone.
        log.clear();
        shop.ChangeRend(bad);
        EXPECT_EQ(errors().size(), 1u);
        EXPECT_TRUE(bursts().empty());
        EXPECT_FALSE(changer().getBool("ChangeClothes"));
        // Called directly because it has a check of its own: the second error must come from here,
        // not from ChangeRend.
        shop.ChangeMaterials(bad);
        EXPECT_EQ(errors().size(), 2u);
        // A full change's time passes, so a swap that was merely delayed would show up too.
        seconds(1.1f);
        EXPECT_EQ(worn(), "Arrival");
    }
    EXPECT_NE(errors().back().find("ChangeMaterials(100)"), std::string::npos) << errors().back();
}

TEST_F(ClothesManagerTest, withNoFeedbackEffectsTheChangeStillHappensAndTheFaultIsLogged) {
    // A count of 0 gives the animation an empty FeedBack list. The material must still change and
    // the clip must still end, with a single error logged.
    startClothes(0);
    openPanel();
    press("ClothesUi/Materials/Cloth3");
    seconds(1.1f);
    EXPECT_EQ(worn(), "Green");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("no feedback effects"), std::string::npos) << errors()[0];
    frames(1);
    EXPECT_EQ(changer().currentState(), "Idle");
}

TEST_F(ClothesManagerTest, theChildIsPlacedAtAMarkerWithTheMarkersLocalRotation) {
    // The marker's parent is turned 90° and the marker a further 30°, which makes 120° in the
    // world. The expected 30° therefore tells the local rotation from the world one. The position
    // is the world one: 2 along the parent's forward, +x, from x = 5 gives (7, 0, 0).
    startShop([] {
        json shop = clothesShop();
        shop.push_back({{"name", "Stand"},
                        {"rotation", {0, 90, 0}},
                        {"position", {5, 0, 0}},
                        {"children", {{{"name", "Mark"}, {"position", {0, 0, 2}}, {"rotation", {0, 30, 0}}}}}});
        return shop;
    }());
    component<ClothesManager>("Shop").SetPlayerPositionAndRotation(object("Stand/Mark"));
    EXPECT_TRUE(nearlyEqual(object("Girl").position(), object("Stand/Mark").position(), 1e-4f));
    EXPECT_TRUE(nearlyEqual(object("Girl").rotation(), Quat::fromEuler({0, 30, 0})));
}

} // namespace
} // namespace errands::testing
