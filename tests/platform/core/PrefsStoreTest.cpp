/*
 * Checks that a PrefsStore keeps integers and strings exactly, through a reopen, a move, a locked
 * or full disk, missing permissions, a broken file and a SIGKILL. The fixture gives each test its
 * own temporary directory. A typical test prepares a file there, opens a store on it under a
 * Log::Capture, and then checks the values read, isPersistent(), the error lines and the files
 * left beside the database. Tests that need another process, a lost privilege or a sudden death
 * fork a child, which reports through its exit code or a pipe. A store is closed before its file
 * is copied or damaged, so the bytes are not changing underneath.
 */
#include "platform/core/PrefsStore.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace errands {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<std::int32_t, std::string>;

// The stream closes when the function returns, so the bytes are in the file before a caller opens
// a store on it.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string randomBytes(std::size_t size, std::uint32_t seed) {
    // A fixed seed gives the same bytes on each run, so a failing garbage case can be repeated.
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(rng() & 0xff);
    }
    return bytes;
}

// The parts must all occur in the same line, in any order; parts spread over two lines do not
// count. With no lines the result is false.
bool someLineHas(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
    for (const auto& line : lines) {
        bool all = true;
        for (const auto& part : parts) {
            all = all && line.find(part) != std::string::npos;
        }
        if (all) {
            return true;
        }
    }
    return false;
}

// Main files moved aside for `file` (not their -wal/-shm companions).
std::vector<fs::path> asideFiles(const fs::path& file) {
    std::vector<fs::path> found;
    // For "prefs.sqlite" the prefix is "prefs.sqlite.corrupt-", so the live file and its own -wal
    // are not counted.
    const std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with(prefix) && !companion) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Besides the value, this pins what a read as the other type gives: an int read as a string is "",
// and a string read as an int is 0. The string "8" therefore reads as 0 through getInt, not as 8.
void expectHolds(const PrefsStore& store, const std::map<std::string, Value>& expected) {
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE("key \"" + key + "\"");
        EXPECT_TRUE(store.hasKey(key));
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            EXPECT_EQ(store.getInt(key), *number);
            EXPECT_EQ(store.getString(key), "");
        } else {
            EXPECT_EQ(store.getInt(key), 0);
            EXPECT_EQ(store.getString(key), std::get<std::string>(value));
        }
    }
}

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and a random number keep parallel or repeated runs of the same test out
        // of each other's files.
        dir_ = fs::temp_directory_path() / ("errands-" + std::string(info->name()) + "-" + std::to_string(getpid()) +
                                            "-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload does not throw on a filesystem error, so leftovers that cannot
        // be deleted do not fail a test that has passed.
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
};

TEST_F(PrefsStoreTest, UnsetKeysReadAsDefaults) {
    const fs::path file = dir_ / "prefs.sqlite";
    PrefsStore onDisk(file);
    PrefsStore inMemory = PrefsStore::inMemory();
    EXPECT_TRUE(onDisk.isPersistent());
    EXPECT_EQ(onDisk.file(), file);
    EXPECT_FALSE(inMemory.isPersistent());
    EXPECT_TRUE(inMemory.file().empty());
    // Both kinds of store go through the same checks, so callers need not know which one they
    // hold.
    for (const PrefsStore* store : {&onDisk, &inMemory}) {
        EXPECT_FALSE(store->hasKey("missing"));
        EXPECT_EQ(store->getInt("missing"), 0);
        EXPECT_EQ(store->getString("missing"), "");
    }
}

TEST_F(PrefsStoreTest, WritesReadBackAndSurviveReopen) {
    struct Write {
        std::string key;
        Value value;
    };
    // The order matters, because later entries overwrite earlier ones, also with the other type.
    // Strings with an embedded NUL are given with their length, since building them from the bare
    // literal would stop at the NUL: "a\0b" would become "a".
    const std::vector<Write> writes{
        {"coins", 250},
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"zero", 0},
        {"empty", std::string()},
        {"name", std::string("Zoë 🚗")},
        {"nul", std::string("a\0b", 3)},
        {"long", std::string(100000, 'x')},
        {"coins", 300},                     // int over int
        {"name", std::string("Ada")},       // string over string
        {"toString", 7},                    // int, then string
        {"toString", std::string("seven")}, // ...
        {"toInt", std::string("8")},        // string, then int
        {"toInt", 8},                       // ...
        {"", std::string("empty key")},     // keys are arbitrary bytes
        {std::string("k\0ey", 4), 1},       // not the same key as "k"
        {"k", 2},                           //
        {"x'); DROP TABLE prefs;--", 3},    // keys are data, never SQL
        {"\"; DELETE FROM prefs; --", 4},   //
        {"?1", std::string("%s %n")},       //
        {"semi;colon", std::string("';")},  //
    };
    std::map<std::string, Value> expected;
    for (const auto& write : writes) {
        // The last write to a key wins, as the store should behave: "coins" ends as 300,
        // "toString" as the string "seven" and "toInt" as the number 8.
        expected.insert_or_assign(write.key, write.value);
    }
    const fs::path file = dir_ / "prefs.sqlite";
    {
        // The block closes the file store before the reopen below, so that one has to get its
        // values from disk and not from a live object.
        PrefsStore onDisk(file);
        PrefsStore inMemory = PrefsStore::inMemory();
        for (PrefsStore* store : {&onDisk, &inMemory}) {
            for (const auto& write : writes) {
                if (const auto* number = std::get_if<std::int32_t>(&write.value)) {
                    store->setInt(write.key, *number);
                } else {
                    store->setString(write.key, std::get<std::string>(write.value));
                }
            }
            expectHolds(*store, expected);
        }
    }
    PrefsStore reopened(file);
    EXPECT_TRUE(reopened.isPersistent());
    expectHolds(reopened, expected);
    EXPECT_FALSE(reopened.hasKey("missing"));
}

TEST_F(PrefsStoreTest, MoveKeepsTheOpenStore) {
    const fs::path file = dir_ / "prefs.sqlite";
    PrefsStore first(file);
    first.setInt("a", 1);
    // Each store in the chain writes one key after taking over from the one before, so a move that
    // lost the connection or the path would lose a key in the final check.
    PrefsStore second(std::move(first));
    second.setInt("b", 2);
    PrefsStore third = PrefsStore::inMemory();
    // Here the target already holds an open in-memory store, which the assignment has to replace;
    // the path and the persistence must come from the source.
    third = std::move(second);
    third.setString("c", "three");
    EXPECT_TRUE(third.isPersistent());
    EXPECT_EQ(third.file(), file);
    third = PrefsStore::inMemory(); // closes the file store
    expectHolds(PrefsStore(file), {{"a", 1}, {"b", 2}, {"c", std::string("three")}});
}

// Opens a store on a file we broke and checks it was moved aside whole and replaced by a working fresh store. With
// a reason, the open logs exactly one error, and it gives that reason.
void expectMovedAsideAndFresh(const fs::path& file, const std::string& brokenBytes, const std::string& walBytes,
                              const std::string& reason = {}) {
    writeFile(file, brokenBytes);
    // An empty walBytes means no -wal file is created, which differs from creating an empty one.
    if (!walBytes.empty()) {
        writeFile(fs::path(file.string() + "-wal"), walBytes);
    }
    // The capture has to exist before the store is opened, since the move aside is logged during
    // the open.
    Log::Capture capture;
    {
        PrefsStore store(file);
        EXPECT_TRUE(store.isPersistent());
        // The broken databases that still have a prefs table were built with a row "k0", so
        // finding it here would mean old content was carried into the fresh store.
        EXPECT_FALSE(store.hasKey("k0"));
        store.setInt("after", 42);
    }
    const auto aside = asideFiles(file);
    ASSERT_EQ(aside.size(), 1u);
    // The file must be kept byte for byte, so that whatever can still be recovered from it is not
    // lost.
    EXPECT_EQ(readFile(aside[0]), brokenBytes);
    if (!walBytes.empty()) {
        EXPECT_EQ(readFile(fs::path(aside[0].string() + "-wal")), walBytes);
    }
    // The closing quote after the path matters: without it the original path would also match as
    // the beginning of the aside path, "prefs.sqlite.corrupt-...", and a line naming just the new
    // place would pass.
    EXPECT_TRUE(someLineHas(capture.texts(LogLevel::Error), {file.string() + "\"", aside[0].string()}));
    if (!reason.empty()) {
        EXPECT_EQ(capture.texts(LogLevel::Error).size(), 1u)
            << ::testing::PrintToString(capture.texts(LogLevel::Error));
        EXPECT_TRUE(someLineHas(capture.texts(LogLevel::Error), {file.string() + "\"", reason}));
    }

    // The second open must log no error and move nothing: the replacement has to be a valid
    // database itself, or each start would throw the saved values away again.
    capture.clear();
    PrefsStore reopened(file);
    EXPECT_TRUE(reopened.isPersistent());
    EXPECT_EQ(reopened.getInt("after"), 42);
    EXPECT_TRUE(capture.texts(LogLevel::Error).empty());
    EXPECT_EQ(asideFiles(file).size(), 1u);
}

TEST_F(PrefsStoreTest, GarbageFileIsMovedAside) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string wal;
    };
    // The magic string is given with length 16 so that its final NUL is included; with 4080 random
    // bytes the file is 4096 long. It passes a look at the first bytes and fails only when more of
    // it is read.
    const std::vector<Case> cases{
        {"random bytes", randomBytes(4096, 1), {}},
        {"text", "volume=7\nname=Ada\n", {}},
        {"random bytes with a wal", randomBytes(5000, 2), randomBytes(4128, 3)},
        {"sqlite magic then garbage", std::string("SQLite format 3\0", 16) + randomBytes(4080, 4), {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // A directory per case keeps the count of aside files at one; in a shared directory the
        // second case would also find the first one's.
        const fs::path sub = dir_ / std::to_string(i);
        fs::create_directories(sub);
        expectMovedAsideAndFresh(sub / "prefs.sqlite", cases[i].bytes, cases[i].wal);
    }
}

TEST_F(PrefsStoreTest, DamagedDatabaseIsMovedAside) {
    const fs::path original = dir_ / "original.sqlite";
    {
        PrefsStore store(original);
        // 300 values of 100 bytes are 30000 bytes before keys and overhead, enough to spread the
        // table over several pages, so that damage can hit different parts of the file.
        for (int i = 0; i < 300; ++i) {
            store.setString("k" + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
        }
    }
    const std::string good = readFile(original);
    // The cuts below rely on this size: with more than 32768 bytes, half the file is still several
    // pages, and the second and last pages are different ones.
    ASSERT_GT(good.size(), 8u * 4096u);

    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string garbagePage = randomBytes(4096, 5);
    // The overwritten cases keep the file's length: the second page is bytes 4096 to 8191,
    // replaced by 4096 random bytes. The mid-page cut keeps 5096 bytes, one page and part of the
    // next. The header case replaces the first 100 bytes, which is the SQLite database header.
    const std::vector<Case> cases{
        {"truncated to half", good.substr(0, good.size() / 2)},
        {"truncated mid-page", good.substr(0, 4096 + 1000)},
        {"second page overwritten", good.substr(0, 4096) + garbagePage + good.substr(8192)},
        {"last page overwritten", good.substr(0, good.size() - 4096) + garbagePage},
        {"header overwritten", randomBytes(100, 6) + good.substr(100)},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const fs::path sub = dir_ / std::to_string(i);
        fs::create_directories(sub);
        expectMovedAsideAndFresh(sub / "prefs.sqlite", cases[i].bytes, {});
    }
}

// The bytes of a database built by `sql` (one file: no WAL).
std::string databaseBytes(const fs::path& scratch, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // sqlite3_exec allocates the message when it fails, and the caller frees it; when there was no
    // error the pointer is null and this does nothing.
    sqlite3_free(error);
    // Closing comes before reading, so the file is complete when its bytes are taken.
    sqlite3_close(db);
    std::string bytes = readFile(scratch);
    // Callers use the same scratch path several times in a row; a file left behind would make the
    // next CREATE TABLE run in the old database.
    fs::remove(scratch);
    return bytes;
}

std::string integrityOf(const std::string& bytes, const fs::path& scratch, const char* check = "integrity_check") {
    writeFile(scratch, bytes);
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    std::string result;
    const std::string pragma = std::string("PRAGMA ") + check;
    sqlite3_exec(
        db, pragma.c_str(),
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &result, nullptr);
    sqlite3_close(db);
    fs::remove(scratch);
    return result;
}

TEST_F(PrefsStoreTest, SoundDatabaseThatIsNotTheGamesSchemaIsMovedAside) {
    const fs::path original = dir_ / "original.sqlite";
    {
        PrefsStore store(original);
        store.setInt("k0", 4);
    }
    // One flipped byte in the schema's text renames the column "value": still a sound database.
    std::string flipped = readFile(original);
    // The search finds the column definition inside the stored CREATE TABLE text. Offset 4 is the
    // "e" of "value", so the name becomes "valuf" while the length, and with it the layout around
    // it, stays the same.
    const std::size_t at = flipped.find("value NOT NULL");
    ASSERT_NE(at, std::string::npos);
    flipped[at + 4] = 'f';
    // This proves that the case tests the schema comparison: if the file were also damaged, the
    // store could reject it for that and the test would still see it moved aside.
    ASSERT_EQ(integrityOf(flipped, dir_ / "scratch"), "ok");

    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    // In the expected reasons a column that belongs to the primary key is followed by "(key)".
    // That mark is what tells the table with a plain key column from the right one, as their
    // column names are the same.
    const std::vector<Case> cases{
        {"a flipped byte renamed the column value", flipped, "table \"prefs\" has the columns key (key), valuf"},
        {"another program's database",
         databaseBytes(dir_ / "scratch", "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
                                         "INSERT INTO notes (body) VALUES ('k0');"),
         "it holds table \"notes\""},
        {"a column more",
         databaseBytes(dir_ / "scratch", "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, at) "
                                         "WITHOUT ROWID; INSERT INTO prefs VALUES ('k0', 4, 1);"),
         "table \"prefs\" has the columns key (key), value, at"},
        {"the key is not the key",
         databaseBytes(dir_ / "scratch", "CREATE TABLE prefs (key TEXT NOT NULL, value NOT NULL);"
                                         "INSERT INTO prefs VALUES ('k0', 4);"),
         "table \"prefs\" has the columns key, value"},
        {"the game's table beside another",
         databaseBytes(dir_ / "scratch", "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                                         "WITHOUT ROWID; INSERT INTO prefs VALUES ('k0', 4); CREATE TABLE more (x);"),
         "it holds table \"more\""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const fs::path sub = dir_ / std::to_string(i);
        fs::create_directories(sub);
        expectMovedAsideAndFresh(sub / "prefs.sqlite", cases[i].bytes, {}, "not the game's schema: " + cases[i].reason);
    }
}

// Damage the quick check does not look for (rows out of their key's order), and a NULL where the schema forbids
// one: both are moved aside.
TEST_F(PrefsStoreTest, DamageOnlyTheFullCheckFindsIsMovedAside) {
    // Replaces only the stored text of the table's definition and leaves the rows as they were
    // written. The next connection then reads old rows under new rules, a mismatch that ordinary
    // inserts could not create.
    const std::string schema =
        "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = 'CREATE TABLE prefs (key TEXT PRIMARY KEY NOT "
        "NULL, value NOT NULL) WITHOUT ROWID' WHERE name = 'prefs';";
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
        bool quickCheckMisses;
    };
    // Under NOCASE the rows are stored as 'a', 'B'. The rewritten schema compares bytes, where 'B'
    // (66) sorts before 'a' (97), so the stored order is wrong. In the second case the table
    // accepted a NULL before its text said NOT NULL.
    const std::vector<Case> cases{
        {"keys stored in another order",
         databaseBytes(dir_ / "scratch", ("CREATE TABLE prefs (key TEXT PRIMARY KEY COLLATE NOCASE NOT NULL, value "
                                          "NOT NULL) WITHOUT ROWID; INSERT INTO prefs VALUES ('a', 1), ('B', 2);" +
                                          schema)
                                             .c_str()),
         "row not in PRIMARY KEY order for prefs", true},
        {"a NULL value",
         databaseBytes(dir_ / "scratch", ("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; "
                                          "INSERT INTO prefs VALUES ('Activity', 4), ('UnlockedLevel', NULL);" +
                                          schema)
                                             .c_str()),
         "NULL value in prefs.value", false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (cases[i].quickCheckMisses) {
            // Confirms that the quick check really passes this file; otherwise the case would not
            // show that the store looks further than that.
            ASSERT_EQ(integrityOf(cases[i].bytes, dir_ / "scratch", "quick_check"), "ok");
        }
        ASSERT_NE(integrityOf(cases[i].bytes, dir_ / "scratch"), "ok");
        const fs::path sub = dir_ / std::to_string(i);
        fs::create_directories(sub);
        expectMovedAsideAndFresh(sub / "prefs.sqlite", cases[i].bytes, {}, cases[i].reason);
    }
}

// A new store on a disk with no room left: the error line says the disk is full, not only "disk I/O error".
// The full disk is a small tmpfs of the test's own, mounted in a mount namespace of a child (so only as root).
TEST_F(PrefsStoreTest, ADiskFullAtStartSaysDiskFull) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a small full disk needs root";
    }
    const fs::path disk = dir_ / "disk";
    fs::create_directories(disk);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // The mount is made in a child because unshare changes only the calling process. When the
    // child exits its namespace goes with it, and so does the tmpfs, so nothing has to be
    // unmounted.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(out[0]);
        // The existing mounts are made private first, or the tmpfs could propagate back to the
        // parent's namespace and stay there. Exit code 2 tells the parent that the setup was
        // refused, which is a skip and not a failure.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
            _exit(2);
        }
        {
            // Fill it to the last byte.
            std::ofstream fill(disk / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            // Up to 64 blocks of 4 KiB are 256 KiB, four times the size of the disk, so the loop
            // ends by a failing write and not by its count.
            for (int i = 0; i < 64 && fill.write(block.data(), block.size()); ++i) {
            }
        }
        Log::setEchoToStderr(false);
        Log::Capture capture;
        PrefsStore store(disk / "prefs.sqlite");
        std::string lines;
        for (const auto& e : capture.texts(LogLevel::Error)) {
            lines += e + "\n";
        }
        [[maybe_unused]] const auto written = write(out[1], lines.data(), lines.size());
        // _exit ends the child without returning into the test, so it does not run TearDown on the
        // shared directory or go on with the following tests. Code 3 means the store claimed to be
        // persistent.
        _exit(store.isPersistent() ? 3 : 0);
    }
    // The parent has to drop its own copy of the write end, or the read loop below would wait
    // forever after the child is gone.
    close(out[1]);
    std::string lines;
    char buffer[512];
    // The pipe is read to its end before waitpid, so a child with much to say cannot block on a
    // full pipe while the parent waits for it.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        lines.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
        GTEST_SKIP() << "no mount namespace here";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the store on a full disk said it saves";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_NE(lines.find("disk full"), std::string::npos) << lines;
    EXPECT_NE(lines.find((disk / "prefs.sqlite").string()), std::string::npos) << lines;
}

// Two copies of the game started at the same moment on a new store: the one that waits for the other's lock
// still opens the store and saves.
TEST_F(PrefsStoreTest, TwoFirstLaunchesAtOnceBothSave) {
    {
        // The other copy sets the new store up and holds its lock through a slow sync (a busy disk).
        const fs::path file = dir_ / "held.sqlite";
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        // The journal mode is set before BEGIN because SQLite cannot switch to WAL inside a
        // transaction. The table and its row stay uncommitted until the holder thread commits.
        ASSERT_EQ(sqlite3_exec(other,
                               "PRAGMA journal_mode=WAL; BEGIN EXCLUSIVE; CREATE TABLE prefs (key TEXT PRIMARY KEY "
                               "NOT NULL, value NOT NULL) WITHOUT ROWID; INSERT INTO prefs VALUES ('other', 1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The opening store blocks this thread, so the commit has to come from another one. The
        // main thread does not touch the connection again until the join.
        std::thread holder([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        Log::Capture capture;
        PrefsStore store(file);
        holder.join();
        sqlite3_close(other);
        EXPECT_TRUE(store.isPersistent());
        // front() is reached only when the expectation fails, and then the list has at least one
        // line; a passing check does not evaluate the message.
        EXPECT_TRUE(capture.texts(LogLevel::Error).empty()) << capture.texts(LogLevel::Error).front();
        store.setInt("mine", 2);
        // A second store is opened on the file while the first is still open. It must see both the
        // other copy's row and ours, so waiting for the lock did not replace the table the other
        // had made.
        expectHolds(PrefsStore(file), {{"other", 1}, {"mine", 2}});
    }
    // The block above shows one fixed overlap; these rounds let the scheduler choose, each on a
    // file that does not exist yet.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path file = dir_ / ("prefs-" + std::to_string(round) + ".sqlite");
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> children;
        for (int copy = 0; copy < 2; ++copy) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // A read on the pipe ends only when all copies of the write end are closed, the
                // child's own included. Keeping this one open would make the child wait for
                // itself.
                close(go[1]);
                char byte = 0;
                // Both start when the pipe closes.
                while (read(go[0], &byte, 1) > 0) {
                }
                Log::setEchoToStderr(false);
                Log::Capture capture;
                PrefsStore store(file);
                store.setInt("copy" + std::to_string(copy), 1);
                // Both copies write this key, so its final value depends on which came last. It is
                // there to make them compete, and is left out of the check after the round.
                store.setInt("Activity", copy);
                for (const auto& e : capture.texts(LogLevel::Error)) {
                    std::fprintf(stderr, "copy %d: %s\n", copy, e.c_str());
                }
                _exit(store.isPersistent() && capture.texts(LogLevel::Error).empty() ? 0 : 1);
            }
            children.push_back(child);
        }
        close(go[0]);
        // This is the starting signal: no byte is ever sent, and closing the last write end wakes
        // both children together.
        close(go[1]);
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy ran unsaved";
        }
        const PrefsStore reopened(file);
        expectHolds(reopened, {{"copy0", 1}, {"copy1", 1}});
    }
}

// The checks of a store opened where it cannot write, as a user the permission bits apply to: root writes
// through them, so as root this runs as "nobody". Returns the number of failed checks, each told on stderr.
int readOnlyRun(const fs::path& file) {
    // The group has to go first: once the user is no longer root, the process may not change its
    // group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        std::fprintf(stderr, "cannot drop root\n");
        // Any nonzero result fails the caller's exit-code check, so a run that could not give up
        // root does not pass as if permissions had been tested.
        return 100;
    }
    int failed = 0;
    // The result has to leave this process as a number, so failures are counted and printed here
    // instead of being recorded as test expectations.
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what.c_str());
            ++failed;
        }
    };
    Log::Capture capture;
    PrefsStore store(file);
    check(store.getInt("Activity") == 4, "the saved errand 4 is read, got " + std::to_string(store.getInt("Activity")));
    check(store.getString("name") == "Ada", "the saved name is read");
    check(!store.isPersistent(), "not persistent");
    store.setInt("Activity", 5);
    store.setString("later", "kept");
    check(store.getInt("Activity") == 5 && store.getString("later") == "kept", "writes kept in memory");
    // Taken after the open and both writes, so the single line allowed has to cover them all: the
    // open reports the problem and later writes add nothing.
    const auto errors = capture.texts(LogLevel::Error);
    check(errors.size() == 1, "one error line, got " + std::to_string(errors.size()));
    check(someLineHas(errors, {file.string(), "kept for this run"}), "the line names the file and says so");
    for (const auto& e : errors) {
        std::fprintf(stderr, "logged: %s\n", e.c_str());
    }
    return failed;
}

TEST_F(PrefsStoreTest, StoreThatCannotBeWrittenIsReadAndWritesStayInMemory) {
    struct Case {
        const char* name;
        fs::perms directory;
        fs::perms file;
    };
    const auto ro = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto rw = ro | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto x = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // SQLite may need to create files beside the database, so a read-only directory is an obstacle
    // even when the file itself is writable. The first case covers just that, the second the
    // opposite, the third both.
    const std::vector<Case> cases{
        {"read-only directory", ro | x, rw},
        {"read-only file", rw | x, ro},
        {"read-only directory and file", ro | x, ro},
    };
    // The unprivileged user of the child must be able to pass through this directory to reach the
    // file; the owner keeps write permission to create the subdirectories.
    fs::permissions(dir_, ro | x | fs::perms::owner_write);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const fs::path sub = dir_ / std::to_string(i);
        fs::create_directories(sub);
        const fs::path file = sub / "prefs.sqlite";
        {
            // The values are saved while everything is still writable; the permissions are taken
            // away only after this store is closed.
            PrefsStore store(file);
            store.setInt("Activity", 4);
            store.setString("name", "Ada");
        }
        fs::permissions(file, cases[i].file);
        fs::permissions(sub, cases[i].directory);
        // The expression runs in a child process, so giving up root there does not affect this
        // one. Exit code 0 means that no check failed.
        EXPECT_EXIT(std::_Exit(readOnlyRun(file)), ::testing::ExitedWithCode(0), "");
        // The permissions come back before the reopen, which needs a writable store, and before
        // TearDown, which has to delete the files.
        fs::permissions(sub, rw | x);
        fs::permissions(file, rw);
        // Nothing was written to it, and nothing was moved aside.
        const PrefsStore reopened(file);
        // "Activity" is still 4: the 5 written in the child stayed in that process's memory.
        expectHolds(reopened, {{"Activity", 4}, {"name", std::string("Ada")}});
        EXPECT_FALSE(reopened.hasKey("later"));
        EXPECT_TRUE(asideFiles(file).empty());
    }
}

TEST_F(PrefsStoreTest, UnusableLocationRunsFromMemory) {
    const fs::path blocker = dir_ / "blocker";
    writeFile(blocker, "a regular file");
    fs::create_directories(dir_ / "a-directory");
    // The first two paths have a regular file where a directory is needed, one of them a level
    // deeper, and the third is itself a directory. No permission is involved, so these fail for
    // root as well.
    std::vector<fs::path> files{blocker / "prefs.sqlite", blocker / "sub" / "prefs.sqlite", dir_ / "a-directory"};
    if (geteuid() != 0) { // root writes through permission bits
        const fs::path locked = dir_ / "locked";
        fs::create_directories(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        files.push_back(locked / "prefs.sqlite");
    }
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        Log::Capture capture;
        PrefsStore store(file);
        EXPECT_FALSE(store.isPersistent());
        // The store keeps reporting the path it was asked for, although it is not using it.
        EXPECT_EQ(store.file(), file);
        EXPECT_TRUE(someLineHas(capture.texts(LogLevel::Error), {file.string()}));
        store.setInt("volume", 7);
        store.setString("name", "Ada");
        expectHolds(store, {{"volume", 7}, {"name", std::string("Ada")}});
        EXPECT_FALSE(fs::exists(file) && fs::is_regular_file(file));
    }
    // Failing to open must not clear the way by force: the file and the directory that were in the
    // way are left as they were.
    EXPECT_EQ(readFile(blocker), "a regular file");
    EXPECT_TRUE(fs::is_empty(dir_ / "a-directory"));
}

TEST_F(PrefsStoreTest, FailedWriteIsLoggedAndKeptForTheRun) {
    const fs::path file = dir_ / "prefs.sqlite";
    PrefsStore store(file);
    store.setInt("before", 1);

    // Another connection holds the write lock: our writes time out.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Log::Capture capture;
    store.setInt("locked", 2);
    store.setString("before", "changed");
    // The running game must see its own latest values even though the file has refused them.
    EXPECT_EQ(store.getInt("locked"), 2);
    EXPECT_EQ(store.getString("before"), "changed");
    const auto errors = capture.texts(LogLevel::Error);
    EXPECT_EQ(errors.size(), 1u); // one line for a run of failures, not one per write
    EXPECT_TRUE(someLineHas(errors, {"locked", file.string()}));
    EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // With the lock gone this write reaches the file, so one run of failures does not turn saving
    // off for good.
    store.setInt("after", 3);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(capture.texts(LogLevel::Error).size(), 1u);
    const PrefsStore reopened(file);
    // Failed writes are not made up for later: the store answered "changed" for "before", but the
    // file still has the number 1, and "locked" never arrived.
    expectHolds(reopened, {{"before", 1}, {"after", 3}});
    EXPECT_FALSE(reopened.hasKey("locked"));
}

TEST_F(PrefsStoreTest, DefaultPathFollowsXdgDataHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::string home;
        fs::path expected;
    };
    // Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all fall back to
    // .local/share under HOME.
    const std::vector<Case> cases{
        {"/data/xdg", "/home/ada", "/data/xdg/family-errands/prefs.sqlite"},
        {std::nullopt, "/home/ada", "/home/ada/.local/share/family-errands/prefs.sqlite"},
        {"", "/home/ada", "/home/ada/.local/share/family-errands/prefs.sqlite"},
        {"relative/xdg", "/home/ada", "/home/ada/.local/share/family-errands/prefs.sqlite"},
    };
    // Copies the value, because the pointer from getenv may stop being valid once the variable is
    // set again. An unset variable is kept apart from an empty one, so that it can be restored as
    // unset.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    };
    const auto savedXdg = saved("XDG_DATA_HOME");
    const auto savedHome = saved("HOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        restore("XDG_DATA_HOME", c.xdg);
        restore("HOME", c.home);
        // A failed EXPECT lets the loop go on; leaving the test here would skip the restoring
        // below and pass the changed environment on to later tests in this process.
        EXPECT_EQ(PrefsStore::defaultPath(), c.expected);
    }
    restore("XDG_DATA_HOME", savedXdg);
    restore("HOME", savedHome);
}

// Writes r<round>k<i> = i and counter = base + i, then reports i on `ackFd`, until killed.
[[noreturn]] void writeUntilKilled(const fs::path& file, int round, int ackFd) {
    // If the test process itself dies, the kernel kills this writer too, so it does not go on
    // filling the file for up to a million rounds.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    PrefsStore store(file);
    if (!store.isPersistent()) {
        // The parent is waiting for a number, and -1 makes its check that the first
        // acknowledgement is at least 0 fail with a clear message.
        const int failed = -1;
        [[maybe_unused]] auto written = write(ackFd, &failed, sizeof failed);
        _exit(1);
    }
    for (int i = 0; i < 1'000'000; ++i) {
        // The order carries the test: key, then counter, then acknowledgement. Once i has been
        // reported both writes have returned, so both must be found after the kill.
        store.setInt("r" + std::to_string(round) + "k" + std::to_string(i), i);
        // Each round has its own range: round 3 with i = 42 stores 3000042. As i stays below a
        // million, the ranges cannot overlap.
        store.setInt("counter", round * 1'000'000 + i);
        if (write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
            _exit(2);
        }
    }
    _exit(0);
}

// Reads acknowledgements until the writer is gone; returns the last one (-1: none, or the writer failed).
int lastAck(int fd, bool stopAfterFirst) {
    int last = -1;
    char buffer[4096];
    // The number of bytes at the start of the buffer that do not yet make a whole int. If 10 bytes
    // arrive and an int has 4, two ints are used, the last 2 bytes move to the front, and the next
    // read continues after them.
    std::size_t pending = 0;
    for (;;) {
        const ssize_t got = read(fd, buffer + pending, sizeof buffer - pending);
        // Zero means that all write ends are closed, which is how the writer's death shows here; a
        // read error ends the loop in the same way.
        if (got <= 0) {
            return last;
        }
        pending += static_cast<std::size_t>(got);
        std::size_t used = 0;
        for (; pending - used >= sizeof(int); used += sizeof(int)) {
            std::memcpy(&last, buffer + used, sizeof(int));
        }
        std::memmove(buffer, buffer + used, pending - used);
        pending -= used;
        // Returns after the first read that brought a whole int, with the last int of that read,
        // so the result can already be above 0 if the writer was quick.
        if (stopAfterFirst && used > 0) {
            return last;
        }
    }
}

TEST_F(PrefsStoreTest, AcknowledgedWritesSurviveSigkill) {
    const fs::path file = dir_ / "prefs.sqlite";
    const auto seed = std::random_device{}();
    // The kill times are random, so the seed is put into the failure message to let a failing run
    // be repeated with the same delays.
    SCOPED_TRACE("delay seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMicros(0, 30'000);

    std::vector<int> acked; // per round: the last acknowledged i
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The parent has no store open at this point, since the one below ends with its round. An
        // SQLite connection must not be carried across a fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeUntilKilled(file, round, fds[1]);
        }
        close(fds[1]);
        // Waits until the store is open and one write has been acknowledged; a kill before that
        // would test only the startup.
        const int first = lastAck(fds[0], true);
        // Kill at a random moment while writes are under way (round 0: right after the first one).
        std::this_thread::sleep_for(std::chrono::microseconds(round == 0 ? 0 : delayMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Reads what was still in the pipe when the writer died. Its end has come by now, as the
        // child is gone and the parent closed its own write end, so this cannot hang.
        const int rest = lastAck(fds[0], false);
        close(fds[0]);
        ASSERT_GE(first, 0) << "the writer could not open the store";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // If nothing came after the first read, the second call returns -1 and the earlier number
        // stands.
        acked.push_back(rest >= 0 ? rest : first);

        PrefsStore reopened(file);
        ASSERT_TRUE(reopened.isPersistent());
        // The earlier rounds are checked again each time, so a recovery that loses older data is
        // noticed too.
        for (int r = 0; r <= round; ++r) {
            const std::string prefix = "r" + std::to_string(r) + "k";
            int missing = 0;
            for (int i = 0; i <= acked[r]; ++i) {
                const std::string key = prefix + std::to_string(i);
                if (!reopened.hasKey(key) || reopened.getInt(key) != i) {
                    ++missing;
                }
            }
            EXPECT_EQ(missing, 0) << "round " << r << " acknowledged 0.." << acked[r];
            // At most the one write after the last acknowledgement may have landed.
            EXPECT_FALSE(reopened.hasKey(prefix + std::to_string(acked[r] + 2)));
        }
        // The kill can fall between saving the counter and reporting it. In round 2 with 57
        // acknowledged, the stored value is 2000057 or 2000058, which gives 57 or 58 here.
        const int counter = reopened.getInt("counter") - round * 1'000'000;
        EXPECT_TRUE(counter == acked[round] || counter == acked[round] + 1) << "counter " << counter;
    }
    // A killed writer leaves a file that the next open must recover, not take for a damaged one
    // and replace.
    EXPECT_TRUE(asideFiles(file).empty());
}

} // namespace
} // namespace errands
