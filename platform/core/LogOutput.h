#pragma once

#include "platform/core/Log.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace errands {

// Where the log's lines go. Every line goes to the log file (when one is open); warnings and errors also go to
// the console (stderr), and debug lines (Log::info) too when verbose. A line equal to the previous one is
// counted, not written again: "... repeated 2,400 times" follows when a different line comes, or at flush().
// (Log::Capture sees every line, repeated or not.)
class LogOutput {
public:
    // Debug lines on the console too (--verbose).
    static void setVerbose(bool verbose);
    // Appends to `file` (its folder created), moving it to "<file>.1" when it would grow past `rotateBytes`, so
    // the two together stay under twice that. False, with a warning, when it cannot be opened.
    static bool openFile(const std::filesystem::path& file, std::uintmax_t rotateBytes = 5u << 20);
    static void closeFile();
    // $XDG_STATE_HOME/family-errands/errands.log, else ~/.local/state/family-errands/errands.log; empty when
    // neither variable is set.
    static std::filesystem::path defaultFile();
    // Writes the count of a pending run of repeated lines and flushes the file.
    static void flush();

private:
    friend class Log;
    // One line from Log::write, already made printable; `console` is false while the console is muted.
    static void line(LogLevel level, std::string_view text, bool console);
};

} // namespace errands
