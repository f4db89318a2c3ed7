#pragma once

// Helpers shared by the fuzz targets: the input as a file where a reader takes a path, and a quiet log.
#include "platform/core/Log.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace errands::fuzz {

// A folder of this process's own under the temp directory.
inline std::filesystem::path workFolder() {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("errands-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

// Writes the input to <work folder>/<relative> and returns the path.
inline std::filesystem::path asFile(const std::uint8_t* data, std::size_t size, const std::string& relative) {
    const auto file = workFolder() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

// Errors are the expected outcome of most inputs: keep them off the console, but still run every line through
// the log (its escaping and cutting are part of what is fuzzed).
inline void quietLog() {
    static const bool done = [] {
        Log::setEchoToStderr(false);
        return true;
    }();
    (void)done;
}

} // namespace errands::fuzz
