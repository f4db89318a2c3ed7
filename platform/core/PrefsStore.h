#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace errands {

// The player's preferences: a small persistent key/value store where a key holds either an int or a string.
//
// Backed by one SQLite file (WAL, synchronous=FULL). Every write is committed to disk before the setter returns,
// so a crash or a kill never loses an acknowledged write. Reads come from an in-memory cache filled at open.
//
// Never throws and never fails hard: a corrupt file, or a sound database that is not the store's schema, is moved
// aside and replaced by a fresh store (one error line). A file the game cannot write (a read-only file or
// directory) is read, and this run's writes are kept in memory (one error line). An unusable location (not a
// directory, no file to read...) is reported with Log::error and the store then runs from memory for this run.
// Either way isPersistent() is then false. A failed write is logged and the value stays in the cache.
//
// Not thread-safe: use one store from one thread (the game's main thread).
class PrefsStore {
public:
    // Opens the store at `file`, creating it and its parent directories when missing.
    explicit PrefsStore(std::filesystem::path file);
    // A store that persists nothing (tests, fallback).
    static PrefsStore inMemory();
    // $XDG_DATA_HOME/family-errands/prefs.sqlite, else ~/.local/share/family-errands/prefs.sqlite.
    // Empty when neither XDG_DATA_HOME nor a home directory is known.
    static std::filesystem::path defaultPath();

    PrefsStore(PrefsStore&& other) noexcept;
    PrefsStore& operator=(PrefsStore&& other) noexcept;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;
    ~PrefsStore();

    // Unset, or holding a string: 0.
    std::int32_t getInt(std::string_view key) const;
    void setInt(std::string_view key, std::int32_t value);
    // Stores the higher of `value` and the int the file holds now (also one another copy of the game wrote since
    // this store was opened), read and written in one transaction; returns what is kept. A string there is
    // replaced. For values that only ever go up, so that two copies of the game never take each other's back.
    std::int32_t raiseInt(std::string_view key, std::int32_t value);
    // Unset, or holding an int: "".
    std::string getString(std::string_view key) const;
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;

    // False when running from memory (an in-memory store, or the file could not be used).
    bool isPersistent() const;
    // The path given at construction (empty for an in-memory store).
    const std::filesystem::path& file() const;

private:
    struct Impl;
    PrefsStore();

    std::filesystem::path file_;
    std::unique_ptr<Impl> impl_;
};

} // namespace errands
