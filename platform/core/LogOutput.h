#pragma once

#include "platform/core/Log.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace errands {

// Where the log's lines go. Every line goes to the log file (when one is open), after its time (UTC, to the
// millisecond: "2027-01-04T03:40:12.345Z [log] ..."); warnings and errors also go to
// the console (stderr), and debug lines (Log::info) too when verbose. A line equal to the previous one is
// counted, not written again: "... repeated 2,400 times" follows when a different line comes, or at flush(). So
// is a run of two to four lines that comes round again, once it has been written twice ("... the last 2 lines
// repeated in turn, 23,720 lines in all").
// (Log::Capture sees every line, repeated or not.)
class LogOutput {
public:
    // Debug lines on the console too (--verbose).
    static void setVerbose(bool verbose);
    // Appends to `file` (its folder created), moving it to "<file>.1" when it would grow past `rotateBytes`, so
    // the two together stay under twice that. False, with a warning, when it cannot be opened.
    static bool openFile(const std::filesystem::path& file, std::uintmax_t rotateBytes = 5u << 20);
    static void closeFile();
    // $XDG_STATE_HOME/family-errands/errands.log (when that is an absolute path), else
    // ~/.local/state/family-errands/errands.log; empty when neither is known.
    static std::filesystem::path defaultFile();
    // The time as the file's lines start: "2027-01-04T03:40:12.345Z".
    static std::string timestamp(std::chrono::system_clock::time_point when);
    // Writes the count of a pending run of repeated lines and flushes the file.
    static void flush();

private:
    friend class Log;
    // One line from Log::write, already made printable; `console` is false while the console is muted.
    static void line(LogLevel level, std::string_view text, bool console);
};

} // namespace errands
