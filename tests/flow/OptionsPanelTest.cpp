/*
 * Loads a small menu scene and checks that each option stays the same in three places: the control
 * on screen, the stored preference, and the audio system or device that carries it out. Changes
 * come in through OptionsPanel's methods, through the toggle or from the device itself. Loading
 * the scene again in the same engine acts as a later visit, which must start from the stored
 * values.
 */
#include "support/EngineFixture.h"

#include "game/GameTypes.h"
#include "flow/OptionsPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/TypeRegistry.h"

#include <string>

namespace errands::testing {
namespace {

// OptionsPanel sits on the active parent while the panel with the controls is inactive, so the
// options are applied even though nobody has opened them. The toggle calls back into OptionsPanel
// when its value changes.
const char* kScene = R"({"objects": [
    {"name": "Options", "components": [{"type": "OptionsPanel", "musicText": "Options/Panel/Music",
        "effectsText": "Options/Panel/Effects", "fullScreenToggle": "Options/Panel/Full Screen"}],
     "children": [{"name": "Panel", "active": false, "children": [
        {"name": "Music", "components": [{"type": "TextLabel"}]},
        {"name": "Effects", "components": [{"type": "TextLabel"}]},
        {"name": "Full Screen", "components": [{"type": "Toggle",
            "onValueChanged": [{"target": "Options", "component": "OptionsPanel", "op": "FullScreenChanged"}]}]}]}]}]})";

class OptionsPanelTest : public EngineFixture {
protected:
    OptionsPanelTest() {
        registerGameTypes(TypeRegistry::global());
        addScene("Menu", kScene);
    }
    // Loading only creates the objects; the frame after it lets the panel start, which reads the
    // stored values and fills the labels.
    void load() {
        loadNow("Menu");
        frames(1);
    }
    OptionsPanel& options() { return component<OptionsPanel>("Options"); }
    std::string music() { return component<TextLabel>("Options/Panel/Music").text; }
    std::string effects() { return component<TextLabel>("Options/Panel/Effects").text; }
    float groupVolume(const char* group) { return engine.ensureSystem<AudioSystem>().groupVolume(group); }
};

TEST_F(OptionsPanelTest, volumesStartAtTheDefaultMoveInStepsWithinZeroToAHundredAndAreKept) {
    load();
    EXPECT_EQ(music(), "Music volume: 80%");
    EXPECT_EQ(effects(), "Effects volume: 80%");
    EXPECT_FLOAT_EQ(groupVolume(AudioSource::kMusicGroup), 0.8f);
    // Two steps of 10 lead from 80 to 100 and the other three must change nothing. Below, eight of
    // the twelve steps reach 0 in the same way.
    for (int i = 0; i < 5; ++i) {
        options().MusicUp();
    }
    EXPECT_EQ(music(), "Music volume: 100%");
    EXPECT_EQ(engine.prefs().getInt(OptionsPanel::kMusicKey), 100);
    for (int i = 0; i < 12; ++i) {
        options().EffectsDown();
    }
    EXPECT_EQ(effects(), "Effects volume: 0%");
    EXPECT_FLOAT_EQ(groupVolume(AudioSource::kEffectsGroup), 0);
    EXPECT_FLOAT_EQ(groupVolume(AudioSource::kMusicGroup), 1);

    // Another visit to the scene shows and applies what was kept.
    engine.ensureSystem<AudioSystem>().setGroupVolume(AudioSource::kEffectsGroup, 1);
    // The live effects volume was just moved to 1, so the 0 found after loading must have been
    // applied from the store and is not left over.
    load();
    EXPECT_EQ(music(), "Music volume: 100%");
    EXPECT_EQ(effects(), "Effects volume: 0%");
    EXPECT_FLOAT_EQ(groupVolume(AudioSource::kEffectsGroup), 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(OptionsPanelTest, aStoredVolumeOutsideTheRangeIsWarnedAboutAndClampedAndStepsBackOntoTheGrid) {
    struct Case {
        int stored;
        const char* shown;
        const char* afterUp;
    };
    // 250 and -7 are brought to the nearest end before a step is taken, so one step up from -7
    // gives 10. 43 is within the range and shown as it is, but the step goes to the next multiple
    // of ten, 50, and not to 53.
    for (const Case c :
         {Case{250, "Music volume: 100%", "Music volume: 100%"}, Case{-7, "Music volume: 0%", "Music volume: 10%"},
          Case{43, "Music volume: 43%", "Music volume: 50%"}}) {
        engine.prefs().setInt(OptionsPanel::kMusicKey, c.stored);
        log.clear();
        load();
        EXPECT_EQ(music(), c.shown) << c.stored;
        // The two sides are equal when a warning appears for the values outside 0 to 100 and for
        // no others.
        EXPECT_EQ(log.texts(LogLevel::Warning).empty(), c.stored >= 0 && c.stored <= 100) << c.stored;
        options().MusicUp();
        EXPECT_EQ(music(), c.afterUp) << c.stored;
    }
}

TEST_F(OptionsPanelTest, fullScreenFollowsTheToggleAndTheWindowsOwnKeyAndIsKept) {
    load();
    EXPECT_FALSE(engine.device().fullScreen());
    // Setting the toggle runs its onValueChanged call, and through it the panel switches the
    // device and stores the choice.
    component<Toggle>("Options/Panel/Full Screen").setIsOn(true);
    EXPECT_TRUE(engine.device().fullScreen());
    EXPECT_EQ(engine.prefs().getInt(OptionsPanel::kFullScreenKey), 1);

    // F11 in the window switches the device; the panel keeps it and shows it.
    engine.device().setFullScreen(false);
    // A change made on the device calls nothing in the panel, which notices it during its next
    // frame. The store and the toggle are therefore right only after that frame.
    frames(1);
    EXPECT_EQ(engine.prefs().getInt(OptionsPanel::kFullScreenKey), 0);
    EXPECT_FALSE(component<Toggle>("Options/Panel/Full Screen").isOn);
    engine.device().setFullScreen(true);
    frames(1);
    EXPECT_EQ(engine.prefs().getInt(OptionsPanel::kFullScreenKey), 1);

    // The next start of the game (a fresh device) comes up in full screen.
    engine.device().setFullScreen(false);
    // No frame may run between switching the device and loading: the old panel would take the
    // change for the player's own and store 0, and there would be no full screen left to restore.
    load();
    EXPECT_TRUE(engine.device().fullScreen());
    EXPECT_TRUE(component<Toggle>("Options/Panel/Full Screen").isOn);
}

} // namespace
} // namespace errands::testing
