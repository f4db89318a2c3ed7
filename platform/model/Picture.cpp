/*
 * Decodes PNG or JPEG bytes into RGBA pixels with stb_image, turning down oversized input before
 * the costly steps. read checks the file's size, loads it whole and passes the bytes to decode,
 * which looks at the picture's dimensions before its pixels. A failure returns nullopt and fills
 * error, while success leaves error untouched.
 */
#include "platform/model/Picture.h"

// stb_image is compiled into GltfReader.cpp; only its declarations here.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

#include <climits>
#include <fstream>
#include <iterator>

namespace errands {

std::optional<Picture> Picture::read(const std::filesystem::path& file, std::string& error) {
    // With an error code, file_size reports a missing file here instead of throwing.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        error = file.string() + ": no such file";
        return std::nullopt;
    }
    // A side of kMaxSide in RGBA, and then some: no picture file is larger.
    constexpr std::uintmax_t kMaxBytes = std::uintmax_t{kMaxSide} * kMaxSide * 4 + (1u << 20);
    // The limit works out at 4096 * 4096 * 4 + 1048576 = 68157440 bytes, tested before anything is
    // read into memory.
    if (size > kMaxBytes) {
        error = file.string() + ": " + std::to_string(size) + " bytes, too large for a picture";
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes, file.string(), error);
}

std::optional<Picture> Picture::decode(const std::string& bytes, const std::string& label, std::string& error) {
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = label + ": too large to be a picture";
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    // This reads only the header, so a small file that claims huge dimensions is refused before
    // its pixels are allocated.
    if (!stbi_info_from_memory(data, size, &w, &h, &comp)) {
        error = label + ": does not decode (" + (stbi_failure_reason() ? stbi_failure_reason() : "unknown format") +
                "; PNG and JPEG are read)";
        return std::nullopt;
    }
    if (w > kMaxSide || h > kMaxSide) {
        error = label + ": is " + std::to_string(w) + "x" + std::to_string(h) + " (at most " +
                std::to_string(kMaxSide) + " a side)";
        return std::nullopt;
    }
    // The final 4 forces four channels whatever the file holds. comp still receives the file's own
    // count, so the copy below multiplies by 4 and not by comp.
    unsigned char* pixels = stbi_load_from_memory(data, size, &w, &h, &comp, 4);
    if (!pixels) {
        error = label + ": does not decode (" + (stbi_failure_reason() ? stbi_failure_reason() : "corrupt") + ")";
        return std::nullopt;
    }
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // The pixels belong to stb_image and were copied above, so its buffer is released here.
    stbi_image_free(pixels);
    return p;
}

} // namespace errands
