/*
 * Follows the music player from its creation in the splash scene through the scene changes of the
 * front end. The player is reached through a static instance that outlives its scene, and scenes
 * ask it for a clip as they start. Playback time is what tells a continued clip from a restarted
 * one.
 */
#include "support/FrontEnd.h"

#include "flow/GameManager.h"
#include "flow/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SingleInstance.h"

namespace errands::testing {
namespace {

class SoundManagerTest : public FrontEndFixture {
protected:
    // Follows the instance anew on each call and dereferences it unchecked, so startApp() has to
    // come first.
    AudioSource& music() { return *SoundManager::instance->audioSource; }
};

TEST_F(SoundManagerTest, theSplashCreatesTheOneMusicPlayerWhichTheMenuAsksForTheMenuMusic) {
    startApp();
    ASSERT_TRUE(isLiveInstance(SoundManager::instance));
    EXPECT_EQ(&SoundManager::instance->object(), engine.findPath("Game Services"));
    EXPECT_EQ(engine.findComponents<SoundManager>(true).size(), 1u);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(music().clip.name(), "menu-music");
}

TEST_F(SoundManagerTest, aSecondLoadOfItsSceneKeepsTheFirstPlayerAndItsMusicAndRemovesTheCopy) {
    startApp();
    SoundManager* first = SoundManager::instance.get();
    frames(60);
    const float playedBefore = music().playbackTime();
    // Sixty frames are about one second of music. Without real progress here, the later comparison
    // could not tell a kept playback from a restart.
    ASSERT_GT(playedBefore, 0.9f);

    loadNow("Splash");
    EXPECT_EQ(SoundManager::instance.get(), first);
    frames(1); // the copy is freed at the end of the frame
    EXPECT_EQ(engine.findComponents<SoundManager>(true).size(), 1u);
    EXPECT_EQ(SoundManager::instance.get(), first);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_GT(music().playbackTime(), playedBefore) << "still the same playback, not restarted";
}

TEST_F(SoundManagerTest, everyRequestSwitchesTheClipAndPlaysItFromTheBeginning) {
    startApp();
    frames(30);
    clickAndArrive("Canvas/Play", "Level Selection");
    EXPECT_EQ(music().clip.name(), "menu-music") << "the level selection asks for nothing";
    clickAndArrive("Canvas/Play", "Game Play");
    EXPECT_EQ(music().clip.name(), "gameplay-music");
    EXPECT_LT(music().playbackTime(), 0.1f);

    frames(60);
    GameManager::instance->Restart();
    frames(2); // the reload, then the new scene's start
    EXPECT_EQ(music().clip.name(), "gameplay-music");
    // The clip name is the same before and after, so the time is the evidence: about a second had
    // played before Restart(), and less than 0.1 s has now.
    EXPECT_LT(music().playbackTime(), 0.1f) << "the same clip starts over too";

    GameManager::instance->Home();
    ASSERT_TRUE(runUntil("Main Menu"));
    frames(1);
    EXPECT_EQ(music().clip.name(), "menu-music");
    EXPECT_LT(music().playbackTime(), 0.1f);
    EXPECT_TRUE(music().isPlaying());
}

} // namespace
} // namespace errands::testing
