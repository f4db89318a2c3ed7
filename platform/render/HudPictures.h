#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace errands {

// The HUD's pictures by sprite name: "<assets>/sprites/<name>.png" (or ".jpg"), each decoded and uploaded once as
// a mipmapped texture in the window's GL context. A sprite with no file draws as its placeholder; a file that does
// not decode is logged once and does the same.
class HudPictures {
public:
    struct Texture {
        unsigned id = 0;
        int width = 0;
        int height = 0;
    };

    explicit HudPictures(std::filesystem::path assetRoot) : root_(std::move(assetRoot)) {}
    ~HudPictures();
    HudPictures(const HudPictures&) = delete;
    HudPictures& operator=(const HudPictures&) = delete;

    // nullptr when the sprite has no picture.
    const Texture* find(const std::string& sprite);

private:
    std::filesystem::path root_;
    std::unordered_map<std::string, std::optional<Texture>> textures_;
};

} // namespace errands
