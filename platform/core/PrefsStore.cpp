#include "platform/core/PrefsStore.h"

#include "platform/core/Log.h"
#include "platform/core/StoreSync.h"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace errands {

namespace fs = std::filesystem;

namespace {

using Value = StoreValue;

// Corrupt means the content is damaged or not the game's, so the constructor moves the file aside.
// Unusable leads to a read-only try or to a store in memory.
enum class OpenStatus { Ok, Corrupt, Unusable };

struct OpenOutcome {
    OpenStatus status;
    std::string reason;
    // Another connection held the file in a way the busy timeout does not wait for (a snapshot gone stale while
    // the other copy set the new file up): opening again later may succeed.
    bool busy = false;
};

OpenOutcome ok() {
    return {OpenStatus::Ok, {}};
}

// How long a write waits for another connection (a second game instance) to release the file. Writes run on the
// main thread, so this bounds the stall of a frame; a write that times out is logged and kept in the cache.
constexpr int kBusyTimeoutMs = 250;
// How long opening waits: two copies started together both set the new file up, one after the other, each
// holding the lock through its syncs; a start can wait longer than a frame.
constexpr int kOpenBusyTimeoutMs = 5000;

// A file that is not a database, or a damaged one, is moved aside; any other failure only means "cannot use it".
bool meansCorrupt(int rc) {
    // Extended result codes keep the primary code in their low byte: 267, for one, is 256 + 11 and
    // so counts as SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

OpenOutcome failure(sqlite3* db, int rc) {
    std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // SQLite says "disk I/O error" when a file it needs (the -wal or -shm file) cannot grow on a full disk.
    if (db != nullptr && ((rc & 0xff) == SQLITE_FULL || sqlite3_system_errno(db) == ENOSPC)) {
        reason = "disk full";
    }
    const int primary = rc & 0xff;
    return {meansCorrupt(rc) ? OpenStatus::Corrupt : OpenStatus::Unusable, std::move(reason),
            primary == SQLITE_BUSY || primary == SQLITE_LOCKED};
}

// Owns one prepared statement and finalizes it on every way out of a function, so the many early
// returns leave nothing open on the connection.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    // Call it once per object: a second call would overwrite stmt_ without finalizing the first
    // statement.
    int prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    sqlite3_stmt* get() const { return stmt_; }
    sqlite3_stmt* release() { return std::exchange(stmt_, nullptr); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    // The text is asked for before its size, because sqlite3_column_text may convert the value and
    // the count has to be that of the converted text. Using the count also keeps text with a zero
    // byte inside whole; SQL NULL becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int bytes = sqlite3_column_bytes(stmt, column);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

// Runs `sql` to completion. The first column of the first row, if any, goes to `firstValue`.
int run(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    Statement stmt;
    int rc = stmt.prepare(db, sql);
    if (rc != SQLITE_OK) {
        return rc;
    }
    bool first = true;
    // The rows are stepped through to the end even when only the first is wanted, so an error on a
    // later row is still returned.
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (first && firstValue != nullptr) {
            *firstValue = columnText(stmt.get(), 0);
        }
        first = false;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// sqlite3_bind_text treats a null pointer as SQL NULL; an empty view may have one.
const char* textData(std::string_view text) {
    return text.empty() ? "" : text.data();
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

constexpr std::array<std::string_view, 2> kCompanions{"-wal", "-shm"};

// `aside` holds the new path on success; when it is empty, `error` says why. The main file may
// already have been renamed by then, if it was a companion that failed.
struct MoveAsideResult {
    std::optional<fs::path> aside;
    std::string error;
};

// Renames `file` (and its -wal/-shm companions) to `<file>.corrupt-<unix seconds>`.
MoveAsideResult moveAside(const fs::path& file) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const fs::path base = withSuffix(file, ".corrupt-" + std::to_string(seconds));
    fs::path aside = base;
    // rename replaces an existing file without asking, so reusing a name would cost an earlier
    // damaged store. Two moves within second 100 give .corrupt-100 and then .corrupt-100.1.
    for (int n = 1; pathExists(aside) || pathExists(withSuffix(aside, "-wal")); ++n) {
        std::string suffix = ".";
        suffix += std::to_string(n);
        aside = withSuffix(base, suffix);
    }

    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        return {std::nullopt, "cannot rename it to " + inQuotes(aside.string()) + ": " + ec.message()};
    }
    for (auto suffix : kCompanions) {
        const fs::path companion = withSuffix(file, suffix);
        if (!pathExists(companion)) {
            continue;
        }
        fs::rename(companion, withSuffix(aside, suffix), ec);
        if (ec) {
            // A stale companion must not be picked up by the fresh store.
            std::error_code removeError;
            fs::remove(companion, removeError);
            if (pathExists(companion)) {
                return {std::nullopt, "cannot move or remove " + inQuotes(companion.string()) + ": " + ec.message()};
            }
        }
    }
    return {aside, {}};
}

// A sound database holding anything but the game's one table (a name damaged by a flipped byte, another
// program's file) is no store of the game's: its data cannot be read, and writing into it would bury it.
OpenOutcome checkSchema(sqlite3* db) {
    // An empty schema passes as a new file. The backslash makes the underscore literal, as LIKE
    // would otherwise let it match any character; names starting with sqlite_ are reserved for
    // SQLite's own objects, so they do not count as foreign.
    Statement objects;
    int rc = objects.prepare(db, "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    if (rc != SQLITE_OK) {
        return failure(db, rc);
    }
    bool hasPrefs = false;
    std::string others;
    while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
        const std::string type = columnText(objects.get(), 0);
        const std::string name = columnText(objects.get(), 1);
        if (type == "table" && name == "prefs") {
            hasPrefs = true;
        } else {
            others += (others.empty() ? "" : ", ") + type + " \"" + name + "\"";
        }
    }
    if (rc != SQLITE_DONE) {
        return failure(db, rc);
    }
    if (!others.empty()) {
        return {OpenStatus::Corrupt, "not the game's schema: it holds " + others};
    }
    if (!hasPrefs) {
        return ok(); // a new file
    }
    Statement columns;
    if ((rc = columns.prepare(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid")) != SQLITE_OK) {
        return failure(db, rc);
    }
    std::string found;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        found += (found.empty() ? "" : ", ") + columnText(columns.get(), 0) +
                 (sqlite3_column_int(columns.get(), 1) > 0 ? " (key)" : "");
    }
    if (rc != SQLITE_DONE) {
        return failure(db, rc);
    }
    // Names, order and key flag are compared as one string: a table keyed on the other column
    // gives "key, value (key)" and is refused.
    if (found != "key (key), value") {
        return {OpenStatus::Corrupt, "not the game's schema: table \"prefs\" has the columns " + found};
    }
    return ok();
}

// The full check, not the quick one: the quick check passes rows stored out of their key's order and NULLs in a
// NOT NULL column, and either leaves the store unsound through the whole run. On the store's size (a few pages)
// the full check costs well under a millisecond.
OpenOutcome checkIntegrity(sqlite3* db) {
    std::string check;
    if (const int rc = run(db, "PRAGMA integrity_check", &check); rc != SQLITE_OK) {
        return failure(db, rc);
    }
    if (check != "ok") {
        return {OpenStatus::Corrupt, "integrity check: " + check};
    }
    return ok();
}

// The game's own statements fail to prepare on a sound database only when its schema is not the game's.
OpenOutcome statementFailure(sqlite3* db, int rc) {
    if ((rc & 0xff) == SQLITE_ERROR) {
        return {OpenStatus::Corrupt, std::string("not the game's schema: ") + sqlite3_errmsg(db)};
    }
    return failure(db, rc);
}

// "file:" URI of a path, so a name holding '?' or '#' stays a name.
std::string fileUri(const fs::path& file) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(file).string()) {
        // Each byte outside this set becomes % and two hex digits: '?' is 0x3F and is written %3F.
        // Slashes stay, as they separate folders in the URI too.
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xf];
        }
    }
    return uri;
}

} // namespace

struct PrefsStore::Impl {
    std::map<std::string, Value, std::less<>> cache;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* raise = nullptr;
    bool writesFailing = false;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() { close(); }

    void close() {
        sqlite3_finalize(std::exchange(upsert, nullptr));
        sqlite3_finalize(std::exchange(raise, nullptr));
        sqlite3_close_v2(std::exchange(db, nullptr));
    }

    // Back to an empty in-memory store.
    void reset() {
        close();
        cache.clear();
        writesFailing = false;
    }

    OpenOutcome open(const fs::path& file);
    // Fills the cache from a file the game cannot write, then lets it go: writes stay in the cache.
    OpenOutcome readOnly(const fs::path& file);
    OpenOutcome load();
    // Runs `statement` (the upsert or the raise) for key and value; what the store holds afterwards, or nothing
    // when it could not be written.
    // `keep` false: a value the browser already keeps (see takeKept).
    std::optional<Value> write(const fs::path& file, sqlite3_stmt* statement, std::string_view key, const Value& value,
                               bool keep = true);

    // What the browser kept key by key (every tab's writes) goes over what the file held.
    void takeKept(const fs::path& file) {
        for (auto& [key, value] : takeKeptStoreValues()) {
            write(file, upsert, key, value, false);
            remember(key, std::move(value));
        }
    }

    template <typename T> void remember(std::string_view key, T&& value) {
        if (auto it = cache.find(key); it != cache.end()) {
            it->second = std::forward<T>(value);
        } else {
            cache.emplace(std::string(key), std::forward<T>(value));
        }
    }
};

OpenOutcome PrefsStore::Impl::open(const fs::path& file) {
    if (file.empty()) {
        return {OpenStatus::Unusable, "no path given"};
    }
    std::error_code ec;
    if (const fs::path parent = file.parent_path(); !parent.empty()) {
        fs::create_directories(parent, ec);
        std::error_code statError;
        if (!fs::is_directory(parent, statError)) {
            return {OpenStatus::Unusable, "cannot create the directory \"" + parent.string() +
                                              "\": " + (ec ? ec.message() : std::string("not a directory"))};
        }
    }
    if (const auto status = fs::status(file, ec); fs::exists(status) && !fs::is_regular_file(status)) {
        return {OpenStatus::Unusable, "not a regular file"};
    }

    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return failure(db, rc);
    }
    sqlite3_extended_result_codes(db, 1);
    // Until the file is known to be sound, closing must not checkpoint: a damaged store is moved aside as it was.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1) {
        return {OpenStatus::Unusable, "the file is read-only"};
    }
    sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);

    if (auto checked = checkIntegrity(db); checked.status != OpenStatus::Ok) {
        return checked;
    }
    if (auto schema = checkSchema(db); schema.status != OpenStatus::Ok) {
        return schema;
    }
    std::string mode;
    if ((rc = run(db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) {
        return failure(db, rc);
    }
    if (mode != "wal") {
        Log::warning("PrefsStore: " + inQuotes(file.string()) + " stays in journal mode " + inQuotes(mode) +
                     " (WAL refused)");
    }
    if ((rc = run(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) {
        return failure(db, rc);
    }
    // `value` has no declared type, so an integer stays an integer and a text stays a text.
    if ((rc = run(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                      "WITHOUT ROWID")) != SQLITE_OK) {
        return failure(db, rc);
    }
    if (auto loaded = load(); loaded.status != OpenStatus::Ok) {
        return loaded;
    }

    Statement stmt;
    rc = stmt.prepare(db, "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                          "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    if (rc != SQLITE_OK) {
        return statementFailure(db, rc);
    }
    upsert = stmt.release();
    // Keeps the higher of the stored and the given value in one statement: what another copy of the game wrote
    // since this one read the file is looked at inside the same write.
    rc = stmt.prepare(db, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
                          "CASE WHEN typeof(value) = 'integer' AND value > excluded.value THEN value "
                          "ELSE excluded.value END RETURNING value");
    if (rc != SQLITE_OK) {
        return statementFailure(db, rc);
    }
    raise = stmt.release();
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return ok();
}

OpenOutcome PrefsStore::Impl::readOnly(const fs::path& file) {
    // A WAL file without its -shm index cannot be opened read-only in a directory that cannot take one; then the
    // file is read as it stands (immutable), which is all it holds once the game closed cleanly.
    OpenOutcome outcome{OpenStatus::Unusable, "not opened"};
    for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
        close();
        cache.clear();
        const std::string uri = fileUri(file) + mode;
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            outcome = checkIntegrity(db);
        } else {
            outcome = failure(db, rc);
        }
        if (outcome.status == OpenStatus::Unusable) {
            continue;
        }
        if (outcome.status == OpenStatus::Ok && (outcome = checkSchema(db)).status == OpenStatus::Ok) {
            outcome = load();
        }
        break;
    }
    close();
    if (outcome.status != OpenStatus::Ok) {
        cache.clear();
    }
    return outcome;
}

OpenOutcome PrefsStore::Impl::load() {
    Statement stmt;
    int rc = stmt.prepare(db, "SELECT key, value FROM prefs");
    if (rc != SQLITE_OK) {
        return statementFailure(db, rc);
    }
    std::size_t skipped = 0;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::string key = columnText(stmt.get(), 0);
        switch (sqlite3_column_type(stmt.get(), 1)) {
        case SQLITE_INTEGER: {
            constexpr auto lo = std::numeric_limits<std::int32_t>::min();
            constexpr auto hi = std::numeric_limits<std::int32_t>::max();
            const sqlite3_int64 wide = sqlite3_column_int64(stmt.get(), 1);
            // Clamped rather than cut: 3000000000 becomes 2147483647, where a plain cast would
            // give -1294967296.
            cache.insert_or_assign(std::move(key), static_cast<std::int32_t>(wide < lo ? lo : wide > hi ? hi : wide));
            break;
        }
        case SQLITE_TEXT:
            cache.insert_or_assign(std::move(key), columnText(stmt.get(), 1));
            break;
        default:
            ++skipped;
            break;
        }
    }
    if (rc != SQLITE_DONE) {
        // A read that stops midway must not leave part of the entries looking like the whole
        // store.
        cache.clear();
        return failure(db, rc);
    }
    if (skipped > 0) {
        Log::warning("PrefsStore: ignored " + std::to_string(skipped) + " entries that are neither int nor string");
    }
    return ok();
}

std::optional<Value> PrefsStore::Impl::write(const fs::path& file, sqlite3_stmt* statement, std::string_view key,
                                             const Value& value, bool keep) {
    if (statement == nullptr) {
        return std::nullopt;
    }
    int rc = SQLITE_TOOBIG;
    if (key.size() <= static_cast<std::size_t>(INT_MAX)) {
        rc = sqlite3_bind_text(statement, 1, textData(key), static_cast<int>(key.size()), SQLITE_STATIC);
    }
    if (rc == SQLITE_OK) {
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            rc = sqlite3_bind_int(statement, 2, *number);
        } else if (const auto& text = std::get<std::string>(value); text.size() <= static_cast<std::size_t>(INT_MAX)) {
            rc = sqlite3_bind_text(statement, 2, textData(text), static_cast<int>(text.size()), SQLITE_STATIC);
        } else {
            rc = SQLITE_TOOBIG;
        }
    }
    std::optional<Value> stored;
    if (rc == SQLITE_OK) {
        // A statement with RETURNING gives the value it kept as a row, then finishes.
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            if (sqlite3_column_type(statement, 0) == SQLITE_INTEGER) {
                stored = static_cast<std::int32_t>(sqlite3_column_int(statement, 0));
            }
        }
    }
    std::string reason;
    if (rc != SQLITE_DONE) {
        reason = rc == SQLITE_TOOBIG ? sqlite3_errstr(rc) : sqlite3_errmsg(db);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);

    if (rc == SQLITE_DONE) {
        if (keep) {
            keepStoreValue(key, stored ? *stored : value, statement == raise);
        }
        if (writesFailing) {
            writesFailing = false;
            Log::info("PrefsStore: saving to " + inQuotes(file.string()) + " works again");
        }
        return stored ? stored : std::optional<Value>(value);
    }
    // One line per run of failures, not one per write.
    if (!writesFailing) {
        writesFailing = true;
        Log::error("PrefsStore: could not save " + inQuotes(key) + " to " + inQuotes(file.string()) + " (" + reason +
                   "); the value is kept for this run");
    }
    return std::nullopt;
}

PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {}

PrefsStore::PrefsStore(fs::path file) : file_(std::move(file)), impl_(std::make_unique<Impl>()) {
    try {
        OpenOutcome outcome = impl_->open(file_);
        // Two copies started together: SQLite gives up at once in some of the steps of setting a new file up
        // (without waiting out the busy timeout), so the whole opening is tried again, for a bounded time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenBusyTimeoutMs);
        while (outcome.busy && std::chrono::steady_clock::now() < deadline) {
            impl_->reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            outcome = impl_->open(file_);
        }
        if (outcome.status == OpenStatus::Corrupt) {
            impl_->reset();
            MoveAsideResult moved = moveAside(file_);
            if (!moved.aside) {
                outcome = {OpenStatus::Unusable, "damaged (" + outcome.reason + ") and " + moved.error};
            } else {
                Log::error("PrefsStore: " + inQuotes(file_.string()) + " is not a valid preferences database (" +
                           outcome.reason + "); moved it aside to \"" + moved.aside->string() +
                           "\" and starting a fresh store");
                outcome = impl_->open(file_);
            }
        }
        if (outcome.status == OpenStatus::Unusable && isRegularFile(file_)) {
            // Somewhere the game cannot write (a read-only directory or file): the player's progress is still
            // shown, and this run's changes live in memory.
            impl_->reset();
            if (const OpenOutcome read = impl_->readOnly(file_); read.status == OpenStatus::Ok) {
                Log::error("PrefsStore: cannot write \"" + file_.string() + "\" (" + outcome.reason +
                           "); read the saved preferences from it, changes are kept for this run only");
                impl_->takeKept(file_);
                return;
            }
        }
        if (outcome.status != OpenStatus::Ok) {
            impl_->reset();
            Log::error("PrefsStore: cannot use " + inQuotes(file_.string()) + " (" + outcome.reason +
                       "); preferences will not be saved this run");
        }
    } catch (const std::exception& e) {
        impl_->reset();
        Log::error("PrefsStore: cannot use " + inQuotes(file_.string()) + " (" + e.what() +
                   "); preferences will not be saved this run");
    }
    impl_->takeKept(file_);
}

PrefsStore PrefsStore::inMemory() {
    return PrefsStore();
}

fs::path PrefsStore::defaultPath() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        // Declared outside the block because `home` points into it afterwards; the folder name in
        // `entry` lives in `buffer`, which is gone by then.
        std::string fromPasswd;
        if (home == nullptr || *home == '\0') {
            passwd entry{};
            passwd* found = nullptr;
            std::vector<char> buffer(16384);
            if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
                found->pw_dir != nullptr) {
                fromPasswd = found->pw_dir;
            }
            home = fromPasswd.c_str();
        }
        if (*home == '\0') {
            // Given an empty path, the constructor logs "no path given" and keeps the preferences
            // in memory.
            return {};
        }
        base = fs::path(home) / ".local" / "share";
    }
    return base / "family-errands" / "prefs.sqlite";
}

// A store that has been moved from has no Impl, which is why the getters and setters below test
// impl_ first: getters then give 0 or an empty string, setters do nothing.
PrefsStore::PrefsStore(PrefsStore&& other) noexcept = default;
PrefsStore& PrefsStore::operator=(PrefsStore&& other) noexcept = default;
PrefsStore::~PrefsStore() = default;

std::int32_t PrefsStore::getInt(std::string_view key) const {
    if (!impl_) {
        return 0;
    }
    const auto it = impl_->cache.find(key);
    // A missing key and a key that holds a string both give 0; hasKey() is true for the second.
    const auto* number = it != impl_->cache.end() ? std::get_if<std::int32_t>(&it->second) : nullptr;
    return number != nullptr ? *number : 0;
}

void PrefsStore::setInt(std::string_view key, std::int32_t value) {
    if (!impl_) {
        return;
    }
    impl_->write(file_, impl_->upsert, key, Value(value));
    impl_->remember(key, value);
}

std::int32_t PrefsStore::raiseInt(std::string_view key, std::int32_t value) {
    if (!impl_) {
        return value;
    }
    std::int32_t kept = value;
    if (const auto stored = impl_->write(file_, impl_->raise, key, Value(value))) {
        kept = std::get<std::int32_t>(*stored);
    } else if (const auto it = impl_->cache.find(key); it != impl_->cache.end()) {
        // Not written (running from memory, or the write failed): the higher of this run's values.
        if (const auto* cached = std::get_if<std::int32_t>(&it->second)) {
            kept = std::max(*cached, value);
        }
    }
    impl_->remember(key, kept);
    return kept;
}

std::string PrefsStore::getString(std::string_view key) const {
    if (!impl_) {
        return {};
    }
    const auto it = impl_->cache.find(key);
    const auto* text = it != impl_->cache.end() ? std::get_if<std::string>(&it->second) : nullptr;
    return text != nullptr ? *text : std::string();
}

void PrefsStore::setString(std::string_view key, std::string_view value) {
    if (!impl_) {
        return;
    }
    Value stored(std::in_place_type<std::string>, value);
    impl_->write(file_, impl_->upsert, key, stored);
    impl_->remember(key, std::move(std::get<std::string>(stored)));
}

bool PrefsStore::hasKey(std::string_view key) const {
    return impl_ && impl_->cache.find(key) != impl_->cache.end();
}

bool PrefsStore::isPersistent() const {
    // Says that the file is open for writing, not that the last write worked: a failed write
    // leaves db set.
    return impl_ && impl_->db != nullptr;
}

const fs::path& PrefsStore::file() const {
    return file_;
}

} // namespace errands
