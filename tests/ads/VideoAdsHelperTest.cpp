/*
 * Covers VideoAdsHelper from the precheck that initialises the video SDK to the result of a show.
 * The precheck runs when the scene loads and logs why it stops or which game ID and test mode it
 * uses. ShowAd sets the POP and Show_Ads preferences at once, while the result, its log line and
 * the handlers come on a later frame; a video that is not ready leads to the mediation
 * interstitial instead. Where build settings or initialisation differ between cases, each case
 * gets a new engine, and the fixture's log records the lines of those engines too.
 */
#include "ads/AdsFixture.h"

namespace errands::testing {
namespace {

using Strings = std::vector<std::string>;

class VideoAdsHelperTest : public AdsFixture {
protected:
    // Puts the helper alone in a scene, so the log holds its lines without those of the other
    // adapters. The single frame is enough for the precheck but not for a slow initialisation.
    void loadHelper(bool testMode) {
        addScene("Video", sceneWith({{{"name", "Video"},
                                      {"components", {{{"type", "VideoAdsHelper"}, {"enableTestMode", testMode}}}}}})
                              .dump());
        loadNow("Video");
        frames(1);
    }
    // Keeps the level beside the text, so a message logged at the wrong level fails the
    // comparison.
    std::vector<std::pair<LogLevel, std::string>> levelled() const {
        std::vector<std::pair<LogLevel, std::string>> out;
        for (const auto& l : log.lines()) {
            out.emplace_back(l.level, l.text);
        }
        return out;
    }
};

constexpr auto Info = LogLevel::Log;
constexpr auto Warn = LogLevel::Warning;
constexpr auto Error = LogLevel::Error;
using Lines = std::vector<std::pair<LogLevel, std::string>>;

TEST_F(VideoAdsHelperTest, thePrecheckInitialisesTheSdkAndLogsTheTimeItTook) {
    auto behaviour = scriptedVideo();
    // Long enough that the initialised line is missing after the first frame and the measured time
    // is not zero.
    behaviour.initSeconds = 1.5f;
    video().setBehaviour(behaviour);
    loadHelper(false);
    EXPECT_EQ(
        levelled(),
        (Lines{{Info, "Running precheck for Vidmark Ads initialization..."},
               {Info, "Precheck done. Initializing Vidmark Ads for game ID 9643174 with test mode disabled..."}}));
    EXPECT_EQ(video().gameId(), "9643174");
    // 1.5 s is 90 frames at 60 a second, so 100 leave a small margin.
    frames(100);
    EXPECT_TRUE(VideoAdsHelper::isInitialized());
    EXPECT_EQ(log.count(Info, "Vidmark Ads was initialized in 1.5 seconds."), 1u);
    // The task that waited for the SDK must end once it has logged the time.
    EXPECT_EQ(component<VideoAdsHelper>("Video").runningTaskCount(), 0u);
}

TEST_F(VideoAdsHelperTest, thePrecheckStopsWhereTheSdkCannotOrNeedNotBeInitialised) {
    struct Case {
        const char* name;
        bool supported;
        const char* gameId;
        bool alreadyInitialised;
        Lines after;
    };
    const Case cases[] = {
        {"unsupported",
         false,
         "9643174",
         false,
         {{Warn, "Vidmark Ads is not supported on the current runtime platform."}}},
        {"no game id",
         true,
         "",
         false,
         {{Error, "The game ID value is not set. A valid game ID is required to initialize Vidmark Ads."}}},
        {"second helper", true, "9643174", true, {{Info, "Vidmark Ads is already initialized."}}},
    };
    for (const auto& c : cases) {
        Engine fresh;
        auto behaviour = scriptedVideo();
        behaviour.supported = c.supported;
        fresh.ensureSystem<VideoAdNetwork>().setBehaviour(behaviour);
        // Set before the scene loads, because the precheck reads it then. The empty value stands
        // for a build without a game ID.
        fresh.settings().set("ads.VideoAdId", c.gameId);
        fresh.scenes().addText("Video",
                               sceneWith({{{"name", "Video"}, {"components", {{{"type", "VideoAdsHelper"}}}}}}).dump());
        // The first load initialises the SDK, which outlives the scene. The second load then
        // brings a new helper that finds it ready.
        if (c.alreadyInitialised) {
            fresh.loadScene("Video");
            fresh.runFrames(10, kFrame);
        }
        // Removes the first helper's lines, so each case starts its comparison at the second
        // precheck.
        log.clear();
        fresh.loadScene("Video");
        fresh.runFrames(10, kFrame);
        Lines expected{{Info, "Running precheck for Vidmark Ads initialization..."}};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(levelled(), expected) << c.name;
        // Only the last case was initialised, and that by its first load; the other two stop
        // before the SDK is touched.
        EXPECT_EQ(fresh.ensureSystem<VideoAdNetwork>().isInitialized(), c.alreadyInitialised) << c.name;
    }
}

TEST_F(VideoAdsHelperTest, testModeNeedsADevelopmentBuild) {
    for (bool development : {false, true}) {
        Engine fresh;
        fresh.ensureSystem<VideoAdNetwork>().setBehaviour(scriptedVideo());
        // The helper asks for test mode in both passes; the build setting alone decides whether it
        // gets it.
        if (development) {
            fresh.settings().set("build.development", "true");
        }
        fresh.scenes().addText(
            "Video",
            sceneWith({{{"name", "Video"}, {"components", {{{"type", "VideoAdsHelper"}, {"enableTestMode", true}}}}}})
                .dump());
        log.clear();
        fresh.loadScene("Video");
        fresh.runFrames(1, kFrame);
        Lines expected{{Info, "Running precheck for Vidmark Ads initialization..."}};
        // The missing setting costs a warning but does not stop the precheck, which goes on with
        // test mode disabled.
        if (!development) {
            expected.emplace_back(
                Warn, "Development Build must be enabled in Build Settings to enable test mode for Vidmark Ads.");
        }
        expected.emplace_back(
            Info, std::string("Precheck done. Initializing Vidmark Ads for game ID 9643174 with test mode ") +
                      (development ? "enabled" : "disabled") + "...");
        EXPECT_EQ(levelled(), expected);
        EXPECT_EQ(fresh.ensureSystem<VideoAdNetwork>().testMode(), development);
    }
}

TEST_F(VideoAdsHelperTest, theShowResultIsLoggedAtItsLevelAndReachesTheHandlersWhileTheSwitchesAreSetWhateverItIs) {
    struct Case {
        float finished, skipped;
        LogLevel level;
        const char* line;
        const char* handlers;
    };
    startAds();
    // The two rates pick the result: 1 and 0 finish, 0 and 1 skip, and 0 and 0 leave only failure.
    for (const Case c : {Case{1, 0, Info, "The ad was successfully shown.", "finished continue"},
                         Case{0, 1, Warn, "The ad was skipped before reaching the end.", "skipped continue"},
                         Case{0, 0, Error, "The ad failed to be shown.", "failed continue"}}) {
        auto behaviour = scriptedVideo();
        behaviour.finishedRate = c.finished;
        behaviour.skippedRate = c.skipped;
        video().setBehaviour(behaviour);
        // Reset in each pass, so the value 1 read after the show comes from this call and not from
        // the previous result.
        setPref("POP", 0);
        setPref("Show_Ads", 0);
        // Each show uses up a video, so this also checks that another was loaded after the last
        // pass, even when that one failed.
        ASSERT_TRUE(VideoAdsHelper::IsReady());
        log.clear();
        std::string trace;
        // Builds handlers that append their word to the trace, so one string shows which ran and
        // in what order. They hold the trace by reference, so it has to live until the result has
        // arrived.
        auto add = [&trace](const char* what) {
            return [&trace, what] { trace += trace.empty() ? what : std::string(" ") + what; };
        };
        VideoAdsHelper::ShowAd("video", add("finished"), add("skipped"), add("failed"), add("continue"));
        EXPECT_EQ(pref("POP"), 1);
        EXPECT_EQ(pref("Show_Ads"), 1);
        EXPECT_EQ(trace, "") << "nothing comes back inside the call";
        // The show takes 5 s and the result is delivered on a frame after it, hence the extra one.
        frames(5 * 60 + 1);
        EXPECT_EQ(trace, c.handlers);
        EXPECT_EQ(log.count(c.level, c.line), 1u) << c.line;
    }
}

TEST_F(VideoAdsHelperTest, closingTheVideoEarlyIsASkip) {
    startAds();
    VideoAdsHelper::ShowAd();
    ASSERT_TRUE(VideoAdsHelper::isShowing());
    frames(60);
    // After 60 frames the video has 4 s left. The screen is gone within the call, but the skip
    // result needs the next frame.
    video().closeShownAd();
    EXPECT_FALSE(VideoAdsHelper::isShowing());
    frames(1);
    EXPECT_EQ(warnings(), Strings{"The ad was skipped before reaching the end."});
}

TEST_F(VideoAdsHelperTest, aVideoThatIsNotReadyOnceShowAdsIsOneShowsTheMediationInterstitial) {
    auto behaviour = scriptedVideo();
    behaviour.fillRate = 0;
    video().setBehaviour(behaviour);
    startAds();
    // Set by hand, because no earlier show in this test has set it; the choice of the mediation
    // interstitial depends on it.
    setPref("Show_Ads", 1);
    VideoAdsHelper::ShowAd("video");
    EXPECT_EQ(warnings(), Strings{"Unable to show ad. The ad placement zone video is not ready."});
    EXPECT_EQ(infos(), Strings{"Showing applovininit ad now..."});
    // The first three calls are those of a successful HomeScreen show. One more placement load
    // follows, then the preloads that end every video ad request.
    EXPECT_EQ(calls(),
              (Strings{"mediation: show interstitial " + maxInit(), "placement: load interstitial " + fbInit(),
                       "placement: load interstitial " + fbInit(), "placement: load interstitial " + fbInit()} +
               preloads()));
    ASSERT_TRUE(mediation().shownAd().has_value());

    log.clear();
    // An empty placement is reported as default. Only the first warning is compared, since the
    // mediation interstitial from the first call is still on the screen and what follows is not
    // the point here.
    VideoAdsHelper::ShowAd("");
    EXPECT_EQ(warnings().front(), "Unable to show ad. The ad placement zone default is not ready.");
}

TEST_F(VideoAdsHelperTest, theBannerOfPlacementBannerShowsAtTheTopCentreAndHides) {
    startAds();
    VideoAdsHelper::ShowBannerAd();
    // The placement is named in the helper, not by the caller, so the test fixes its exact
    // spelling.
    ASSERT_EQ(video().bannerPlacement(), std::optional<std::string>("Banner"));
    EXPECT_EQ(video().bannerPosition(), VideoAdNetwork::BannerPosition::TopCenter);
    VideoAdsHelper::Hidee();
    EXPECT_FALSE(video().bannerPlacement().has_value());
}

} // namespace
} // namespace errands::testing
