/*
 * Exercises the save store against real files in throwaway folders: what it returns, what it logs,
 * what it leaves in the folder and what a second connection or a later open finds on disk. The
 * fixture gives each test its own path, a log and an open() that feeds it. Bad files are made with
 * plain SQLite or raw bytes before the store opens, and contention comes from a second connection
 * holding a lock. The kill and the full disk happen in forked children, which the parent judges by
 * their exit status and by reopening the file.
 */
#include "platform/SaveStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace sm {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Builds a file with plain SQLite (rollback journal, so the file alone holds every byte).
void rawExec(const fs::path& p, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

class SaveStoreTest : public ::testing::Test {
 public:
  void SetUp() override {
    static int serial = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised suites and tests have slashes in their names, as in
    // BadFiles/SaveStoreCorruptTest, and a slash would make the folder name a path; they become
    // underscores below.
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = fs::temp_directory_path() /
           ("savestore-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "progress.db";
  }
  void TearDown() override {
    // Tests make folders read-only; undo that so the folder can go.
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
    // The iterator above visits what is inside the folder but not the folder itself, which needs
    // its write bit back before entries can be removed from it.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  std::unique_ptr<SaveStore> open(const fs::path& p) {
    std::string error;
    // The callback holds a pointer to the fixture and appends to one log for all stores opened
    // this way, so counts of log_ cover every such open since the last clear.
    auto store = SaveStore::open(
        p, [this](std::string_view l) { log_.emplace_back(l); }, &error);
    EXPECT_TRUE(store) << error;
    return store;
  }
  std::unique_ptr<SaveStore> open() { return open(path_); }

  // Main files moved aside (their -wal/-shm companions are not counted).
  std::vector<fs::path> movedAside() const { return movedAside(dir_); }
  static std::vector<fs::path> movedAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename().string();
      if (n.rfind("progress.db.corrupt-", 0) != 0) continue;
      if (n.ends_with("-wal") || n.ends_with("-shm") || n.ends_with("-journal")) continue;
      out.push_back(e.path());
    }
    return out;
  }

  fs::path dir_;
  fs::path path_;
  std::vector<std::string> log_;
};

TEST_F(SaveStoreTest, UnwrittenKeyReadsZeroInEveryKindOfStore) {
  auto file = open();
  auto memory = SaveStore::openInMemory();
  for (SaveStore* s : {file.get(), memory.get()}) {
    EXPECT_EQ(s->getInt("coins"), 0);
    EXPECT_FALSE(s->hasKey("coins"));
    EXPECT_TRUE(s->setInt("coins", 0));
    EXPECT_TRUE(s->hasKey("coins"));  // written as 0 is not the same as never written
    EXPECT_TRUE(s->setInt("coins", 12));
    EXPECT_EQ(s->getInt("coins"), 12);
  }
  EXPECT_TRUE(memory->path().empty());
  EXPECT_EQ(file->path(), path_);
}

TEST_F(SaveStoreTest, ValuesSurviveCloseAndReopen) {
  // The keys include an embedded NUL, given by its length of 10, non-ASCII bytes and an empty
  // string, so a store that treated keys as C strings would fail; the values include both ends of
  // int.
  const std::map<std::string, int, std::less<>> want = {
      {"coins", 1500},
      {"debt", -42},
      {"min", INT_MIN},
      {"max", INT_MAX},
      {"zero", 0},
      {"it's\"; DROP TABLE progress;--", 7},  // keys are data, never SQL
      {std::string("nul\0inside", 10), 3},
      {"caf\xc3\xa9", 9},
      {"", 4},
  };
  {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->setInt("coins", 1));  // overwritten below
    for (const auto& [k, v] : want) ASSERT_TRUE(store->setInt(k, v)) << k;
    // SQLite binds a null text pointer as NULL rather than as an empty string; the result must be
    // the same entry as the "" key with value 4.
    ASSERT_TRUE(store->setInt(std::string_view(), 4));  // empty view with a null data()
  }
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->all(), want);
  EXPECT_TRUE(log_.empty());
}

TEST_F(SaveStoreTest, EveryReturnedWriteSurvivesAKill) {
  constexpr int kKeys = 200;
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    auto store = SaveStore::open(path_, nullptr, nullptr);
    if (!store) _exit(1);
    for (int i = 0; i < kKeys; ++i)
      if (!store->setInt("k" + std::to_string(i), i * 1000 - 7)) _exit(2);
    // SIGKILL cannot be caught, so whatever the parent finds was written by setInt itself. The
    // parent requires death by this signal, which rules out the early exits 1 and 2.
    raise(SIGKILL);  // no destructor, no checkpoint, no close
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  EXPECT_TRUE(fs::exists(fs::path(path_.string() + "-wal")));  // the writes live only there

  auto store = open();
  ASSERT_TRUE(store);
  ASSERT_EQ(store->all().size(), size_t{kKeys});
  for (int i = 0; i < kKeys; ++i) EXPECT_EQ(store->getInt("k" + std::to_string(i)), i * 1000 - 7);
  EXPECT_TRUE(log_.empty());
}

struct BadFile {
  const char* name;
  std::function<void(SaveStoreTest*, const fs::path&)> make;
};
// gtest finds this by the argument type and shows the name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const BadFile& f, std::ostream* os) {
  *os << f.name;
}

class SaveStoreCorruptTest : public SaveStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SaveStoreCorruptTest, IsMovedAsideAndAFreshStoreStarts) {
  GetParam().make(this, path_);
  ASSERT_TRUE(fs::exists(path_));
  // Taken after the damage is made and before the store opens, so it can be matched byte for byte
  // with the file moved aside.
  const std::string original = readBytes(path_);

  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->all().empty());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("saved progress at \"" + path_.string() + "\" could not be read ("),
            std::string::npos)
      << log_[0];
  EXPECT_NE(log_[0].find("and started a fresh store"), std::string::npos) << log_[0];

  const auto moved = movedAside();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_NE(log_[0].find("moved it aside to \"" + moved[0].string() + "\""), std::string::npos);
  EXPECT_EQ(readBytes(moved[0]), original);

  EXPECT_TRUE(store->setInt("coins", 5));
  store.reset();
  store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("coins"), 5);
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_EQ(movedAside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, SaveStoreCorruptTest,
    ::testing::Values(
        BadFile{"RandomBytes",
                [](SaveStoreTest*, const fs::path& p) {
                  // A fixed seed makes the same bytes on every run.
                  std::mt19937 rng(7);
                  std::string bytes(8192, '\0');
                  for (char& c : bytes) c = static_cast<char>(rng());
                  writeBytes(p, bytes);
                }},
        BadFile{"TextFile",
                [](SaveStoreTest*, const fs::path& p) { writeBytes(p, "coins=1500\nlevel=3\n"); }},
        // A store cut short keeps the rows it still has: SaveRepairTest.cpp.
        BadFile{"WrongColumns",
                [](SaveStoreTest*, const fs::path& p) {
                  rawExec(p,
                          "CREATE TABLE progress(key TEXT PRIMARY KEY, value TEXT);"
                          "INSERT INTO progress VALUES('coins', 'lots');"
                          "PRAGMA user_version=1;");
                }},
        BadFile{"AnotherProgramsDatabase",
                [](SaveStoreTest*, const fs::path& p) {
                  rawExec(p,
                          "CREATE TABLE inventory(item TEXT); INSERT INTO inventory VALUES('x');");
                }},
        // Found by the save store's fuzz target: a header naming a schema format SQLite does
        // not know made the store refuse to open at all, so the game could not start.
        BadFile{"UnknownSchemaFormat",
                [](SaveStoreTest*, const fs::path& p) {
                  rawExec(p,
                          "PRAGMA journal_mode=DELETE;"
                          "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                          "INSERT INTO progress VALUES('coins', 5); PRAGMA user_version=1;");
                  std::string bytes = readBytes(p);
                  // The format is a four-byte big-endian number at offset 44, so offset 47 is its
                  // lowest byte and the field becomes 9.
                  bytes[47] = 9;  // the header's schema format number, 1 to 4 in any SQLite
                  writeBytes(p, bytes);
                }},
        BadFile{"OnlyBadRows",
                [](SaveStoreTest*, const fs::path& p) {
                  // An INTEGER column keeps 2.5 as a real. With this single row dropped nothing is
                  // left to carry over, so the outcome is the same as for an unreadable file.
                  rawExec(p,
                          "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                          "INSERT INTO progress VALUES('coins', 2.5);"
                          "PRAGMA user_version=1;");
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveStoreTest, ZeroLengthFileIsTakenOverInPlace) {
  // An empty file is a valid empty database; there is nothing in it to keep.
  writeBytes(path_, "");
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->all().empty());
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(movedAside().empty());
  EXPECT_TRUE(store->setInt("coins", 3));
  store.reset();
  EXPECT_EQ(open()->getInt("coins"), 3);
}

TEST_F(SaveStoreTest, BadFilesWithinOneSecondDoNotOverwriteEachOther) {
  writeBytes(path_, "first bad file");
  // The temporary store is closed at the end of the statement, so the file can be overwritten.
  // Both moves can then fall within one second, where a name made from the time alone would
  // collide.
  ASSERT_TRUE(open());
  writeBytes(path_, "second bad file");
  ASSERT_TRUE(open());
  std::vector<std::string> contents;
  for (const auto& p : movedAside()) contents.push_back(readBytes(p));
  // Directory iteration has no fixed order, so the contents are sorted before they are compared.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST_F(SaveStoreTest, NoStoreWhereNothingCanBeWritten) {
  auto readOnly = [](const fs::path& p) {
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec);
  };
  struct Case {
    const char* name;
    bool needsPermissions;  // root writes through mode bits
    std::function<fs::path(const fs::path& folder)> make;
  };
  const Case cases[] = {
      {"folder path runs through a file", false,
       [](const fs::path& folder) {
         // A regular file in the middle of the path stops even root from creating the folders, so
         // this case needs no permission bits.
         writeBytes(folder / "blocker", "x");
         return folder / "blocker" / "sub" / "progress.db";
       }},
      {"read-only folder", true,
       [&](const fs::path& folder) {
         readOnly(folder);
         return folder / "progress.db";
       }},
      {"store in a folder made read-only since", true,
       [&](const fs::path& folder) {
         // The store is created and closed in this statement, before the folder loses its write
         // bit.
         SaveStore::open(folder / "progress.db", nullptr, nullptr)->setInt("coins", 1);
         readOnly(folder);
         return folder / "progress.db";
       }},
      {"read-only file", true,
       [&](const fs::path& folder) {
         SaveStore::open(folder / "progress.db", nullptr, nullptr)->setInt("coins", 1);
         readOnly(folder / "progress.db");
         return folder / "progress.db";
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As root the open would succeed despite the mode bits, so the case would prove nothing.
    if (c.needsPermissions && geteuid() == 0) continue;
    const fs::path folder = dir_ / ("case" + std::to_string(++n));
    fs::create_directory(folder);
    const fs::path p = c.make(folder);
    std::string error;
    // A refusal must be reported through the return value and the message, with the path in it;
    // nothing is logged and nothing is moved, because a file that cannot be written is not a
    // damaged one.
    EXPECT_FALSE(SaveStore::open(
        p, [this](std::string_view l) { log_.emplace_back(l); }, &error));
    EXPECT_NE(error.find("\"" + p.string() + "\""), std::string::npos) << error;
    EXPECT_TRUE(movedAside(folder).empty());
  }
  EXPECT_TRUE(log_.empty());
}

// Holds the file the way another running copy of the game could, for as long as it lives.
struct ExclusiveHolder {
  // The SQL decides how much is blocked: BEGIN IMMEDIATE stops other writers,
  // locking_mode=EXCLUSIVE stops readers too. Closing the connection gives up the lock and rolls
  // back a transaction left open.
  explicit ExclusiveHolder(const fs::path& p, const char* sql) {
    sqlite3_open(p.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  }
  ~ExclusiveHolder() { sqlite3_close(db); }
  sqlite3* db = nullptr;
};

TEST_F(SaveStoreTest, LockedFileIsNotTakenForCorrupt) {
  open()->setInt("coins", 5);
  {
    // In exclusive locking mode the connection keeps its lock after COMMIT, so the file stays
    // blocked until `other` is destroyed, with no transaction left open.
    ExclusiveHolder other(path_,
                          "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                          "INSERT INTO progress VALUES('other', 1); COMMIT;");
    std::string error;
    EXPECT_FALSE(SaveStore::open(
        path_, [this](std::string_view l) { log_.emplace_back(l); }, &error));
    EXPECT_NE(error.find("another copy of the game"), std::string::npos) << error;
    EXPECT_NE(error.find(path_.string()), std::string::npos) << error;
  }
  EXPECT_TRUE(movedAside().empty());
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(open()->getInt("coins"), 5);
}

TEST_F(SaveStoreTest, FailedWriteKeepsTheValueAndSaysWhich) {
  auto store = open();
  ASSERT_TRUE(store);
  {
    ExclusiveHolder other(path_, "BEGIN IMMEDIATE;");
    EXPECT_FALSE(store->setInt("coins", 77));
  }
  // The refused value is still the one the game reads back; only the file lacks it.
  EXPECT_EQ(store->getInt("coins"), 77);
  ASSERT_EQ(log_.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(log_[0].rfind("could not save \"coins\" = 77: ", 0), 0u) << log_[0];
  EXPECT_NE(log_[0].find("another copy of the game"), std::string::npos) << log_[0];
  EXPECT_TRUE(store->setInt("gems", 2));  // the store recovers once the file is free
}

TEST_F(SaveStoreTest, OneBadRowKeepsTheOthers) {
  struct Case {
    const char* name;
    const char* row;   // the bad row's VALUES
    const char* says;  // in the log line
  };
  // 2147483648 is INT_MAX + 1 and -2147483649 is INT_MIN - 1; SQLite stores both as 64-bit
  // integers, so the range must be checked on reading. A NULL key is possible because SQLite
  // allows NULL in a TEXT PRIMARY KEY.
  const Case cases[] = {
      {"text value", "('coins', 'lots')", "the value of \"coins\" is not an integer"},
      {"real value", "('coins', 2.5)", "the value of \"coins\" is not an integer"},
      {"beyond 32 bits", "('coins', 2147483648)", "(2147483648) is outside 32 bits"},
      {"below 32 bits", "('coins', -2147483649)", "(-2147483649) is outside 32 bits"},
      {"null key", "(NULL, 5)", "a key that is not text"},
      {"blob key", "(x'00ff', 5)", "a key that is not text"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / ("case" + std::to_string(++n));
    fs::create_directory(folder);
    const fs::path p = folder / "progress.db";
    // The bad row sits between two good ones, so stopping at it would lose gems and show.
    rawExec(p, (std::string("CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                            "INSERT INTO progress VALUES('level', 3), ") +
                c.row + ", ('gems', -7); PRAGMA user_version=1;")
                   .c_str());
    const std::string original = readBytes(p);
    log_.clear();
    // This open does the repair and closes. The next one reads the result, and since the log was
    // cleared before both, the single line shows the second had nothing to say.
    open(p).reset();
    const std::map<std::string, int, std::less<>> kept = {{"level", 3}, {"gems", -7}};
    auto store = open(p);  // the fresh file holds them, not just the first store's memory
    ASSERT_TRUE(store);
    EXPECT_EQ(store->all(), kept);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(c.says), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find("carrying over the 2 other rows and dropping 1"), std::string::npos)
        << log_[0];
    const auto moved = movedAside(folder);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readBytes(moved[0]), original);
  }
}

// Another process holds the write lock (a second connection is one, as far as the lock
// goes) while the game saves; it lets go before the game ends.
TEST_F(SaveStoreTest, WritesUnderAHeldLockArePendingUntilItIsReleased) {
  auto store = open();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->setInt("coins", 1));
  {
    ExclusiveHolder other(path_, "BEGIN IMMEDIATE;");
    EXPECT_FALSE(store->setInt("coins", 250));
    EXPECT_FALSE(store->setInt("Level1Star1", 1));
    EXPECT_FALSE(store->flush(0));
    // Counts the values not yet in the file, here those of coins and Level1Star1.
    EXPECT_EQ(store->unsaved(), 2u);
  }
  ASSERT_EQ(log_.size(), 1u) << "one line however many writes fail";
  EXPECT_NE(log_[0].find("progress is not being saved"), std::string::npos) << log_[0];
  // With the lock released one flush writes both pending values, and the recovery gets its own log
  // line.
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(store->unsaved(), 0u);
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_NE(log_[1].find("is being saved again"), std::string::npos) << log_[1];
  store.reset();
  const std::map<std::string, int, std::less<>> want = {{"coins", 250}, {"Level1Star1", 1}};
  EXPECT_EQ(open()->all(), want);
}

// The hook is what copies a browser build's save into the browser's storage: it must follow
// every write that reached the file, and only those.
TEST_F(SaveStoreTest, CommitHookFollowsEveryCommittedWriteOnly) {
  int commits = 0;
  // The hook refers to a local variable and is set for the class, not for one store, so it must be
  // cleared before `commits` goes out of scope.
  SaveStore::setCommitHook([&] { ++commits; });
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(commits, 1) << "a new store's file is a commit too";
  ASSERT_TRUE(store->setInt("coins", 1));
  EXPECT_EQ(commits, 2);
  {
    ExclusiveHolder other(path_, "BEGIN IMMEDIATE;");
    EXPECT_FALSE(store->setInt("coins", 2));
    EXPECT_EQ(commits, 2) << "a write kept pending has not reached the file";
  }
  // The pending coins = 2 reaches the file only here, and the hook runs once for it.
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(commits, 3);
  auto memory = SaveStore::openInMemory();
  ASSERT_TRUE(memory->setInt("coins", 3));
  EXPECT_EQ(commits, 3) << "a store in memory has no file to copy";
  SaveStore::setCommitHook(nullptr);
}

// What another connection finds in the file: the values as they are on disk.
std::map<std::string, int, std::less<>> onDisk(const fs::path& p) {
  std::map<std::string, int, std::less<>> rows;
  sqlite3* db = nullptr;
  // A separate read-only connection sees committed data alone, so values that the store holds in
  // memory or in an open transaction do not show up.
  EXPECT_EQ(sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM progress", -1, &stmt, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  while (sqlite3_step(stmt) == SQLITE_ROW)
    rows.emplace(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                 sqlite3_column_int(stmt, 1));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

// A purchase's price and ownership: read back at once, on disk together at the end of the
// outermost batch and not before, in one commit; flush() does not split an open batch.
TEST_F(SaveStoreTest, ABatchReachesTheFileWholeInOneCommitAtItsEnd) {
  int commits = 0;
  auto store = open();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->setInt("coins", 5000));
  SaveStore::setCommitHook([&] { ++commits; });
  const std::map<std::string, int, std::less<>> before = {{"coins", 5000}};
  {
    SaveStore::Batch purchase(*store);
    EXPECT_TRUE(store->setInt("coins", 4000));
    {
      SaveStore::Batch inner(*store);
      EXPECT_TRUE(store->setInt("Cart1", 1));
      // An inner commit succeeds without touching the file: the checks below still find 5000 on
      // disk and no commit.
      EXPECT_TRUE(inner.commit());
    }
    EXPECT_EQ(store->getInt("coins"), 4000);
    EXPECT_EQ(store->getInt("Cart1"), 1);
    // Flushing inside an open batch answers false, because the batch's values are still waiting
    // for its end.
    EXPECT_FALSE(store->flush(0));
    EXPECT_EQ(onDisk(path_), before) << "the inner batch's end or a flush committed half";
    EXPECT_EQ(commits, 0);
  }
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(store->unsaved(), 0u);
  const std::map<std::string, int, std::less<>> after = {{"coins", 4000}, {"Cart1", 1}};
  EXPECT_EQ(onDisk(path_), after);
  { SaveStore::Batch nothing(*store); }
  EXPECT_EQ(commits, 1) << "an empty batch commits nothing";
  SaveStore::setCommitHook(nullptr);

  auto memory = SaveStore::openInMemory();
  {
    SaveStore::Batch b(*memory);
    memory->setInt("coins", 3);
    EXPECT_TRUE(b.commit());
  }
  EXPECT_EQ(memory->getInt("coins"), 3);
}

// A batch the lock refuses stays pending whole, says how many values it could not save, and
// goes in one commit with the next write; nothing of it is on disk meanwhile.
TEST_F(SaveStoreTest, ARefusedBatchStaysPendingWholeAndGoesWhole) {
  auto store = open();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->setInt("coins", 5000));
  const std::map<std::string, int, std::less<>> before = {{"coins", 5000}};
  {
    ExclusiveHolder other(path_, "BEGIN IMMEDIATE;");
    // Declared after `other`, so it is destroyed first, while the lock is still held; its end adds
    // no second log line.
    SaveStore::Batch purchase(*store);
    store->setInt("coins", 4000);
    store->setInt("Cart1", 1);
    EXPECT_FALSE(purchase.commit());
    EXPECT_EQ(store->unsaved(), 2u);
    EXPECT_TRUE(store->failing());
    EXPECT_EQ(onDisk(path_), before);
  }
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("could not save 2 changes"), std::string::npos) << log_[0];
  int commits = 0;
  SaveStore::setCommitHook([&] { ++commits; });
  // The next ordinary write takes the two refused values along; three keys arrive and the hook
  // counts one commit, so a kill cannot separate them.
  EXPECT_TRUE(store->setInt("Soundactive", 1));
  SaveStore::setCommitHook(nullptr);
  EXPECT_EQ(commits, 1);
  const std::map<std::string, int, std::less<>> after = {
      {"Cart1", 1}, {"Soundactive", 1}, {"coins", 4000}};
  EXPECT_EQ(onDisk(path_), after);
}

TEST_F(SaveStoreTest, AFullDiskKeepsWritesPending) {
  {
    auto store = open();
    ASSERT_TRUE(store);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(store->setInt("k" + std::to_string(i), i));
  }
  // The child may not grow any file: what a full disk looks like to SQLite.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Opened before the limit is set, so the failure meets a store that is already running.
    auto store = SaveStore::open(path_, nullptr, nullptr);
    if (!store) _exit(4);
    signal(SIGXFSZ, SIG_IGN);
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit none = was;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
    // A key of 20000 bytes is longer than a 4096-byte page and spills over several, so saving it
    // has to extend a file, which the limit forbids.
    std::string big(20000, 'x');
    if (store->setInt(big, 1)) _exit(1);
    if (store->unsaved() != 1) _exit(2);
    setrlimit(RLIMIT_FSIZE, &was);
    if (!store->flush()) _exit(3);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  EXPECT_EQ(open()->getInt(std::string(20000, 'x')), 1);
}

TEST_F(SaveStoreTest, ARemovedFileIsMadeAgainFromMemory) {
  auto store = open();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->setInt("coins", 40));
  // On POSIX an open file can still be written after its name is removed, so without a check the
  // store would go on saving into files nobody can open again.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_.string() + suffix);
  ASSERT_TRUE(store->setInt("level", 2));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("was removed while the game ran"), std::string::npos) << log_[0];
  fs::remove_all(dir_);  // the folder too
  // With the folder gone as well, the store must create it and write all its values from memory;
  // coins = 40 has not been set since the first file was removed.
  ASSERT_TRUE(store->setInt("gems", 1));
  store.reset();
  const std::map<std::string, int, std::less<>> want = {{"coins", 40}, {"level", 2}, {"gems", 1}};
  EXPECT_EQ(open()->all(), want);
}

TEST(DefaultSavePath, FollowsXdgThenHomeThenWorkingFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  };
  // An absolute XDG_DATA_HOME wins; a relative or empty one is passed over as if unset; without
  // HOME as well the result is a plain file name in the working folder.
  const Case cases[] = {
      {"/data", "/home/p", "/data/supermarket/progress.db"},
      {"relative/data", "/home/p", "/home/p/.local/share/supermarket/progress.db"},
      {"", "/home/p", "/home/p/.local/share/supermarket/progress.db"},
      {nullptr, "/home/p", "/home/p/.local/share/supermarket/progress.db"},
      {nullptr, nullptr, "supermarket-progress.db"},
  };
  // Copies the text, because the pointer from getenv can become invalid once setenv changes the
  // variable.
  auto saved = [](const char* n) -> std::optional<std::string> {
    const char* v = std::getenv(n);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  auto put = [](const char* n, const char* v) { v ? setenv(n, v, 1) : unsetenv(n); };
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(defaultSavePath(), fs::path(c.want)) << (c.xdg ? c.xdg : "(unset)");
  }
  // The environment belongs to the whole process, so later tests need the earlier values back; a
  // variable that was not set is removed, not set to an empty string.
  put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  put("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
}  // namespace sm
