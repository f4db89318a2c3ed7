/*
 * Runs another program through the shell and hands back its exit code and captured output.
 * runProcess joins quoted pieces into one command line, blocks in std::system until it ends, then
 * reads the two capture files from the home folder and deletes them. Their names are fixed, so two
 * runs must not share a home at the same time.
 */
#pragma once

#include "support/TempDir.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace errands::testing {

// Runs a program as a player would from a shell: without a display, with HOME and the XDG folders inside `home`
// (so nothing reaches the user's own), plus `env` ("NAME=value"). Its stdout and stderr are kept.
struct ProcessResult {
    int code = -1;
    std::string out;
    std::string err;

    // The stderr's lines.
    std::vector<std::string> errLines() const {
        std::vector<std::string> lines;
        std::stringstream in(err);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

// Single quotes stop the shell expanding anything. A quote inside closes the string, adds an
// escaped quote and reopens it: it's becomes 'it'\''s'.
inline std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

inline std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline ProcessResult runProcess(const std::filesystem::path& home, const std::string& program,
                                const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    // `home` must be an absolute path, because the shell opens these files after the cd.
    const auto out = home / "stdout.txt";
    const auto err = home / "stderr.txt";
    std::string command = "cd " + shellQuoted(home.string()) +
                          " && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME" +
                          " -u XDG_DATA_HOME -u XDG_STATE_HOME HOME=" + shellQuoted(home.string());
    // These follow HOME, so an entry that sets HOME again wins.
    for (const auto& e : env) {
        command += " " + shellQuoted(e);
    }
    command += " " + shellQuoted(program);
    for (const auto& a : args) {
        command += " " + shellQuoted(a);
    }
    command += " > " + shellQuoted(out.string()) + " 2> " + shellQuoted(err.string()) + " < /dev/null";
    const int status = std::system(command.c_str());
    ProcessResult r;
    // The status is the shell's own: a program killed by a signal usually shows up as 128 plus the
    // signal number, not -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = fileText(out);
    r.err = fileText(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

// Every regular file under `dir`, relative to it.
inline std::vector<std::string> filesUnder(const std::filesystem::path& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file()) {
            files.push_back(std::filesystem::relative(it->path(), dir).string());
        }
    }
    return files;
}

} // namespace errands::testing
