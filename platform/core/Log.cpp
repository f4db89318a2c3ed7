#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace errands {

namespace {

struct LogState {
    std::mutex mutex;
    bool echo = true;
    std::vector<Log::Capture*> captures;
};

LogState& state() {
    static LogState s;
    return s;
}

} // namespace

const char* Log::levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Log:
        return "log";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::info(std::string_view text) {
    write(LogLevel::Log, text);
}
void Log::warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
    }
    for (auto* capture : s.captures) {
        std::lock_guard captureLock(capture->mutex_);
        capture->lines_.push_back({level, std::string(text)});
    }
}

void Log::setEchoToStderr(bool echo) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

Log::Capture::Capture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

Log::Capture::~Capture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

std::vector<LogLine> Log::Capture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> Log::Capture::texts(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& line : lines_) {
        if (line.level == level) {
            out.push_back(line.text);
        }
    }
    return out;
}

bool Log::Capture::contains(LogLevel level, std::string_view text) const {
    return count(level, text) > 0;
}

std::size_t Log::Capture::count(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.level == level && line.text == text; }));
}

void Log::Capture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace errands
