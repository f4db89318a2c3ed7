/*
 * Turns each message into a single printable line of bounded length, then passes it to LogOutput
 * and to the live captures. write() escapes the text with oneLine() before taking a lock, then
 * hands it out under the shared state's mutex, so output and captures receive lines in the same
 * order. Captures join and leave the shared list in their constructor and destructor and guard
 * their own lines with a second mutex, taken after the first. Length limits count characters, so a
 * cut never splits a UTF-8 sequence.
 */
#include "platform/core/Log.h"

#include "platform/core/LogOutput.h"

#include <algorithm>
#include <cstdio>

namespace errands {

namespace {

struct LogState {
    std::mutex mutex;
    bool echo = true;
    // Not owned: a Capture adds itself when constructed and removes itself when destroyed, so no
    // pointer here outlives its object.
    std::vector<Log::Capture*> captures;
};

LogState& state() {
    static LogState s;
    return s;
}

constexpr std::size_t kQuotedCharacters = 200;
// Counts characters of the input, not of the escaped output: 2,000 stray bytes become 8,000
// characters of \xNN.
constexpr std::size_t kLineCharacters = 2000;

// Length in bytes of the valid UTF-8 sequence at text[i], or 0 when the byte there does not begin one.
std::size_t utf8Sequence(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = at(i);
    if (b < 0x80) {
        return 1;
    }
    std::size_t n = 0;
    unsigned min = 0;
    unsigned code = 0;
    // The lead byte gives the length and the first bits; min is the smallest code point that needs
    // that length. So c0 af decodes to 0x2f, below 0x80, and is rejected as overlong.
    if ((b & 0xe0) == 0xc0) {
        n = 2, min = 0x80, code = b & 0x1fu;
    } else if ((b & 0xf0) == 0xe0) {
        n = 3, min = 0x800, code = b & 0x0fu;
    } else if ((b & 0xf8) == 0xf0) {
        n = 4, min = 0x10000, code = b & 0x07u;
    } else {
        return 0;
    }
    if (i + n > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((at(i + k) & 0xc0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (at(i + k) & 0x3fu);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8 either.
    if (code < min || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) {
        return 0;
    }
    return n;
}

// Characters as a reader counts them: a UTF-8 sequence or a stray byte is one.
std::size_t characterCount(std::string_view text, std::size_t& bytesOfFirst, std::size_t first) {
    std::size_t count = 0;
    // The offset where character number `first` (from 0) starts, or the whole size if the text
    // ends before it. In "né!" with first = 2 it is 3, as é takes two bytes.
    bytesOfFirst = text.size();
    for (std::size_t i = 0; i < text.size();) {
        if (count == first) {
            bytesOfFirst = i;
        }
        const std::size_t n = utf8Sequence(text, i);
        i += n == 0 ? 1 : n;
        ++count;
    }
    return count;
}

void appendHex(std::string& out, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xf];
}

// The code point of a valid sequence of two or three bytes at text[i] that a terminal or viewer treats as a
// control: C1 (U+0080 to U+009F, "next line" and CSI among them) and the line and paragraph separators. Else 0.
unsigned controlCodePoint(std::string_view text, std::size_t i, std::size_t n) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    if (n == 2 && at(0) == 0xc2 && at(1) <= 0x9f) {
        return at(1);
    }
    if (n == 3 && at(0) == 0xe2 && at(1) == 0x80 && (at(2) == 0xa8 || at(2) == 0xa9)) {
        return 0x2000u | (at(2) - 0x80u);
    }
    return 0;
}

void appendCodePoint(std::string& out, unsigned code) {
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += digits[(code >> shift) & 0xf];
    }
}

} // namespace

std::string withThousands(unsigned long long n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: in 2400 that is at i = 1, giving 2,400.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

std::string inQuotes(std::string_view value) {
    std::size_t cut = 0;
    const std::size_t characters = characterCount(value, cut, kQuotedCharacters);
    // Appended piece by piece: `"\"" + std::string(...)` makes g++ 12's -Wrestrict warn about its own inlined copy.
    std::string out;
    out.reserve(std::min(value.size(), cut) + 64);
    out += '"';
    if (characters <= kQuotedCharacters) {
        out.append(value);
        out += '"';
        return out;
    }
    out.append(value.substr(0, cut));
    out += "\"... (cut at ";
    out += std::to_string(kQuotedCharacters);
    out += " of ";
    out += withThousands(characters);
    out += " characters)";
    return out;
}

std::string Log::oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t characters = 0;
    std::size_t i = 0;
    for (; i < text.size() && characters < kLineCharacters; ++characters) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8Sequence(text, i);
        // Tested first because the last two branches advance by n: a zero there would loop without
        // moving on.
        if (n == 0) {
            appendHex(out, byte);
            ++i;
        } else if (byte == '\n') {
            out += "\\n";
            ++i;
        } else if (byte == '\r') {
            out += "\\r";
            ++i;
        } else if (byte == '\t') {
            out += "\\t";
            ++i;
        } else if (byte < 0x20 || byte == 0x7f) {
            appendHex(out, byte);
            ++i;
        } else if (const unsigned code = controlCodePoint(text, i, n); code != 0) {
            appendCodePoint(out, code);
            i += n;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    // True only when the limit stopped the loop, so exactly 2,000 characters pass uncut. The rest
    // is counted without being escaped: 2,500 characters give 2,000 + 500, "cut at 2,000 of
    // 2,500".
    if (i < text.size()) {
        std::size_t ignored = 0;
        out += "... (line cut at " + withThousands(kLineCharacters) + " of " +
               withThousands(characters + characterCount(text.substr(i), ignored, 0)) + " characters)";
    }
    return out;
}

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

void Log::write(LogLevel level, std::string_view raw) {
    const std::string line = oneLine(raw);
    const std::string_view text = line;
    auto& s = state();
    // Held to the end of the function and not recursive, so nothing called below may log: it would
    // wait for this same lock for ever.
    std::lock_guard lock(s.mutex);
    LogOutput::line(level, text, s.echo);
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
    // Taking the lock waits for a write() in progress, which may still be appending to this
    // capture.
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

// Matches whole lines, not parts of them, and against the escaped text: a message with a newline
// is found by a backslash and an n. It takes no lock itself because count() does, and the mutex
// cannot be locked twice.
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
