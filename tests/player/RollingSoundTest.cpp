#include "support/EngineFixture.h"

#include "platform/audio/AudioSource.h"
#include "player/PlayerTypes.h"
#include "player/RollingSound.h"

namespace errands::testing {
namespace {

class RollingSoundTest : public EngineFixture {
protected:
    RollingSoundTest() { registerPlayerTypes(TypeRegistry::global()); }
    void SetUp() override {
        addScene("Aisle", R"({"objects": [
            {"name": "Trolley", "components": [{"type": "AudioSource", "clip": "trolley", "loop": true, "playOnAwake": false},
                                              {"type": "RollingSound"}]}]})");
        loadNow("Aisle");
        ASSERT_TRUE(errors().empty()) << errors().front();
        frames(2);
    }
    // Moves the trolley `metres` along the aisle in each of `count` frames of 1/60 s.
    void push(float metres, int count) {
        SceneObject& t = object("Trolley");
        for (int i = 0; i < count; ++i) {
            t.setPosition(t.position() + Vec3{0, 0, metres});
            frames(1);
        }
    }
    bool heard() { return component<AudioSource>("Trolley").isPlaying(); }
};

TEST_F(RollingSoundTest, theWheelsAreHeardWhileItRollsAndNotWhenItStandsIsPlacedOrThePauseStopsTime) {
    EXPECT_FALSE(heard()) << "standing";
    push(2.5f / 60, 10); // pushed at a walk
    EXPECT_TRUE(heard());
    EXPECT_TRUE(component<AudioSource>("Trolley").loop);
    push(0, 3); // a stride's short stop keeps the sound
    EXPECT_TRUE(heard());
    push(0, 20);
    EXPECT_FALSE(heard()) << "stood still";
    push(0.1f / 60, 30); // nudged slower than a walk
    EXPECT_FALSE(heard());
    push(40, 1); // put somewhere else in one frame
    push(0, 1);
    EXPECT_FALSE(heard()) << "a placement is not rolling";
    push(2.5f / 60, 10);
    ASSERT_TRUE(heard());
    engine.time().setTimeScale(0);
    push(2.5f / 60, 2);
    EXPECT_FALSE(heard()) << "paused";
}

} // namespace
} // namespace errands::testing
