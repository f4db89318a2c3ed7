#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace errands {

enum class LogLevel { Log, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// A value taken from input (a name, a path, a URL, a field) as messages quote it: in double quotes, and cut after
// 200 characters with its full length given, so a 50 MB string cannot flood the log.
std::string inQuotes(std::string_view value);
// 2400 -> "2,400".
std::string withThousands(unsigned long long n);

// The debug log. Every diagnostic of the engine and the game goes through here.
// Every line is one line: newlines and other control characters are escaped, bytes that are not UTF-8 are shown
// as \xNN, and a line longer than 2,000 characters is cut. Lines go to stderr (unless muted) and to every active
// Capture.
class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Silence stderr output (benchmarks, quiet tests). Captures still receive lines.
    static void setEchoToStderr(bool echo);

    static const char* levelName(LogLevel level);
    // The text as one printable line (what write() records).
    static std::string oneLine(std::string_view text);

    // Collects every line written while it lives; tests inspect it line by line.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<LogLine> lines() const;
        // Lines of one level, in order.
        std::vector<std::string> texts(LogLevel level) const;
        bool contains(LogLevel level, std::string_view text) const;
        // Number of lines of that level whose text equals `text` exactly.
        std::size_t count(LogLevel level, std::string_view text) const;
        void clear();

    private:
        friend class Log;
        mutable std::mutex mutex_;
        std::vector<LogLine> lines_;
    };
};

} // namespace errands
