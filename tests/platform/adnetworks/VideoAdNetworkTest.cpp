/*
 * Tests a video ad network that loads its placements by itself after initialize() and reports each
 * show through a callback. Its delays and rates come from a Behaviour, set by a test before it
 * initialises or read from a file in the engine's asset root. Tests step frames and check on which
 * one an ad becomes ready, ends or fails, and that a seed makes a run repeatable.
 */
#include "platform/adnetworks/VideoAdNetwork.h"
#include "platform/adnetworks/FullScreenAdCap.h"

#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace errands::testing {
namespace {

class VideoAdNetworkTest : public EngineFixture {
protected:
    VideoAdNetworkTest() {
        engine.ensureSystem<FullScreenAdCap>().setInitialDelaySeconds(0); // its own tests
    }
    VideoAdNetwork& sdk() { return engine.ensureSystem<VideoAdNetwork>(); }
    // With these numbers an ad is ready 180 frames after initialize(): 60 to start and 120 to
    // load. A finished rate of 1 beside a skipped rate of 0 makes the result certain. The caller
    // still has to pass the value to setBehaviour().
    VideoAdNetwork::Behaviour quick() {
        VideoAdNetwork::Behaviour b;
        b.initSeconds = 1;
        b.loadSeconds = 2;
        b.fillRate = 1;
        b.retrySeconds = 10;
        b.showSeconds = 5;
        b.finishedRate = 1;
        b.skippedRate = 0;
        return b;
    }
};

TEST_F(VideoAdNetworkTest, everythingComesOnLaterFramesAndAShownVideoClosesByItselfHeadless) {
    sdk().setBehaviour(quick());
    sdk().initialize("1234567", false);
    EXPECT_FALSE(sdk().isInitialized());
    frames(60);
    EXPECT_TRUE(sdk().isInitialized());
    EXPECT_FALSE(sdk().isReady());
    frames(120);
    EXPECT_TRUE(sdk().isReady());
    EXPECT_TRUE(sdk().isReady("rewardedVideo"));
    EXPECT_FALSE(sdk().isReady("unknown"));

    std::vector<VideoAdNetwork::ShowResult> results;
    sdk().show("", [&](VideoAdNetwork::ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(sdk().shownAd().has_value());
    EXPECT_EQ(sdk().shownAd()->placement, "video");
    EXPECT_EQ(sdk().shownAd()->network, "video");
    EXPECT_FALSE(sdk().isReady()) << "shown ads are used up";
    // The ad lasts 5 s, or 300 frames, so the result is due on the very next one and not sooner.
    frames(299);
    EXPECT_TRUE(results.empty());
    frames(1);
    EXPECT_EQ(results, std::vector<VideoAdNetwork::ShowResult>{VideoAdNetwork::ShowResult::Finished});
    EXPECT_FALSE(sdk().isShowing());
    // The next load begins when the show ends and takes its usual 2 s, without the 10 s retry wait
    // that follows an empty load.
    frames(120);
    EXPECT_TRUE(sdk().isReady()) << "loads again after a show";
}

TEST_F(VideoAdNetworkTest, adsRunOnUnscaledTimeWhileTheGameIsPaused) {
    sdk().setBehaviour(quick());
    sdk().initialize("1234567", false);
    engine.time().setTimeScale(0.0001f);
    // These 180 frames are only 0.0003 s of game time at this scale, so the start and the load can
    // complete only if they run on real time.
    frames(180);
    ASSERT_TRUE(sdk().isReady());
    bool done = false;
    sdk().show("video", [&](VideoAdNetwork::ShowResult) { done = true; });
    frames(300);
    EXPECT_TRUE(done);
}

TEST_F(VideoAdNetworkTest, anEmptyLoadRetriesLaterAndAShowWithNothingToShowFails) {
    auto b = quick();
    b.fillRate = 0;
    sdk().setBehaviour(b);
    sdk().initialize("1234567", false);
    // Twenty seconds cover the first attempt, over after 3 s, and at least one retry 10 s later,
    // all of them empty.
    frames(60 * 20);
    EXPECT_FALSE(sdk().isReady());
    std::vector<VideoAdNetwork::ShowResult> results;
    sdk().show("video", [&](VideoAdNetwork::ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty());
    // Even a failure known at once is reported on the next frame, never from inside show(), so
    // callers needn't expect the callback to run before show() returns.
    frames(1);
    EXPECT_EQ(results, std::vector<VideoAdNetwork::ShowResult>{VideoAdNetwork::ShowResult::Failed});
    EXPECT_FALSE(sdk().shownAd().has_value());

    b.fillRate = 1;
    sdk().setBehaviour(b);
    // Nothing is asked of the network here. Its own retry picks up the new fill rate.
    frames(60 * 10);
    EXPECT_TRUE(sdk().isReady());
}

TEST_F(VideoAdNetworkTest, theBehaviourComesFromTheFileAndABadValueIsNamedWithItsFile) {
    const auto root = std::filesystem::temp_directory_path() / ("errands-adnet-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    std::ofstream(root / "adnetworks.json") << R"({
        // comments are allowed
        "video": {"loadSeconds": 7, "fillRate": "high", "placements": ["a", "b"], "seed": 9}})";
    {
        EngineConfig config;
        config.assetRoot = root;
        Engine custom(config);
        const auto& b = custom.ensureSystem<VideoAdNetwork>().behaviour();
        EXPECT_FLOAT_EQ(b.loadSeconds, 7);
        // The value of the wrong type leaves the default in place, and the other fields of the
        // same object are still read.
        EXPECT_FLOAT_EQ(b.fillRate, VideoAdNetwork::Behaviour{}.fillRate);
        EXPECT_EQ(b.placements, (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(b.seed, 9u);
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find("adnetworks.json: video.fillRate: expected a number"), std::string::npos)
            << errors()[0];
    }
    std::ofstream(root / "adnetworks.json") << "{ not json";
    {
        EngineConfig config;
        config.assetRoot = root;
        Engine custom(config);
        custom.ensureSystem<VideoAdNetwork>();
        // errors() goes on collecting from one engine to the next: one entry from the bad value
        // above and one from this file.
        EXPECT_EQ(errors().size(), 2u);
    }
    std::filesystem::remove_all(root);
}

TEST_F(VideoAdNetworkTest, theShippedDefaultsAreRealisticAndSeeded) {
    const auto& b = sdk().behaviour();
    EXPECT_GT(b.fillRate, 0.0f);
    EXPECT_LT(b.fillRate, 1.0f);
    EXPECT_GT(b.loadSeconds, 0.0f);
    EXPECT_TRUE(errors().empty());
    // The same seed gives the same run.
    auto run = [](std::uint64_t seed) {
        // Each run gets an engine of its own, so nothing carries over from the first to the
        // second.
        Engine e;
        auto behaviour = e.ensureSystem<VideoAdNetwork>().behaviour();
        behaviour.seed = seed;
        e.ensureSystem<VideoAdNetwork>().setBehaviour(behaviour);
        e.ensureSystem<VideoAdNetwork>().initialize("1234567", false);
        std::string trace;
        // 7200 steps are two minutes, recorded as one character a step. Two runs match only if the
        // ad is ready on exactly the same frames.
        for (int i = 0; i < 60 * 120; ++i) {
            e.step(1.0f / 60);
            trace += e.ensureSystem<VideoAdNetwork>().isReady() ? '1' : '0';
        }
        return trace;
    };
    EXPECT_EQ(run(5), run(5));
}

} // namespace
} // namespace errands::testing
