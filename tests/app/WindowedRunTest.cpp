// The real game in a real window: `errands --screenshot` under Xvfb with Mesa's software renderer, and the PNG it
// writes read back to check that the picture shows what the scene says, where the scene says.
#include "platform/core/Device.h"
#include "platform/core/PrefsStore.h"
#include "platform/render/HudRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "support/GlbWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace errands::testing {
namespace {

namespace fs = std::filesystem;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb rgbOf(Color c) {
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
}

::testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance = 4) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not near (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ")";
}

class Picture {
public:
    explicit Picture(const fs::path& file) {
        int channels = 0;
        pixels_.reset(stbi_load(file.c_str(), &width_, &height_, &channels, 3));
    }
    bool loaded() const { return pixels_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const {
        const unsigned char* p = pixels_.get() + (static_cast<std::size_t>(y) * width_ + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // A point of the 16:9 canvas, which fills a 16:9 window.
    Rgb atCanvas(float x, float y) const {
        return at(static_cast<int>(x * static_cast<float>(width_)), static_cast<int>(y * static_cast<float>(height_)));
    }
    // Inside a rect, a little in from its left edge and halfway down: a control's fill, clear of its centred text.
    Rgb fillOf(float x, float y, float w, float h) const { return atCanvas(x + 0.06f * w, y + 0.5f * h); }
    // The share of the picture taken by its most common colour.
    double commonestShare() const {
        std::map<int, int> counts;
        int best = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const Rgb c = at(x, y);
                best = std::max(best, ++counts[(c.r << 16) | (c.g << 8) | c.b]);
            }
        }
        return static_cast<double>(best) / (static_cast<double>(width_) * height_);
    }
    std::size_t colourCount() const {
        std::map<int, int> counts;
        for (int y = 0; y < height_; y += 2) {
            for (int x = 0; x < width_; x += 2) {
                const Rgb c = at(x, y);
                ++counts[(c.r << 16) | (c.g << 8) | c.b];
            }
        }
        return counts.size();
    }

private:
    struct Free {
        void operator()(unsigned char* p) const { stbi_image_free(p); }
    };
    std::unique_ptr<unsigned char, Free> pixels_;
    int width_ = 0, height_ = 0;
};

class WindowedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("xvfb-run")) {
            GTEST_SKIP() << "xvfb-run is not installed (scripts/test installs it)";
        }
        dir_ = temp_.path();
    }

    // Runs the game under Xvfb at 1280 x 720 with the software renderer; returns its exit code.
    int runGame(const std::vector<std::string>& args) {
        // Mesa and D-Bus keep a few allocations to the end: leak checks stay on for the tests that need no GL.
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::string command = "env LIBGL_ALWAYS_SOFTWARE=1 XDG_STATE_HOME=" + quoted(dir_.string()) +
                              " ASAN_OPTIONS=" + quoted(std::string(asan ? asan : "") + ":detect_leaks=0") +
                              " xvfb-run -a -s '-screen 0 1280x720x24' " + quoted(ERRANDS_BINARY) + " --prefs " +
                              quoted((dir_ / "prefs.sqlite").string());
        for (const auto& a : args) {
            command += " " + quoted(a);
        }
        command += " > " + quoted((dir_ / "log.txt").string()) + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // What the game printed, then its log file (which has the debug lines too).
    std::string log() const {
        std::string out;
        for (const auto& file : {dir_ / "log.txt", dir_ / "family-errands" / "errands.log"}) {
            std::ifstream in(file);
            out.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return out;
    }
    void writeFile(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    TempDir temp_;
    fs::path dir_;
};

const Rgb kButton = rgbOf(HudRenderer::kButtonFill);
// A colour of the sky: somewhere between the horizon's haze and the zenith.
::testing::AssertionResult onSky(Rgb actual) {
    const Color h = SceneRenderer::kHorizonColor;
    const Color z = SceneRenderer::kZenithColor;
    for (int i = 0; i <= 50; ++i) {
        const float t = static_cast<float>(i) / 50.0f;
        if (near(actual, rgbOf({h.r + (z.r - h.r) * t, h.g + (z.g - h.g) * t, h.b + (z.b - h.b) * t, 1}))) {
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not a colour of the sky";
}

TEST_F(WindowedRunTest, theMainMenuAppearsAfterTheSplashWithItsButtonsWhereTheirRectsSay) {
    const fs::path shot = dir_ / "menu.png";
    ASSERT_EQ(runGame({"--screenshot", shot.string(), "--frames", "60"}), 0) << log();
    EXPECT_NE(log().find("last scene \"Main Menu\""), std::string::npos) << log();
    const Picture picture(shot);
    ASSERT_TRUE(picture.loaded());
    ASSERT_EQ(picture.width(), 1280);
    ASSERT_EQ(picture.height(), 720);
    EXPECT_LT(picture.commonestShare(), 0.95) << "the picture is one flat colour";
    EXPECT_GT(picture.colourCount(), 20u);

    if (Device().isNetworkReachable()) {
        // Play at [0.4, 0.4, 0.2, 0.12]; the three links along the bottom at y 0.85.
        // Xvfb's pointer rests at the middle of the screen, over Play.
        const Rgb play = picture.fillOf(0.4f, 0.4f, 0.2f, 0.12f);
        EXPECT_TRUE(near(play, kButton) || near(play, rgbOf(HudRenderer::kButtonHover))) << "Play";
        EXPECT_TRUE(near(picture.fillOf(0.05f, 0.85f, 0.2f, 0.08f), kButton)) << "Privacy Policy";
        EXPECT_TRUE(near(picture.fillOf(0.75f, 0.85f, 0.2f, 0.08f), kButton)) << "More Games";
        // Just outside Play, above it and to its left: the backdrop picture, no button.
        EXPECT_FALSE(near(picture.atCanvas(0.5f, 0.38f), kButton, 30));
        EXPECT_FALSE(near(picture.atCanvas(0.38f, 0.46f), kButton, 30));
        // The logo's yellow letters and red roof within the title's rect [0.38, 0.04, 0.24, 0.28].
        bool yellow = false, red = false;
        for (int x = 486; x < 794; ++x) {
            for (int y = 29; y < 230; ++y) {
                const Rgb c = picture.at(x, y);
                yellow = yellow || (c.r > 200 && c.g > 170 && c.b < 120);
                red = red || (c.r > 170 && c.g < 110 && c.b < 100);
            }
        }
        EXPECT_TRUE(yellow && red) << "no logo";
    } else {
        // Offline, the connectivity panel kept from the splash covers the menu, its Exit button on top.
        EXPECT_TRUE(near(picture.fillOf(0.4f, 0.6f, 0.2f, 0.1f), kButton)) << "Exit";
        const Rgb covered = picture.fillOf(0.4f, 0.4f, 0.2f, 0.12f);
        EXPECT_LT(covered.r + covered.g + covered.b, 3 * 40) << "Play shows through the panel";
    }
}

TEST_F(WindowedRunTest, theLevelSelectionGreysAndLocksWhatIsNotUnlockedAndTheActivityIsSaved) {
    const fs::path shot = dir_ / "levels.png";
    ASSERT_EQ(
        runGame({"--screenshot", shot.string(), "--frames", "10", "--scene", "Level Selection", "--activity", "3"}), 0)
        << log();
    const Picture picture(shot);
    ASSERT_TRUE(picture.loaded());
    // A fresh store playing errand 4 (index 3) unlocks levels 1 to 4: their buttons are live, level 5's is grey
    // under a 60 % black lock.
    EXPECT_TRUE(near(picture.fillOf(0.1f, 0.25f, 0.13f, 0.18f), kButton)) << "Level 1";
    EXPECT_TRUE(near(picture.fillOf(0.595f, 0.25f, 0.13f, 0.18f), kButton)) << "Level 4";
    const Rgb grey = rgbOf(HudRenderer::kButtonDisabled);
    EXPECT_TRUE(
        near(picture.fillOf(0.76f, 0.25f, 0.13f, 0.18f), {grey.r * 4 / 10, grey.g * 4 / 10, grey.b * 4 / 10}, 5))
        << "Level 5";
    EXPECT_TRUE(near(picture.fillOf(0.4f, 0.82f, 0.2f, 0.1f), kButton)) << "Play";
    EXPECT_NE(log().find("CurrentActivity3"), std::string::npos) << log();
    EXPECT_EQ(PrefsStore(dir_ / "prefs.sqlite").getInt("Activity"), 3);
    EXPECT_EQ(PrefsStore(dir_ / "prefs.sqlite").getInt("UnlockedLevel"), 3);
}

TEST_F(WindowedRunTest, tamperedProgressIsRepairedWhenTheGameStartsAndAnActivityAskedForStillApplies) {
    {
        PrefsStore store(dir_ / "prefs.sqlite");
        store.setInt("Activity", 42);
        store.setInt("UnlockedLevel", -5);
    }
    const fs::path shot = dir_ / "levels.png";
    ASSERT_EQ(runGame({"--screenshot", shot.string(), "--frames", "2", "--scene", "Level Selection"}), 0) << log();
    EXPECT_NE(log().find("saved progress: \"UnlockedLevel\" was -5, outside 0 to 9; repaired to 0"), std::string::npos)
        << log();
    EXPECT_NE(log().find("saved progress: \"Activity\" was 42, outside 0 to 0; repaired to 0"), std::string::npos)
        << log();
    EXPECT_NE(log().find("UnlockedActivity0"), std::string::npos) << log();
    {
        const PrefsStore store(dir_ / "prefs.sqlite");
        EXPECT_EQ(store.getInt("Activity"), 0);
        EXPECT_EQ(store.getInt("UnlockedLevel"), 0);
    }
    // The log file keeps every run's lines: only the second run's are looked at.
    fs::remove(dir_ / "log.txt");
    fs::remove(dir_ / "family-errands" / "errands.log");
    ASSERT_EQ(
        runGame({"--screenshot", shot.string(), "--frames", "2", "--scene", "Level Selection", "--activity", "3"}), 0)
        << log();
    EXPECT_EQ(log().find("saved progress:"), std::string::npos) << "mended once\n" << log();
    EXPECT_EQ(PrefsStore(dir_ / "prefs.sqlite").getInt("Activity"), 3) << "the developer's choice, after the repair";
}

TEST_F(WindowedRunTest, shapesAreDrawnThroughTheSceneCameraLitAndWhereTheyStand) {
    // The camera at (0, 0, -10) looks along +z: +x is to the right of the picture.
    writeFile(dir_ / "assets" / "scenes" / "build.json", R"({"scenes": [{"name": "Shapes", "file": "Shapes.json"}]})");
    writeFile(dir_ / "assets" / "scenes" / "Shapes.json", R"({"name": "Shapes", "objects": [
        {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Red Box", "scale": [2, 2, 2], "components": [{"type": "MeshRenderer", "color": [1, 0, 0]}]},
        {"name": "Blue Ball", "position": [-3, 0, 0], "scale": [1.5, 1.5, 1.5],
         "components": [{"type": "MeshRenderer", "shape": "sphere", "color": [0, 0, 1]}]},
        {"name": "Green Post", "position": [3, 0, 0], "scale": [1, 2, 1],
         "components": [{"type": "MeshRenderer", "shape": "cylinder", "color": [0, 1, 0]}]}]})");
    const fs::path shot = dir_ / "shapes.png";
    ASSERT_EQ(runGame({"--assets", (dir_ / "assets").string(), "--screenshot", shot.string(), "--frames", "2"}), 0)
        << log();
    const Picture picture(shot);
    ASSERT_TRUE(picture.loaded());
    // x = ±3 at depth 10 lands at (1 ± 3 / (10 tan 30° · 16/9)) / 2 of the width: pixels 453 and 827.
    const Rgb box = picture.at(640, 360);
    const Rgb ball = picture.at(453, 360);
    const Rgb post = picture.at(827, 360);
    EXPECT_GT(box.r, 80);
    EXPECT_LT(box.g + box.b, 20);
    EXPECT_LT(box.r, 250) << "lit, not flat";
    EXPECT_GT(ball.b, 80);
    EXPECT_LT(ball.r + ball.g, 20);
    EXPECT_GT(post.g, 80);
    EXPECT_LT(post.r + post.b, 20);
    EXPECT_TRUE(onSky(picture.at(640, 100)));
}

TEST_F(WindowedRunTest, aModelIsDrawnInItsTexturesColourWhereItStandsAndABadOneAsAMagentaBox) {
    // A 2 m quad facing the camera, textured pure green (the factor is white), and a model file that is not one.
    GlbWriter w;
    const int pos = w.floats({-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0}, "VEC3", 3);
    const int nrm = w.floats({0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1}, "VEC3", 3);
    const int uv = w.floats({0, 1, 1, 1, 0, 0, 1, 0}, "VEC2", 2);
    // Both windings, so the test does not hang on which side glTF's front is after the mirror.
    const int idx = w.indices({0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1});
    std::vector<std::uint8_t> green;
    for (int i = 0; i < 16; ++i) {
        green.insert(green.end(), {0, 255, 0, 255});
    }
    const int tex = w.texture(4, 4, green);
    using nlohmann::json;
    json material = {{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", tex}}}}}};
    json primitive = {
        {"attributes", {{"POSITION", pos}, {"NORMAL", nrm}, {"TEXCOORD_0", uv}}}, {"indices", idx}, {"material", 0}};
    w.gltf["materials"] = json::array({material});
    w.gltf["meshes"] = json::array({json{{"primitives", json::array({primitive})}}});
    w.gltf["nodes"] = json::array({json{{"name", "Quad"}, {"mesh", 0}}});
    w.write(dir_ / "assets" / "models" / "test" / "Quad.glb");
    writeFile(dir_ / "assets" / "models" / "test" / "Bad.glb", "not a model");
    writeFile(dir_ / "assets" / "scenes" / "build.json", R"({"scenes": [{"name": "Models", "file": "Models.json"}]})");
    writeFile(dir_ / "assets" / "scenes" / "Models.json", R"({"objects": [
        {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Quad", "model": "test/Quad.glb"},
        {"name": "Bad", "model": "test/Bad.glb", "position": [3, 0, 0]}]})");
    const fs::path shot = dir_ / "models.png";
    ASSERT_EQ(runGame({"--assets", (dir_ / "assets").string(), "--screenshot", shot.string(), "--frames", "2"}), 0)
        << log();
    EXPECT_NE(log().find("Models.json: object \"Bad\": test/Bad.glb: not a binary glTF file"), std::string::npos)
        << log();
    const Picture picture(shot);
    ASSERT_TRUE(picture.loaded());
    const Rgb quad = picture.at(640, 360);
    EXPECT_GT(quad.g, 80);
    EXPECT_LT(quad.r + quad.b, 20);
    const Rgb bad = picture.at(827, 360); // x = 3 at depth 10, as the shapes' test works out
    EXPECT_GT(bad.r, 80);
    EXPECT_GT(bad.b, 80);
    EXPECT_LT(bad.g, 20);
}

TEST_F(WindowedRunTest, aSmallFarModelIsDrawnByItsStandInAndANearOneAtFullDetail) {
    // The 2 m quad "Quad" in green, its stand-in "Quad.lod1" (the same quad) in blue: one instance 5 m from the
    // eye (about 350 px across its bounds), one 25 m away (about 70 px, under the stand-in's 200).
    GlbWriter w;
    const int pos = w.floats({-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0}, "VEC3", 3);
    const int nrm = w.floats({0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1}, "VEC3", 3);
    const int idx = w.indices({0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1});
    using nlohmann::json;
    json attributes = {{"POSITION", pos}, {"NORMAL", nrm}};
    w.gltf["materials"] = json::array({json{{"pbrMetallicRoughness", {{"baseColorFactor", {0, 1, 0, 1}}}}},
                                       json{{"pbrMetallicRoughness", {{"baseColorFactor", {0, 0, 1, 1}}}}}});
    w.gltf["meshes"] = json::array(
        {json{{"primitives", json::array({json{{"attributes", attributes}, {"indices", idx}, {"material", 0}}})}},
         json{{"primitives", json::array({json{{"attributes", attributes}, {"indices", idx}, {"material", 1}}})}}});
    w.gltf["nodes"] =
        json::array({json{{"name", "Quad"}, {"mesh", 0}, {"children", {1}}}, json{{"name", "Quad.lod1"}, {"mesh", 1}}});
    w.write(dir_ / "assets" / "models" / "test" / "Quad.glb");
    writeFile(dir_ / "assets" / "scenes" / "build.json", R"({"scenes": [{"name": "Models", "file": "Models.json"}]})");
    writeFile(dir_ / "assets" / "scenes" / "Models.json", R"({"objects": [
        {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Near", "model": "test/Quad.glb", "position": [0, 0, -5]},
        {"name": "Far", "model": "test/Quad.glb", "position": [-10, 0, 15]}]})");
    const fs::path shot = dir_ / "standins.png";
    ASSERT_EQ(runGame({"--assets", (dir_ / "assets").string(), "--screenshot", shot.string(), "--frames", "2"}), 0)
        << log();
    const Picture picture(shot);
    ASSERT_TRUE(picture.loaded());
    const Rgb nearOne = picture.at(640, 360);
    EXPECT_GT(nearOne.g, 80);
    EXPECT_LT(nearOne.r + nearOne.b, 20);
    const Rgb farOne = picture.at(391, 360); // x = -10 at depth 25
    EXPECT_GT(farOne.b, 80);
    EXPECT_LT(farOne.r + farOne.g, 20);
}

TEST_F(WindowedRunTest, theColouredPartsOfOneMeshKeepTheirColoursWhenDrawnTogether) {
    // One mesh of two primitives, a quad at x = -1.5 in red and one at x = +1.5 in blue: materials that differ only
    // in colour, so they are drawn in one call.
    GlbWriter w;
    using nlohmann::json;
    json primitives = json::array();
    for (int k = 0; k < 2; ++k) {
        const float x = k == 0 ? -1.5f : 1.5f;
        const int pos = w.floats({x - 1, -1, 0, x + 1, -1, 0, x - 1, 1, 0, x + 1, 1, 0}, "VEC3", 3);
        const int nrm = w.floats({0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1}, "VEC3", 3);
        const int idx = w.indices({0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1});
        primitives.push_back({{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}}}, {"indices", idx}, {"material", k}});
    }
    w.gltf["materials"] = json::array({json{{"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}},
                                       json{{"pbrMetallicRoughness", {{"baseColorFactor", {0, 0, 1, 1}}}}}});
    w.gltf["meshes"] = json::array({json{{"primitives", primitives}}});
    w.gltf["nodes"] = json::array({json{{"name", "Pair"}, {"mesh", 0}}});
    w.write(dir_ / "assets" / "models" / "test" / "Pair.glb");
    writeFile(dir_ / "assets" / "scenes" / "build.json", R"({"scenes": [{"name": "Models", "file": "Models.json"}]})");
    writeFile(dir_ / "assets" / "scenes" / "Models.json", R"({"objects": [
        {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Pair", "model": "test/Pair.glb"}]})");
    const fs::path shot = dir_ / "pair.png";
    ASSERT_EQ(runGame({"--assets", (dir_ / "assets").string(), "--screenshot", shot.string(), "--frames", "2"}), 0)
        << log();
    const Picture picture(shot);
    ASSERT_TRUE(picture.loaded());
    // x = +-1.5 at depth 10 is 640 -+ 94 (glTF's x mirrored: the red quad is on the right).
    const Rgb red = picture.at(734, 360);
    const Rgb blue = picture.at(546, 360);
    EXPECT_GT(red.r, 80);
    EXPECT_LT(red.g + red.b, 20);
    EXPECT_GT(blue.b, 80);
    EXPECT_LT(blue.r + blue.g, 20);
}

TEST_F(WindowedRunTest, anEmissiveTextureGlowsInItsOwnColoursOnABlackModel) {
    // A black 2 m quad whose emissive texture is red on its left half and blue on its right: unlit by the sun, it
    // shows the texture's colours where they are.
    GlbWriter w;
    const int pos = w.floats({-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0}, "VEC3", 3);
    const int nrm = w.floats({0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1}, "VEC3", 3);
    const int uv = w.floats({0, 1, 1, 1, 0, 0, 1, 0}, "VEC2", 2);
    const int idx = w.indices({0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1});
    std::vector<std::uint8_t> halves;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            halves.insert(halves.end(), x < 2 ? std::initializer_list<std::uint8_t>{255, 0, 0, 255}
                                              : std::initializer_list<std::uint8_t>{0, 0, 255, 255});
        }
    }
    const int tex = w.texture(4, 4, halves, {{"magFilter", 9728}, {"minFilter", 9728}});
    using nlohmann::json;
    w.gltf["materials"] = json::array({json{{"pbrMetallicRoughness", {{"baseColorFactor", {0, 0, 0, 1}}}},
                                            {"emissiveTexture", {{"index", tex}}},
                                            {"emissiveFactor", {1, 1, 1}}}});
    w.gltf["meshes"] = json::array(
        {json{{"primitives", json::array({json{{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}, {"TEXCOORD_0", uv}}},
                                               {"indices", idx},
                                               {"material", 0}}})}}});
    w.gltf["nodes"] = json::array({json{{"name", "Sign"}, {"mesh", 0}}});
    w.write(dir_ / "assets" / "models" / "test" / "Sign.glb");
    writeFile(dir_ / "assets" / "scenes" / "build.json", R"({"scenes": [{"name": "Models", "file": "Models.json"}]})");
    writeFile(dir_ / "assets" / "scenes" / "Models.json", R"({"objects": [
        {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Sign", "model": "test/Sign.glb"}]})");
    const fs::path shot = dir_ / "glow.png";
    ASSERT_EQ(runGame({"--assets", (dir_ / "assets").string(), "--screenshot", shot.string(), "--frames", "2"}), 0)
        << log();
    const Picture picture(shot);
    ASSERT_TRUE(picture.loaded());
    // The quad spans 578..702 across; glTF's x is mirrored, so which half is which depends on that: one each.
    const Rgb left = picture.at(610, 360);
    const Rgb right = picture.at(670, 360);
    EXPECT_LT(left.g + right.g, 20);
    EXPECT_GT(std::max(left.r, right.r), 200);
    EXPECT_GT(std::max(left.b, right.b), 200);
    EXPECT_LT(std::min(left.r, right.r) + std::min(left.b, right.b), 40);
}

// A HUD image draws its sprite's picture (assets/sprites/<name>.png) over its rect, scaled to cover it and cropped
// evenly rather than stretched; a sprite with no file, or with a file that does not decode, is its placeholder.
TEST_F(WindowedRunTest, anImageDrawsItsSpritesPictureCroppedToItsRectAndABrokenOneAsItsPlaceholder) {
    // 64 x 32: a red quarter, two green ones, a blue quarter. In a square rect only the green middle shows.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool left = x < 16, right = x >= 48;
            rgba.insert(rgba.end(), {std::uint8_t(left ? 255 : 0), std::uint8_t(left || right ? 0 : 255),
                                     std::uint8_t(right ? 255 : 0), 255});
        }
    }
    std::string png;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &png, 64, 32, 4, rgba.data(), 64 * 4);
    writeFile(dir_ / "assets" / "sprites" / "stripes.png", png);
    writeFile(dir_ / "assets" / "sprites" / "broken.png", "not a picture");
    writeFile(dir_ / "assets" / "scenes" / "build.json",
              R"({"scenes": [{"name": "Pictures", "file": "Pictures.json"}]})");
    // At 1280 x 720: the wide rect is 512 x 256 px (the whole picture), the square one 256 x 256 (its middle half).
    writeFile(dir_ / "assets" / "scenes" / "Pictures.json", R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera"}]},
        {"name": "Wide", "components": [{"type": "Image", "sprite": "stripes", "rect": [0.05, 0.1, 0.4, 0.3556]}]},
        {"name": "Square", "components": [{"type": "Image", "sprite": "stripes", "rect": [0.55, 0.1, 0.2, 0.3556]}]},
        {"name": "Broken", "components": [{"type": "Image", "sprite": "broken", "rect": [0.05, 0.6, 0.2, 0.3]}]},
        {"name": "None", "components": [{"type": "Image", "sprite": "nothing", "rect": [0.55, 0.6, 0.2, 0.3]}]}]})");
    const fs::path shot = dir_ / "pictures.png";
    ASSERT_EQ(runGame({"--assets", (dir_ / "assets").string(), "--screenshot", shot.string(), "--frames", "3"}), 0)
        << log();
    const Picture picture(shot);
    ASSERT_TRUE(picture.loaded());
    const auto red = [](Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    const auto green = [](Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; };
    const auto blue = [](Rgb c) { return c.b > 200 && c.r < 60 && c.g < 60; };
    EXPECT_TRUE(red(picture.at(64 + 40, 72 + 128))) << "the wide rect's left quarter";
    EXPECT_TRUE(green(picture.at(64 + 256, 72 + 128)));
    EXPECT_TRUE(blue(picture.at(64 + 470, 72 + 128)));
    EXPECT_TRUE(green(picture.at(704 + 10, 72 + 128))) << "cropped, not squeezed: no red at the square's edge";
    EXPECT_TRUE(green(picture.at(704 + 245, 72 + 128)));
    // The placeholders: a pastel of their own, as a sprite with no file gets.
    const auto pastel = [](Rgb c) { return c.r > 120 && c.g > 120 && c.b > 120 && c.r < 250; };
    EXPECT_TRUE(pastel(picture.fillOf(0.05f, 0.6f, 0.2f, 0.3f)));
    EXPECT_TRUE(pastel(picture.fillOf(0.55f, 0.6f, 0.2f, 0.3f)));
    EXPECT_NE(log().find("sprite \"broken\": "), std::string::npos) << log();
    EXPECT_NE(log().find("broken.png: does not decode"), std::string::npos) << log();
}

TEST_F(WindowedRunTest, withTheAutoplayDrivingTheShotShowsTheCompletionPanelWhereItsRectSays) {
    // The shortest errand, played in the window from the level selection's Play to its completion panel.
    const fs::path shot = dir_ / "complete.png";
    ASSERT_EQ(runGame({"--activity", "6", "--autoplay", "--screenshot", shot.string(), "--screenshot-when",
                       "HUD/Panels/Complete"}),
              0)
        << log();
    // Shot on the panel's first frame, before the autoplay could click on.
    EXPECT_NE(log().find("the run was ended in \"Game Play\""), std::string::npos) << log();
    const Picture picture(shot);
    ASSERT_TRUE(picture.loaded());
    // The panel [0.3, 0.25, 0.4, 0.5] is 92 % opaque dark green over the town; its buttons are at x 0.4, 0.2 wide.
    const Rgb panel = rgbOf(Color{0.1f, 0.35f, 0.2f, 1});
    EXPECT_TRUE(near(picture.atCanvas(0.32f, 0.45f), panel, 22)) << "the panel, left of the buttons";
    EXPECT_TRUE(near(picture.atCanvas(0.68f, 0.7f), panel, 22)) << "the panel, its bottom right";
    for (const float y : {0.4f, 0.51f, 0.62f}) {
        const Rgb button = picture.fillOf(0.4f, y, 0.2f, 0.09f);
        EXPECT_TRUE(near(button, kButton) || near(button, rgbOf(HudRenderer::kButtonHover))) << "button at y " << y;
    }
    // Between Next and Replay the panel shows again; the title's white letters are within [0.35, 0.28, 0.3, 0.08].
    EXPECT_TRUE(near(picture.atCanvas(0.45f, 0.5f), panel, 22));
    bool white = false;
    for (int x = 448; x < 832 && !white; ++x) {
        for (int y = 202; y < 259 && !white; ++y) {
            const Rgb c = picture.at(x, y);
            white = c.r > 240 && c.g > 240 && c.b > 240;
        }
    }
    EXPECT_TRUE(white) << "no title";
}

} // namespace
} // namespace errands::testing
