// Writes the game's icon as the desktop wants it: OUT/hicolor/NxN/apps/family-errands.png for each size from 16 to
// 512, and OUT/hicolor/scalable/apps/family-errands.svg (the build runs it; the install copies OUT).
#include "app/Icon.h"

#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: errands-icon OUT_DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out = fs::path(argv[1]) / "hicolor";
    std::error_code ec;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const fs::path dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        fs::create_directories(dir, ec);
        const auto pixels = errands::Icon::rgba(size);
        const fs::path file = dir / "family-errands.png";
        if (!stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
            std::fprintf(stderr, "errands-icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    fs::create_directories(out / "scalable" / "apps", ec);
    std::ofstream svg(out / "scalable" / "apps" / "family-errands.svg");
    svg << errands::Icon::svg();
    return svg ? 0 : 1;
}
