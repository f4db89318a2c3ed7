/*
 * Checks when holding Escape asks the device to quit. A scene without ad adapters comes first,
 * then each of the listed placement adapters runs in engines of its own, once as a desktop build
 * and once as a touch build. The quit request is read from the device of the same engine that
 * received the key.
 */
#include "ads/AdsFixture.h"

#include "platform/input/Input.h"

namespace errands::testing {
namespace {

class BaseSceneTest : public AdsFixture {};

TEST_F(BaseSceneTest, holdingTheBackKeyQuitsOnlyInATouchBuildWhereAPlacementAdapterIsPresent) {
    addScene("Plain", R"({"objects": [{"name": "Menu"}]})");
    loadNow("Plain");
    Input& input = engine.ensureSystem<Input>();
    input.pressKey(Key::Escape);
    frames(3);
    EXPECT_FALSE(engine.device().quitRequested());
    input.releaseKey(Key::Escape);
    frames(1);

    for (const char* adapter : {"InterstitialAdScene", "RewardedVideoAdScene", "AdViewScene"}) {
        {
            Engine desktop;
            desktop.scenes().addText("Ads",
                                     sceneWith({{{"name", "Ads"}, {"components", {{{"type", adapter}}}}}}).dump());
            desktop.loadScene("Ads");
            desktop.ensureSystem<Input>().pressKey(Key::Escape);
            desktop.runFrames(3, kFrame);
            EXPECT_FALSE(desktop.device().quitRequested()) << adapter << ": Escape on the desktop never quits";
        }
        // A new engine per adapter keeps a quit request or held key from one pass out of the next.
        Engine fresh;
        fresh.device().setTouchBuild(true);
        fresh.scenes().addText("Ads", sceneWith({{{"name", "Ads"}, {"components", {{{"type", adapter}}}}}}).dump());
        fresh.loadScene("Ads");
        // Two frames without the key show that loading alone does not quit, so the later request
        // must come from Escape.
        fresh.runFrames(2, kFrame);
        EXPECT_FALSE(fresh.device().quitRequested());
        fresh.ensureSystem<Input>().pressKey(Key::Escape);
        fresh.runFrames(1, kFrame);
        EXPECT_TRUE(fresh.device().quitRequested()) << adapter;
    }
}

} // namespace
} // namespace errands::testing
