#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace errands::testing {

// A directory of its own for the running test, created on first use and removed with the object.
class TempDir {
public:
    TempDir() = default;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ec);
        }
    }

    const std::filesystem::path& path() {
        if (path_.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            path_ = std::filesystem::temp_directory_path() /
                    ("errands-" + std::string(info ? info->name() : "test") + "-" + std::to_string(::getpid()) + "-" +
                     std::to_string(std::random_device{}()));
            std::filesystem::create_directories(path_);
        }
        return path_;
    }

private:
    std::filesystem::path path_;
};

} // namespace errands::testing
