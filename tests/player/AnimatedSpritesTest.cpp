/*
 * Loads a one-object scene in which a looping list of sprites drives an image, and reads the
 * image's sprite after each frame. Frames last 0.05 s, half of a sprite's turn, so each sprite
 * should be seen twice. One helper builds the scene, runs it and returns what was seen, and the
 * tests compare that list.
 */
#include "support/EngineFixture.h"

#include "platform/ui/UiElements.h"
#include "player/PlayerTypes.h"

namespace errands::testing {
namespace {

class AnimatedSpritesTest : public EngineFixture {
protected:
    // Registered before a scene loads, since the scene names a player type.
    AnimatedSpritesTest() { registerPlayerTypes(TypeRegistry::global()); }

    // The sprite shown after each of `count` frames of 0.05 s.
    std::vector<std::string> shown(const std::string& sprites, int count) {
        addScene("S", R"({"objects": [{"name": "Flag", "components": [
            {"type": "Image", "sprite": "scene"},
            {"type": "AnimatedSprites", "image": "Flag", "sprites": )" +
                          sprites + "}]}]}");
        loadNow("S");
        // An EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(errors().empty());
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            frames(1, 0.05f);
            out.push_back(component<Image>("Flag").sprite);
        }
        return out;
    }
};

TEST_F(AnimatedSpritesTest, eachSpriteStaysATenthOfASecondAndTheLastIsFollowedByTheFirst) {
    using V = std::vector<std::string>;
    // Three sprites fill six frames, so the seventh and eighth show the first one again.
    EXPECT_EQ(shown(R"(["a", "b", "c"])", 8), (V{"a", "a", "b", "b", "c", "c", "a", "a"}));
    EXPECT_EQ(shown(R"(["a", "b"])", 6), (V{"a", "a", "b", "b", "a", "a"}));
    EXPECT_EQ(shown(R"(["only"])", 4), (V{"only", "only", "only", "only"}));
    EXPECT_EQ(shown("[]", 3), (V{"scene", "scene", "scene"})) << "no sprites: the image keeps its own";
}

TEST_F(AnimatedSpritesTest, theLoopEndsWithItsObjectAndDoesNotStartAgain) {
    shown(R"(["a", "b"])", 1);
    object("Flag").setActive(false);
    frames(4, 0.05f);
    object("Flag").setActive(true);
    frames(10, 0.05f);
    EXPECT_EQ(component<Image>("Flag").sprite, "a") << "the flip-book starts once, at the scene's start";
}

} // namespace
} // namespace errands::testing
