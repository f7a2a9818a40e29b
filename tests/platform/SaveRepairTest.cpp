// Damaged saves: what a repair keeps, that a kill at any write or sync of it loses nothing,
// a damaged -wal, a disk with no room from the start, and the -wal's size.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/SaveStore.h"

namespace sm {
namespace {

namespace fs = std::filesystem;
using Rows = std::map<std::string, int, std::less<>>;

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are out of its buffer
  // before a caller opens the file with SQLite.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

void rawExec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
}

// A save as the game writes it, in one file (rollback journal), with `rows` and `extra` SQL.
void makeSave(const fs::path& p, const Rows& rows, const std::string& extra = "") {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  // Keys go into the SQL text unescaped, so they must not contain a single quote. `extra` runs
  // inside the same transaction and needs its own closing semicolon, because COMMIT is appended
  // right after it.
  std::string sql =
      "PRAGMA journal_mode=DELETE; BEGIN;"
      "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
      "PRAGMA user_version=1;";
  for (const auto& [k, v] : rows)
    sql += "INSERT INTO progress VALUES('" + k + "', " + std::to_string(v) + ");";
  rawExec(db, sql + extra + "COMMIT;");
  sqlite3_close(db);
}

// Four digits of padding make text order equal number order, so with n = 2000 the first and last
// keys are key-0000 and key-1999. Values then run from -3000 at i = 0 to 10993 at i = 1999,
// covering both signs.
Rows numbered(int n) {
  Rows rows;
  char key[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(key, sizeof key, "key-%04d", i);
    rows[key] = i * 7 - 3000;
  }
  return rows;
}

// The pages of one b-tree, in the tree's own order.
std::vector<int> leafPages(const fs::path& p, const char* tree) {
  sqlite3* db = nullptr;
  sqlite3_open(p.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  // dbstat is SQLite's virtual table with one row for each page, and needs a library built with
  // it. Its path column spells the way down from the root, so sorting by it gives the leaves from
  // left to right.
  sqlite3_prepare_v2(
      db, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY path", -1, &st,
      nullptr);
  sqlite3_bind_text(st, 1, tree, -1, SQLITE_STATIC);
  std::vector<int> pages;
  while (sqlite3_step(st) == SQLITE_ROW) pages.push_back(sqlite3_column_int(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return pages;
}

// An unknown page type: the page, and only it, cannot be read.
void breakPage(std::string* bytes, int page) {
  (*bytes)[size_t(page - 1) * 4096] = '\xff';
}

class SaveRepair : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    dir = fs::temp_directory_path() /
          ("save-repair-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = dir / "progress.db";
  }
  void TearDown() override { fs::remove_all(dir); }

  // The log callback captures the fixture, so a store must not outlive it. Used as open()->all(),
  // the store lives only to the end of the statement, which makes a second open() read what is
  // really in the file.
  std::unique_ptr<SaveStore> open() {
    std::string error;
    auto s = SaveStore::open(
        path, [this](std::string_view l) { log.emplace_back(l); }, &error);
    EXPECT_TRUE(s) << error;
    return s;
  }
  std::string logText() const {
    std::string t;
    for (const auto& l : log) t += l + "\n";
    return t;
  }
  // Main files moved aside, by content.
  std::vector<std::string> movedAside() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename().string();
      if (n.rfind("progress.db.corrupt-", 0) == 0 && !n.ends_with("-wal") && !n.ends_with("-shm") &&
          !n.ends_with("-journal"))
        out.push_back(readBytes(e.path()));
    }
    return out;
  }
  bool leftovers() const {
    return fs::exists(path.string() + ".repairing") || fs::exists(path.string() + ".repaired");
  }

  fs::path dir, path;
  std::vector<std::string> log;
};

// Damage SQLite's own check finds, at known places: whatever a scan still reads is kept.
TEST_F(SaveRepair, EveryReadableRowOfADamagedFileIsKept) {
  const Rows all = numbered(2000);
  struct Case {
    const char* name;
    // Receives the path of the still undamaged file, where page numbers can be looked up, and
    // edits the copy in memory that is written back afterwards.
    void (*damage)(const fs::path& p, std::string* bytes);
    bool everyRow;  // the damage spares every row
  };
  const Case cases[] = {
      {"an index page",
       [](const fs::path& p, std::string* b) {
         // The index leaf repeats keys that the table also holds, so every row can still be read
         // by scanning the table. Element 1 needs at least two leaves, which 2000 keys give.
         breakPage(b, leafPages(p, "sqlite_autoindex_progress_1")[1]);
       },
       true},
      {"a table page in the middle",
       [](const fs::path& p, std::string* b) {
         // Rows on the broken leaf are lost, but those before it are reachable from the front and
         // those after it from the back; the key-0000 and key-1999 checks below demand both.
         const auto pages = leafPages(p, "progress");
         breakPage(b, pages[pages.size() / 2]);
       },
       false},
      {"the second half cut off", [](const fs::path&, std::string* b) { b->resize(b->size() / 2); },
       false},
      // A write version no SQLite writes: the file reads, every save into it would fail.
      {"the header's write version", [](const fs::path&, std::string* b) { (*b)[18] = 3; }, true},
      {"the header's write version, the file in WAL mode",
       [](const fs::path&, std::string* b) {
         (*b)[18] = 3;
         (*b)[19] = 2;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.clear();
    makeSave(path, all);
    std::string bytes = readBytes(path);
    c.damage(path, &bytes);
    writeBytes(path, bytes);

    Rows kept = open()->all();
    EXPECT_EQ(open()->all(), kept) << "the repaired file holds them, not the first store's memory";
    ASSERT_FALSE(kept.empty()) << logText();
    for (const auto& [k, v] : kept) EXPECT_EQ(all.at(k), v) << k;
    if (c.everyRow) {
      EXPECT_EQ(kept.size(), all.size());
    }
    EXPECT_TRUE(kept.count("key-0000")) << "read from the front";
    if (std::string(c.name) != "the second half cut off") {
      EXPECT_TRUE(kept.count("key-1999")) << "read from the back";
    }
    EXPECT_NE(logText().find("carrying over the " + std::to_string(kept.size()) + " readable rows"),
              std::string::npos)
        << logText();
    // Two stores have been opened by now; a single moved file shows that the second found nothing
    // left to repair.
    EXPECT_EQ(movedAside(), std::vector<std::string>{bytes});
    EXPECT_FALSE(leftovers());
  }
}

// A schema record whose lengths are damaged (found by fuzzing): SQLite answers "out of
// memory", which a save of a few kilobytes cannot mean. It is damage: moved aside, and the
// game starts.
TEST_F(SaveRepair, ASchemaRecordAskingForTooMuchMemoryIsDamage) {
  const std::string bytes = readBytes(SM_TEST_FIXTURE_DIR "/saves/schema-damaged-lengths.db");
  ASSERT_FALSE(bytes.empty());
  writeBytes(path, bytes);
  auto store = open();
  ASSERT_TRUE(store) << logText();
  EXPECT_TRUE(store->setInt("ToatlEarning", 50));
  EXPECT_EQ(movedAside(), std::vector<std::string>{bytes});
  EXPECT_NE(logText().find("could not be read"), std::string::npos) << logText();
}

// A kill at any write or sync SQLite makes while a save with a bad row is repaired, then a
// start: the good rows are there, and the bad file is kept aside as it was.
class KillVfs {
 public:
  // Registers a copy of the default VFS as the new default, with only the name, the file size and
  // xOpen changed. This alters the whole process and its counter ends in _exit, so it belongs in a
  // forked child.
  static void install(long writesLeft) {
    left_ = writesLeft;
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "kill-at-n";
    // SQLite allocates this many bytes for each open file: the wrapper comes first and the real
    // VFS's file object directly behind it.
    vfs_.szOsFile = int(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = &xOpen;
    sqlite3_vfs_register(&vfs_, 1);
  }

 private:
  struct File {
    // Must stay the first member, because SQLite passes sqlite3_file pointers and the code casts
    // them to File.
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static void step() {
    // Leaves before the counted operation is carried out: with 1 left the first write never
    // happens, with 3 left two have gone through and the third has not.
    if (--left_ == 0) _exit(9);
  }
  static int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = base_->xOpen(base_, name, file->real, flags, out);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so it is left null
    // when there is nothing to close.
    file->base.pMethods = rc == SQLITE_OK ? &kMethods : nullptr;
    return rc;
  }
  static int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
  static int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    return real(f)->pMethods->xRead(real(f), p, n, o);
  }
  static int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    step();
    return real(f)->pMethods->xWrite(real(f), p, n, o);
  }
  static int xTruncate(sqlite3_file* f, sqlite3_int64 n) {
    step();
    return real(f)->pMethods->xTruncate(real(f), n);
  }
  static int xSync(sqlite3_file* f, int flags) {
    step();
    return real(f)->pMethods->xSync(real(f), flags);
  }
  static int xFileSize(sqlite3_file* f, sqlite3_int64* n) {
    return real(f)->pMethods->xFileSize(real(f), n);
  }
  static int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
  static int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
  static int xCheck(sqlite3_file* f, int* r) {
    return real(f)->pMethods->xCheckReservedLock(real(f), r);
  }
  static int xControl(sqlite3_file* f, int op, void* a) {
    return real(f)->pMethods->xFileControl(real(f), op, a);
  }
  static int xSector(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
  static int xDevice(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
  static int xShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), i, sz, ext, p);
  }
  static int xShmLock(sqlite3_file* f, int o, int n, int fl) {
    return real(f)->pMethods->xShmLock(real(f), o, n, fl);
  }
  static void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
  static int xShmUnmap(sqlite3_file* f, int del) {
    return real(f)->pMethods->xShmUnmap(real(f), del);
  }
  // Version 2 includes the shared memory calls WAL needs. The two version 3 entries for
  // memory-mapped access stay null, so SQLite moves page content through xRead and xWrite, where
  // the count sees the writes.
  static constexpr sqlite3_io_methods kMethods = {
      2,         &xClose,      &xRead,     &xWrite,   &xTruncate, &xSync,   &xFileSize,
      &xLock,    &xUnlock,     &xCheck,    &xControl, &xSector,   &xDevice, &xShmMap,
      &xShmLock, &xShmBarrier, &xShmUnmap, nullptr,   nullptr};
  static inline sqlite3_vfs vfs_{};
  static inline sqlite3_vfs* base_ = nullptr;
  static inline long left_ = 0;
};

TEST_F(SaveRepair, AKillAtAnyWriteOrSyncOfTheRepairLosesNothing) {
  const Rows good = {{"ToatlEarning", 4000}, {"UnlockedLevels", 5}, {"Cart3", 1}};
  int killedAt = 0;
  // Each round starts again from the same damaged save and lets one more operation through, until
  // a child finishes with exit code 0.
  for (long n = 1;; ++n) {
    SCOPED_TRACE("killed at write or sync " + std::to_string(n));
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.clear();
    // An INTEGER column keeps text that is not a number as text, so this row is stored as it
    // stands and makes the repair necessary.
    makeSave(path, good, "INSERT INTO progress VALUES('Level1Star1', 'yes');");
    const std::string original = readBytes(path);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      KillVfs::install(n);
      SaveStore::open(path, nullptr, nullptr);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // The child may have died with the repair half done; this start has to finish it or do it
    // again, and give the same rows either way.
    EXPECT_EQ(open()->all(), good) << logText();
    const auto moved = movedAside();
    EXPECT_EQ(moved, std::vector<std::string>{original}) << logText();
    EXPECT_FALSE(leftovers());
    if (WEXITSTATUS(status) == 0) break;  // the repair ran to its end before write n
    ASSERT_EQ(WEXITSTATUS(status), 9);
    killedAt = int(n);
    ASSERT_LT(n, 500) << "the repair never ended";
  }
  EXPECT_GT(killedAt, 3) << "the sweep reached the repair's writes";
}

// What a kill between the repair's renames leaves, and a start after it.
TEST_F(SaveRepair, ARepairCutShortIsFinishedOrDoneAgain) {
  const Rows good = {{"ToatlEarning", 4000}, {"Cart3", 1}};
  struct Case {
    const char* name;
    bool badFileThere;    // not yet moved aside
    const char* walLeft;  // a -wal of the bad file still beside it
    bool whole;           // "<save>.repaired": whole; else "<save>.repairing": a half-written one
  };
  const Case cases[] = {
      {"before the bad file went", true, nullptr, true},
      {"between the bad file and its -wal", false, "old -wal bytes", true},
      {"while the repaired store was written", true, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.clear();
    if (c.badFileThere) makeSave(path, good, "INSERT INTO progress VALUES('coins', 'lots');");
    if (c.walLeft) writeBytes(path.string() + "-wal", c.walLeft);
    if (c.whole) {
      makeSave(path.string() + ".repaired", good);
    } else {
      // Fifteen bytes, less than the 100-byte header of a SQLite file, so the contents cannot be
      // used and the rows must come from the bad file again.
      writeBytes(path.string() + ".repairing", "SQLite format 3");
    }
    EXPECT_EQ(open()->all(), good) << logText();
    EXPECT_FALSE(leftovers());
    if (c.whole) {
      EXPECT_NE(logText().find("finished a repair that was cut short"), std::string::npos);
    }
    if (c.walLeft) {
      bool kept = false;
      for (const auto& e : fs::directory_iterator(dir))
        kept = kept || (e.path().string().ends_with("-wal") &&
                        e.path().filename().string().rfind("progress.db.corrupt-", 0) == 0 &&
                        readBytes(e.path()) == c.walLeft);
      EXPECT_TRUE(kept) << "the -wal went aside, not into the repaired store";
    }
  }
}

// A -wal as a killed copy of the game leaves it, with its commits one row each.
std::string walImage(const fs::path& p, int commits) {
  sqlite3* db = nullptr;
  sqlite3_open(p.c_str(), &db);
  // With automatic checkpoints off and one transaction for each INSERT, every row stays in the
  // -wal as its own commit.
  rawExec(db,
          "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
          "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
          "PRAGMA user_version=1;");
  for (int i = 0; i < commits; ++i)
    rawExec(db,
            "INSERT INTO progress VALUES('k" + std::to_string(i) + "', " + std::to_string(i) + ")");
  // Read while the connection is open, because closing the last connection normally checkpoints
  // and deletes the -wal; the setting below stops that too.
  const std::string wal = readBytes(p.string() + "-wal");
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
  return wal;
}

TEST_F(SaveRepair, ADamagedWalIsToldAndKept) {
  // A -wal has a 32-byte header, then frames of a 24-byte frame header and one page of 4096 bytes.
  // With 40 frames the flipped byte would be at 32 + 20 * 4120 + 24 + 100 = 82556, inside the page
  // data of frame 20 counted from zero.
  constexpr size_t kFrame = 24 + 4096;
  struct Case {
    const char* name;
    void (*change)(std::string* wal);
    bool damaged;
  };
  const Case cases[] = {
      {"a flipped byte in the middle",
       [](std::string* w) {
         const size_t frames = (w->size() - 32) / kFrame;
         (*w)[32 + (frames / 2) * kFrame + 24 + 100] ^= 0x10;
       },
       true},
      {"a flipped byte in its header", [](std::string* w) { (*w)[12] ^= 1; }, true},
      // The normal end of a kill in the middle of a commit: no damage, and nothing said.
      {"a torn last frame", [](std::string* w) { w->resize(w->size() - 1000); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.clear();
    std::string wal = walImage(path, 20);
    c.change(&wal);
    writeBytes(path.string() + "-wal", wal);
    // Without the -shm, which indexes the -wal, the next connection rebuilds it by reading the
    // frames and checking their checksums, and so meets the damage.
    fs::remove(path.string() + "-shm");

    const Rows values = open()->all();
    EXPECT_LT(values.size(), 20u) << "the commits after the damage are not read";
    const bool told = logText().find("-wal of saved progress at \"" + path.string() +
                                     "\" is damaged") != std::string::npos;
    EXPECT_EQ(told, c.damaged) << logText();
    if (c.damaged) {
      bool kept = false;
      for (const auto& e : fs::directory_iterator(dir))
        kept = kept || (e.path().filename().string().rfind("progress.db-wal.damaged-", 0) == 0 &&
                        readBytes(e.path()) == wal);
      EXPECT_TRUE(kept) << logText();
    }
    log.clear();
    EXPECT_EQ(open()->all(), values);
    EXPECT_EQ(logText(), "") << "told once: what could be read went into the file";
  }
}

TEST_F(SaveRepair, ADiskWithNoRoomFromTheStartIsPlayedOn) {
  struct Case {
    const char* name;
    Rows before;  // in the save already; none: no file yet
  };
  const Case cases[] = {{"no save yet", {}},
                        {"a save with progress", {{"coins", 40}, {"level", 2}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!c.before.empty()) {
      auto s = open();
      for (const auto& [k, v] : c.before) s->setInt(k, v);
    }
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit was{};
      // The old limit is kept so that it can be restored below; a process may raise its soft limit
      // again as long as the hard limit has not been lowered.
      getrlimit(RLIMIT_FSIZE, &was);
      rlimit none = was;
      none.rlim_cur = 0;  // no file may grow: a full disk, as far as SQLite can tell
      setrlimit(RLIMIT_FSIZE, &none);
      auto s = SaveStore::open(path, nullptr, nullptr);
      if (!s) _exit(1);
      // failing() is already true before this code has set anything, yet whatever rows were there
      // can still be read.
      if (!s->failing() || s->all() != c.before) _exit(2);
      if (s->setInt("coins", 41)) _exit(3);
      setrlimit(RLIMIT_FSIZE, &was);
      // A write of another key, once there is room, carries the refused coins = 41 with it: the
      // parent expects both values although 41 is never set again.
      if (!s->setInt("gems", 1) || s->failing()) _exit(4);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    Rows want = c.before;
    want["coins"] = 41;
    want["gems"] = 1;
    EXPECT_EQ(open()->all(), want);
  }
}

TEST_F(SaveRepair, CheckpointsKeepTheWalSmall) {
  auto s = open();
  for (int i = 0; i < 3000; ++i) ASSERT_TRUE(s->setInt("key-" + std::to_string(i % 400), i));
  // 600 KiB is room for about 149 frames of 4120 bytes, while the 3000 commits above write at
  // least one frame each, so the bound holds only if the log is reused.
  EXPECT_LE(fs::file_size(path.string() + "-wal"), 600u * 1024);
  s.reset();
  // An old -wal grown large is cut back at the start.
  {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // With checkpoints off, 3000 single-row commits leave at least 3000 * 4120 bytes, about 12 MB,
    // in the -wal; the assertion below makes sure of the large file before the start is tested.
    rawExec(db, "PRAGMA wal_autocheckpoint=0;");
    for (int i = 0; i < 3000; ++i)
      rawExec(db, "INSERT OR REPLACE INTO progress VALUES('big-" + std::to_string(i) + "', 1)");
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
  }
  ASSERT_GT(fs::file_size(path.string() + "-wal"), 600u * 1024);
  s = open();
  // Cutting the log back must not lose its content: this row was only in the -wal.
  EXPECT_EQ(s->getInt("big-2999"), 1);
  EXPECT_LE(fs::file_size(path.string() + "-wal"), 600u * 1024);
}

}  // namespace
}  // namespace sm
