#include "platform/core/LogOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>

namespace errands {

namespace {

enum class OpenError { None, NotRegular, Failed };

// Opens `path` for appending (or anew) only when it is a regular file. A FIFO, a device or a folder is no log
// file, and opening a FIFO nobody reads would wait for ever: the path is looked at first, opened without
// waiting, and looked at again in case it changed in between.
std::FILE* openRegular(const std::filesystem::path& path, bool append, OpenError& error, struct stat& info) {
    error = OpenError::None;
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = OpenError::NotRegular;
        return nullptr;
    }
    const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        error = OpenError::Failed;
        return nullptr;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = OpenError::NotRegular;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, append ? "a" : "w");
    if (!f) {
        ::close(fd);
        error = OpenError::Failed;
    }
    return f;
}

struct Output {
    std::mutex mutex;
    bool verbose = false;

    std::FILE* file = nullptr;
    std::filesystem::path path;
    std::uintmax_t bytes = 0;
    std::uintmax_t rotateBytes = 0;

    // The lines last written, oldest first, each with whether it reached the console; a run of lines that comes
    // round again and again (one line every frame, or two components taking turns each frame) is counted instead.
    struct Written {
        LogLevel level;
        std::string text;
        bool onConsole;
        bool operator==(const Written& o) const { return level == o.level && text == o.text; }
    };
    static constexpr std::size_t kLongestRun = 4;
    std::deque<Written> recent;     // at most 2 * kLongestRun
    std::size_t period = 0;         // the length of the run being counted; 0 while none is
    std::size_t next = 0;           // which of its lines is due next
    unsigned long long repeats = 0; // lines counted in it

    ~Output() {
        writeRepeats();
        if (file) {
            std::fclose(file);
        }
    }

    void rotateIfDue(std::size_t adding) {
        if (!file || rotateBytes == 0 || bytes + adding <= rotateBytes) {
            return;
        }
        std::fclose(file);
        std::error_code ec;
        std::filesystem::path older = path;
        older += ".1";
        std::filesystem::rename(path, older, ec);
        OpenError error = OpenError::None;
        struct stat info {};
        file = openRegular(path, !ec, error, info);
        bytes = 0;
    }

    void emit(LogLevel level, std::string_view text, bool console) {
        const char* name = Log::levelName(level);
        if (console) {
            std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(text.size()), text.data());
        }
        if (!file) {
            return;
        }
        const std::string stamp = LogOutput::timestamp(std::chrono::system_clock::now());
        const std::size_t size = stamp.size() + text.size() + std::char_traits<char>::length(name) + 5;
        rotateIfDue(size);
        if (file) {
            std::fprintf(file, "%s [%s] %.*s\n", stamp.c_str(), name, static_cast<int>(text.size()), text.data());
            bytes += size;
        }
    }

    // The run's lines are the last `period` of `recent`.
    const Written& runLine(std::size_t i) const { return recent[recent.size() - period + i]; }

    void writeRepeats() {
        if (repeats == 0) {
            period = 0;
            return;
        }
        const Written& first = runLine(0);
        bool console = false;
        for (std::size_t i = 0; i < period; ++i) {
            console = console || runLine(i).onConsole;
        }
        std::string text;
        if (period == 1) {
            text = "... repeated " + withThousands(repeats) + (repeats == 1 ? " time" : " times");
        } else {
            text = "... the last " + std::to_string(period) + " lines repeated in turn, " + withThousands(repeats) +
                   (repeats == 1 ? " line" : " lines") + " in all";
        }
        emit(first.level, text, console);
        repeats = 0;
        period = 0;
    }

    // Whether the line continues the run being counted (and counts it).
    bool counted(const Written& line) {
        if (period == 0 || !(runLine(next) == line)) {
            return false;
        }
        ++repeats;
        next = (next + 1) % period;
        return true;
    }

    void remember(Written line) {
        recent.push_back(std::move(line));
        if (recent.size() > 2 * kLongestRun) {
            recent.pop_front();
        }
        // A line equal to the one before starts a run at once; a longer run only once it has come round twice, so
        // that an ordinary back and forth ("enter", "leave", "enter") is still written line by line.
        for (std::size_t p = 2; p <= kLongestRun && 2 * p <= recent.size(); ++p) {
            if (std::equal(recent.end() - static_cast<std::ptrdiff_t>(p), recent.end(),
                           recent.end() - static_cast<std::ptrdiff_t>(2 * p))) {
                period = p;
                next = 0;
                return;
            }
        }
    }
};

Output& output() {
    static Output o;
    return o;
}

} // namespace

void LogOutput::line(LogLevel level, std::string_view text, bool console) {
    auto& o = output();
    std::lock_guard lock(o.mutex);
    const bool onConsole = console && (o.verbose || level != LogLevel::Log);
    Output::Written line{level, std::string(text), onConsole};
    if (o.counted(line)) {
        return;
    }
    o.writeRepeats();
    if (!o.recent.empty() && o.recent.back() == line) {
        o.period = 1;
        o.next = 0;
        o.repeats = 1;
        return;
    }
    o.emit(level, text, onConsole);
    o.remember(std::move(line));
}

void LogOutput::setVerbose(bool verbose) {
    auto& o = output();
    std::lock_guard lock(o.mutex);
    o.verbose = verbose;
}

bool LogOutput::openFile(const std::filesystem::path& file, std::uintmax_t rotateBytes) {
    closeFile();
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    OpenError error = OpenError::None;
    struct stat info {};
    std::FILE* f = openRegular(file, true, error, info);
    if (!f) {
        Log::warning(error == OpenError::NotRegular
                         ? "the log file " + inQuotes(file.string()) +
                               " is not a regular file; debug lines are not kept"
                         : "cannot write the log file " + inQuotes(file.string()) + "; debug lines are not kept");
        return false;
    }
    auto& o = output();
    std::lock_guard lock(o.mutex);
    o.file = f;
    o.path = file;
    o.bytes = static_cast<std::uintmax_t>(info.st_size);
    o.rotateBytes = rotateBytes;
    return true;
}

void LogOutput::closeFile() {
    auto& o = output();
    std::lock_guard lock(o.mutex);
    o.writeRepeats();
    o.recent.clear();
    if (o.file) {
        std::fclose(o.file);
        o.file = nullptr;
    }
}

std::string LogOutput::timestamp(std::chrono::system_clock::time_point when) {
    const auto since = when.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

std::filesystem::path LogOutput::defaultFile() {
    std::filesystem::path base;
    // A relative XDG folder is to be ignored (it would put the log in whatever folder the game was started from).
    if (const char* state = std::getenv("XDG_STATE_HOME");
        state && *state && std::filesystem::path(state).is_absolute()) {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "state";
    } else {
        return {};
    }
    return base / "family-errands" / "errands.log";
}

void LogOutput::flush() {
    auto& o = output();
    std::lock_guard lock(o.mutex);
    o.writeRepeats();
    // The next line starts a new run even if it equals the last.
    o.recent.clear();
    if (o.file) {
        std::fflush(o.file);
    }
}

} // namespace errands
