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

// The debug log. Every diagnostic of the engine and the game goes through here.
// Lines go to stderr (unless muted) and to every active Capture.
class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Silence stderr output (benchmarks, quiet tests). Captures still receive lines.
    static void setEchoToStderr(bool echo);

    static const char* levelName(LogLevel level);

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
