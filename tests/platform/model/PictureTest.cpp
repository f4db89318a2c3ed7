/*
 * Checks that Picture turns PNG bytes into RGBA pixels and that a refused file gives one message
 * starting with its path. The PNGs are encoded in memory, so the pixels are known exactly and the
 * broken files are cut or patched from valid ones.
 */
#include "platform/model/Picture.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <fstream>
#include <string>
#include <vector>

namespace errands::testing {
namespace {

std::string png(int w, int h, const std::vector<std::uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

TEST(PictureTest, aPngDecodesToItsPixelsTopRowFirst) {
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 9, 9, 9, 0};
    std::string error;
    const auto p = Picture::decode(png(2, 2, rgba), "two.png", error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->width, 2);
    EXPECT_EQ(p->height, 2);
    EXPECT_EQ(p->rgba, rgba);
}

TEST(PictureTest, whatIsNotAPictureIsOneMessageNamingTheFile) {
    TempDir dir;
    // A PNG header that claims 5000 x 8 pixels: refused before anything is decoded.
    std::string huge = png(1, 1, {0, 0, 0, 255});
    // Width is the big-endian word at bytes 16 to 19, after the 8-byte signature, the chunk length
    // and the IHDR tag: 0x1388 = 5000. The height stays 1.
    huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = static_cast<char>(0x88);
    std::ofstream(dir.path() / "huge.png", std::ios::binary) << huge;
    std::ofstream(dir.path() / "text.png") << "not a picture";
    // Signature and IHDR fill 33 bytes, so 40 keeps a readable size but ends inside the next
    // chunk's header.
    std::ofstream(dir.path() / "cut.png", std::ios::binary)
        << png(4, 4, std::vector<std::uint8_t>(64, 200)).substr(0, 40);
    struct Case {
        const char* file;
        const char* says;
    };
    for (const Case c :
         {Case{"missing.png", ": no such file"}, Case{"text.png", ": does not decode ("},
          Case{"huge.png", ": is 5000x1 (at most 4096 a side)"}, Case{"cut.png", ": does not decode ("}}) {
        std::string error;
        const auto file = dir.path() / c.file;
        EXPECT_FALSE(Picture::read(file, error)) << c.file;
        // rfind from position 0 is a starts-with test, which leaves the reason after the bracket
        // open.
        EXPECT_EQ(error.rfind(file.string() + c.says, 0), 0u) << error;
    }
}

} // namespace
} // namespace errands::testing
