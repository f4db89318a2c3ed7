#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace errands {

// A picture file (PNG or JPEG) decoded to RGBA, top row first: the HUD's artwork (logo, loading picture). At most
// kMaxSide pixels a side, checked before decoding. A fault is one message naming the file and what is wrong.
struct Picture {
    static constexpr int kMaxSide = 4096;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4

    static std::optional<Picture> read(const std::filesystem::path& file, std::string& error);
    static std::optional<Picture> decode(const std::string& bytes, const std::string& label, std::string& error);
};

} // namespace errands
