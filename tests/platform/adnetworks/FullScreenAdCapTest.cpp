/*
 * Exercises a limit on full-screen ads that a video network and a mediation network share through
 * one engine system. The fixture makes both networks fill every load and gives each time to get an
 * ad ready, so a show that brings nothing up points to the cap rather than to chance. Tests then
 * move frames, scenes, time scale and cutscenes along and read the outcome from shownAd().
 */
#include "platform/adnetworks/FullScreenAdCap.h"

#include "platform/adnetworks/MediationAdNetwork.h"
#include "platform/adnetworks/VideoAdNetwork.h"
#include "platform/input/Input.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace errands::testing {
namespace {

class FullScreenAdCapTest : public EngineFixture {
protected:
    FullScreenAdCapTest() {
        // Play counts in the scenes the build's file names.
        addScene("Game Play", R"({"objects": []})");
        addScene("Main Menu", R"({"objects": []})");
        loadNow("Game Play");
        // The first minutes' rule has a test of its own.
        engine.ensureSystem<FullScreenAdCap>().setInitialDelaySeconds(0);
        VideoAdNetwork::Behaviour v;
        v.initSeconds = 0;
        v.loadSeconds = 1;
        v.fillRate = 1;
        v.showSeconds = 5;
        v.finishedRate = 1;
        v.skippedRate = 0;
        video().setBehaviour(v);
        video().initialize("game", false);
        MediationAdNetwork::Behaviour m;
        m.initSeconds = 0;
        m.loadSeconds = 1;
        m.fillRate = 1;
        m.displayFailRate = 0;
        m.showSeconds = 5;
        mediation().setBehaviour(m);
        mediation().setSdkKey(std::string(86, 'k'));
        mediation().initializeSdk();
        // 90 frames are 1.5 s, enough for the 1 s load. The video network loads by itself once
        // initialised, while the interstitial below has to be asked for, and only after its SDK is
        // up.
        frames(90);
        mediation().loadInterstitial("unit");
        frames(90);
    }
    VideoAdNetwork& video() { return engine.ensureSystem<VideoAdNetwork>(); }
    MediationAdNetwork& mediation() { return engine.ensureSystem<MediationAdNetwork>(); }
    // Shows a video when one is ready; whether it came on the screen.
    bool showVideo() {
        frames(60); // a fresh one loads after the last
        if (!video().isReady("video")) {
            return false;
        }
        // The callback is left empty because the result doesn't matter here: a held-back show is
        // told from a real one by whether shownAd() has a value straight afterwards.
        video().show("video", [](VideoAdNetwork::ShowResult) {});
        const bool shown = video().shownAd().has_value();
        if (shown) {
            // Closed with no frame in between, so the ad's own 5 s never enter a test's sums. Only
            // the 60 frames at the top of this helper and the test's own frames count.
            video().closeShownAd();
        }
        return shown;
    }
    // Counts log lines, not occurrences, so each refusal written as one line adds one whichever
    // network it came from.
    std::size_t heldBack() const {
        std::size_t n = 0;
        for (const auto& line : log.texts(LogLevel::Log)) {
            n += line.find("held back") != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

TEST_F(FullScreenAdCapTest, atMostOneFullScreenAdComesInTwoMinutesAcrossTheNetworks) {
    EXPECT_DOUBLE_EQ(engine.ensureSystem<FullScreenAdCap>().minSecondsBetween(), 120) << "the build's setting";
    ASSERT_TRUE(showVideo());
    EXPECT_FALSE(showVideo()) << "a second video a second later";
    mediation().showInterstitial("unit");
    EXPECT_FALSE(mediation().shownAd().has_value()) << "nor another network's interstitial";
    EXPECT_EQ(heldBack(), 2u);
    // 1 s went by in the second showVideo(), 115 s go by here and 1 s in the next one, which makes
    // 117. The 3 s after that bring the total to exactly 120, where the interstitial is let
    // through.
    frames(60 * 115);
    EXPECT_FALSE(showVideo()) << "117 s after the first";
    frames(60 * 3);
    mediation().showInterstitial("unit");
    EXPECT_TRUE(mediation().shownAd().has_value()) << "two minutes on";
}

TEST_F(FullScreenAdCapTest, theTwoMinutesAreOfPlayNotOfMenusPausesOrTheAdItself) {
    EXPECT_EQ(engine.ensureSystem<FullScreenAdCap>().playScenes(), std::vector<std::string>{"Game Play"});
    frames(60);
    ASSERT_TRUE(video().isReady("video"));
    video().show("video", [](VideoAdNetwork::ShowResult) {});
    ASSERT_TRUE(video().shownAd().has_value());
    frames(60 * 6); // it plays its 5 s to the end
    ASSERT_FALSE(video().shownAd().has_value());
    // At this scale 200 s of frames are only 0.02 s of game time, so a cap that counted frames or
    // real time would already be satisfied.
    engine.time().setTimeScale(0.0001f); // paused, as the game pauses: time slowed to a crawl
    frames(60 * 200);
    engine.time().setTimeScale(1);
    loadNow("Main Menu");
    frames(60 * 200);
    loadNow("Game Play");
    // Neither the pause nor the 200 s in the menu add anything worth counting, so the play since
    // the ad stays below 120 s. The ten seconds further down carry it past.
    frames(60 * 110);
    EXPECT_FALSE(showVideo()) << "111 s of play, 516 s after the first";
    frames(60 * 10);
    EXPECT_TRUE(showVideo()) << "two minutes of play on";
}

TEST_F(FullScreenAdCapTest, noFullScreenAdComesWhileACutscenePlaysButAPanelHoldingItsCardDoesNotCount) {
    // The panel's player lasts 0.25 s, then holds, and has no camera. The director's runs 3 s and
    // has one. Both start with the scene, so they overlap only briefly.
    addScene("Story", R"({"objects": [
        {"name": "Cam", "components": [{"type": "Camera"}]},
        {"name": "Card"},
        {"name": "Panel", "components": [{"type": "CutscenePlayer", "playOnStart": true,
            "cutscene": {"duration": 0.25, "onEnd": "hold", "tracks": [{"name": "card", "target": "Card", "start": 0, "end": 0.25}]}}]},
        {"name": "Director", "components": [{"type": "CutscenePlayer", "camera": "Cam", "playOnStart": true,
            "cutscene": {"duration": 3, "tracks": []}}]}]})");
    loadNow("Story");
    // Half a second here and one in showVideo() put the first attempt 1.5 s in, with the panel
    // already holding and the director still playing. The next attempt comes at 5 s, after the
    // director's 3 s. No earlier ad was shown, so the spacing can't be what refuses the first one.
    frames(30);
    EXPECT_FALSE(showVideo()) << "the director's cutscene plays";
    frames(150);
    EXPECT_TRUE(showVideo()) << "it has ended; the panel holds its card, which is no cutscene";
}

TEST_F(FullScreenAdCapTest, noneComesInTheFirstThreeMinutesOfPlayAfterTheGameStarts) {
    FullScreenAdCap& cap = engine.ensureSystem<FullScreenAdCap>();
    // The fixture has already spent a few seconds in the play scene and switched the delay off.
    // The reset drops that play, which is why the log line below can say exactly 171 s: 170 here
    // and 1 in showVideo().
    cap.reset();
    cap.setInitialDelaySeconds(180);
    loadNow("Main Menu");
    frames(60 * 300); // menus are no play
    loadNow("Game Play");
    frames(60 * 170);
    EXPECT_FALSE(showVideo()) << "171 s of play";
    EXPECT_TRUE(log.contains(LogLevel::Log, "video ad network: video video held back: only 171 s of play since the "
                                            "game started (none in the first 180 s)"));
    frames(60 * 10);
    EXPECT_TRUE(showVideo()) << "three minutes of play on";
}

TEST_F(FullScreenAdCapTest, theBackKeyClosesAShownAdOnceItsCloseControlIsThereAndGoesNoFurther) {
    VideoAdNetwork::Behaviour v = video().behaviour();
    // Longer than the test runs, so the ad can't end by itself before Escape is tried at 6 s.
    v.showSeconds = 15;
    video().setBehaviour(v);
    frames(90);
    ASSERT_TRUE(video().isReady("video"));
    video().show("video", [](VideoAdNetwork::ShowResult) {});
    ASSERT_TRUE(video().shownAd().has_value());
    EXPECT_DOUBLE_EQ(video().shownAd()->closableAfter, 5) << "the build's setting";
    Input& input = engine.ensureSystem<Input>();
    frames(60);
    input.tapKey(Key::Escape);
    frames(1);
    EXPECT_TRUE(video().shownAd().has_value()) << "1 s in: not yet closable";
    EXPECT_TRUE(input.keyPressed(Key::Escape)) << "the press goes on to the game";
    frames(60 * 5);
    input.tapKey(Key::Escape);
    frames(1);
    EXPECT_FALSE(video().shownAd().has_value()) << "6 s in: Escape closes it";
    EXPECT_FALSE(input.keyPressed(Key::Escape)) << "and the game under it does not see the press";
}

TEST_F(FullScreenAdCapTest, theSpacingIsTheBehaviourFilesSetting) {
    // The process id in the folder's name keeps test processes running side by side out of each
    // other's files.
    const auto root = std::filesystem::temp_directory_path() / ("errands-adcap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    std::ofstream(root / "adnetworks.json")
        << R"({"fullScreenCap": {"minSecondsBetween": 5, "initialDelaySeconds": 7, "closableAfterSeconds": 2}})";
    {
        // The inner scope ends the engine before its asset root is deleted.
        EngineConfig config;
        config.assetRoot = root;
        Engine custom(config);
        const FullScreenAdCap& cap = custom.ensureSystem<FullScreenAdCap>();
        EXPECT_DOUBLE_EQ(cap.minSecondsBetween(), 5);
        EXPECT_DOUBLE_EQ(cap.initialDelaySeconds(), 7);
        EXPECT_DOUBLE_EQ(cap.closableAfterSeconds(), 2);
    }
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace errands::testing
