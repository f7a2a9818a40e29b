#include "platform/SaveStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace sm {
namespace {

namespace fs = std::filesystem;

constexpr int kSchemaVersion = 1;
// Long enough to ride out another copy of the game committing a write, short enough that a
// copy holding the file for good does not look like a hang at start-up.
constexpr int kBusyTimeoutMs = 2000;
// A write during play waits this long for the lock and is then kept pending: enough for
// another copy's commit to pass, well under a frame.
constexpr int kWriteWaitMs = 4;
// A log line names this many dropped rows at most; a file full of bad rows says how many more.
constexpr size_t kNamedRows = 8;
// The -wal is folded back into the file every this many pages, and one grown past this size
// (by a reader holding a checkpoint back) is cut back to it: a save of a few pages should
// not carry megabytes beside it (the browser copies it whole after each commit). The limit
// is above what the checkpoints let it reach, so a -wal in steady use is not cut and grown
// again, each growth costing a sync of the file system's own records.
constexpr int kCheckpointPages = 64;
constexpr int kWalSizeLimit = 512 * 1024;

std::string quoted(const fs::path& p) {
  return "\"" + p.string() + "\"";
}

struct StmtCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;

enum class Verdict {
  kOk,
  kCorrupt,  // the file is there but is not our store: move it aside and start again
  kFailed,   // nothing we may touch: read-only, locked, I/O trouble
};

struct Attempt {
  Verdict verdict = Verdict::kOk;
  std::string reason;
  int rc = SQLITE_OK;    // SQLite's answer, when it was SQLite that said no
  bool damaged = false;  // kCorrupt because bytes are broken, not because the schema is foreign
};

struct Opened {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  std::map<std::string, int, std::less<>> values;
  std::vector<std::string> dropped;  // rows that are not ours, described
  // The open failed at a write, after every value of the save was read into `values`: the
  // game can play on them while the writes wait for room.
  bool readAll = false;
  int rc = SQLITE_OK;
};

// A full disk or an I/O error at a write: the file is fine, there is only no room for it.
bool writeTrouble(int rc) {
  return (rc & 0xff) == SQLITE_FULL || (rc & 0xff) == SQLITE_IOERR;
}

std::string sqliteReason(sqlite3* db, int rc) {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const int sys = db ? sqlite3_system_errno(db) : 0;
  if (sys != 0) reason += std::string(" (") + std::strerror(sys) + ")";
  return reason;
}

// Only "this is not a database" and "this database is damaged" justify moving a file aside.
// A lock or an I/O error says nothing about the file itself, and a save that is merely
// busy must never be renamed out from under the copy of the game that owns it.
Attempt classifyCode(sqlite3* db, int rc);
Attempt classify(sqlite3* db, int rc) {
  Attempt a = classifyCode(db, rc);
  a.rc = rc;
  a.damaged = (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
  return a;
}

Attempt classifyCode(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return {Verdict::kCorrupt, sqlite3_errmsg(db)};
    case SQLITE_ERROR:
      // A header whose schema format no SQLite knows: the file is not a store it can read.
      if (db && std::strcmp(sqlite3_errmsg(db), "unsupported file format") == 0)
        return {Verdict::kCorrupt, sqlite3_errmsg(db)};
      return {Verdict::kFailed, sqliteReason(db, rc)};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {Verdict::kFailed, "the file is locked; another copy of the game may be using it"};
    default:
      return {Verdict::kFailed, sqliteReason(db, rc)};
  }
}

Attempt exec(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Attempt{} : classify(db, rc);
}

Attempt prepare(sqlite3* db, const char* sql, Stmt* out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  out->reset(raw);
  return rc == SQLITE_OK ? Attempt{} : classify(db, rc);
}

// Runs a statement expected to yield exactly one row and hands back its first column.
Attempt queryOne(sqlite3* db, const char* sql, std::string* text) {
  Stmt stmt;
  if (Attempt a = prepare(db, sql, &stmt); a.verdict != Verdict::kOk) return a;
  const int rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_ROW) return classify(db, rc);
  const unsigned char* s = sqlite3_column_text(stmt.get(), 0);
  *text = s ? reinterpret_cast<const char*>(s) : "";
  return {};
}

Attempt checkColumns(sqlite3* db) {
  Stmt stmt;
  if (Attempt a = prepare(db, "PRAGMA table_info(progress)", &stmt); a.verdict != Verdict::kOk)
    return a;
  struct Want {
    const char* name;
    const char* type;
    bool notNull;
    bool primaryKey;
  };
  static constexpr Want kWant[] = {{"key", "TEXT", false, true}, {"value", "INTEGER", true, false}};
  size_t n = 0;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    if (n == std::size(kWant)) return {Verdict::kCorrupt, "the progress table has extra columns"};
    const Want& w = kWant[n++];
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 2));
    const bool notNull = sqlite3_column_int(stmt.get(), 3) != 0;
    const bool primaryKey = sqlite3_column_int(stmt.get(), 5) != 0;
    if (!name || !type || sqlite3_stricmp(name, w.name) != 0 ||
        sqlite3_stricmp(type, w.type) != 0 || notNull != w.notNull || primaryKey != w.primaryKey) {
      return {Verdict::kCorrupt, std::string("the progress table has an unexpected column \"") +
                                     (name ? name : "") + "\""};
    }
  }
  if (rc != SQLITE_DONE) return classify(db, rc);
  if (n != std::size(kWant)) return {Verdict::kCorrupt, "the progress table has missing columns"};
  return {};
}

std::string describeDropped(const std::vector<std::string>& dropped) {
  std::string text;
  for (size_t i = 0; i < dropped.size() && i < kNamedRows; ++i)
    text += (i ? "; " : "") + dropped[i];
  if (dropped.size() > kNamedRows)
    text += "; and " + std::to_string(dropped.size() - kNamedRows) + " more rows like these";
  return text;
}

// Takes the row under the statement's cursor (key, value) or says why it is not one of ours.
void takeRow(sqlite3_stmt* stmt, std::map<std::string, int, std::less<>>* values,
             std::vector<std::string>* dropped) {
  // A TEXT PRIMARY KEY still admits NULL and blobs; neither is a key we could have written.
  if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
    dropped->push_back("a row with a key that is not text");
    return;
  }
  std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                  static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
  if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) {
    dropped->push_back("the value of \"" + key + "\" is not an integer");
    return;
  }
  const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
  if (v < INT32_MIN || v > INT32_MAX) {
    dropped->push_back("the value of \"" + key + "\" (" + std::to_string(v) +
                       ") is outside 32 bits");
    return;
  }
  values->emplace(std::move(key), static_cast<int>(v));
}

// A bad row spoils only itself: the well-formed rows stay in `values` for the fresh store,
// while the file as a whole still counts as corrupt and goes aside with its bytes intact.
Attempt loadRows(sqlite3* db, std::map<std::string, int, std::less<>>* values,
                 std::vector<std::string>* dropped) {
  Stmt stmt;
  if (Attempt a = prepare(db, "SELECT key, value FROM progress", &stmt); a.verdict != Verdict::kOk)
    return a;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) takeRow(stmt.get(), values, dropped);
  if (rc != SQLITE_DONE) return classify(db, rc);
  if (!dropped->empty()) return {Verdict::kCorrupt, describeDropped(*dropped)};
  return {};
}

// A damaged file still holds whatever rows its readable pages carry. A scan stops at the
// first page it cannot read, so the table is walked from both ends and through its key
// index from both ends: a bad page in the middle costs only the rows on it.
void salvageRows(sqlite3* db, std::map<std::string, int, std::less<>>* values,
                 std::vector<std::string>* dropped) {
  static constexpr const char* kScans[] = {
      "SELECT key, value FROM progress ORDER BY rowid",
      "SELECT key, value FROM progress ORDER BY rowid DESC",
      "SELECT key, value FROM progress INDEXED BY sqlite_autoindex_progress_1 ORDER BY key",
      "SELECT key, value FROM progress INDEXED BY sqlite_autoindex_progress_1 "
      "ORDER BY key DESC",
  };
  // A file cut short still has its first pages; SQLite refuses such a file as a whole
  // unless told that its schema is not to be trusted.
  sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
  // Only our own plain table is scanned: a damaged file may name a view or a virtual table
  // "progress", whose reading could run without end.
  std::string type;
  if (queryOne(db,
               "SELECT type || ':' || substr(sql, 1, 12) FROM sqlite_master "
               "WHERE name = 'progress'",
               &type)
              .verdict != Verdict::kOk ||
      sqlite3_stricmp(type.c_str(), "table:CREATE TABLE") != 0 ||
      checkColumns(db).verdict != Verdict::kOk)
    return;
  // However the pages point at each other, the scans end: a bound far above any save.
  static constexpr int kStepsPerCheck = 1000;
  long budget = 200'000;
  sqlite3_progress_handler(
      db, kStepsPerCheck, [](void* left) { return --*static_cast<long*>(left) < 0 ? 1 : 0; },
      &budget);
  std::set<std::string> said(dropped->begin(), dropped->end());
  for (const char* sql : kScans) {
    Stmt stmt;
    if (prepare(db, sql, &stmt).verdict != Verdict::kOk) continue;
    std::vector<std::string> bad;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) takeRow(stmt.get(), values, &bad);
    for (std::string& b : bad)
      if (said.insert(b).second) dropped->push_back(std::move(b));
  }
  sqlite3_progress_handler(db, 0, nullptr, nullptr);
}

// Everything here only reads: a file that turns out not to be ours must leave with the bytes
// it came with, so switching it to WAL waits until it has passed.
Attempt readExisting(sqlite3* db, bool* fresh, Opened* out) {
  std::string text;
  if (Attempt a = queryOne(db, "PRAGMA integrity_check(1)", &text); a.verdict != Verdict::kOk)
    return a;
  if (text != "ok") {
    Attempt a{Verdict::kCorrupt, "integrity check: " + text};
    a.damaged = true;
    return a;
  }

  if (Attempt a = queryOne(db, "PRAGMA user_version", &text); a.verdict != Verdict::kOk) return a;
  const long version = std::strtol(text.c_str(), nullptr, 10);
  std::string tables;
  if (Attempt a = queryOne(db, "SELECT count(*) FROM sqlite_master", &tables);
      a.verdict != Verdict::kOk)
    return a;

  if (version == 0) {
    // A zero-length file reads as an empty database; taking it over loses nothing.
    if (tables == "0") {
      *fresh = true;
      return {};
    }
    return {Verdict::kCorrupt, "it holds tables but no saved-progress schema mark"};
  }
  if (version > kSchemaVersion) {
    // Likely written by a newer build. It is probably fine, so it is not ours to move aside.
    return {Verdict::kFailed,
            "it was written by a newer version of the game (schema " + text + ")"};
  }
  if (version < 0) return {Verdict::kCorrupt, "its schema mark is " + text};
  if (Attempt a = checkColumns(db); a.verdict != Verdict::kOk) return a;
  return loadRows(db, &out->values, &out->dropped);
}

// Byte 18 of the file's header: 1 for a rollback journal, 2 for WAL; 0 if unreadable.
int headerWriteVersion(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char header[19] = {};
  if (!in.read(header, sizeof header)) return 0;
  return static_cast<unsigned char>(header[18]);
}

Attempt openFile(const fs::path& path, Opened* out) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  out->db = db;
  if (rc != SQLITE_OK) return {Verdict::kFailed, sqliteReason(db, rc)};
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // SQLite quietly falls back to read-only for a write-protected file; every later save
  // would then fail, so refuse up front.
  const bool fileWritable = access(path.c_str(), W_OK) == 0 || errno == ENOENT;
  if (sqlite3_db_readonly(db, "main") == 1 && !fileWritable)
    return {Verdict::kFailed, "the file is read-only"};

  bool fresh = false;
  if (Attempt a = exec(db, "BEGIN"); a.verdict != Verdict::kOk) return a;
  Attempt read = readExisting(db, &fresh, out);
  // A record whose lengths are damaged asks SQLite for more memory than any save could
  // need, and it answers "out of memory": a few kilobytes of progress cannot mean that.
  if ((read.rc & 0xff) == SQLITE_NOMEM) {
    read.verdict = Verdict::kCorrupt;
    read.damaged = true;
    read.reason = "a record in it is damaged (" + read.reason + ")";
  }
  if (read.verdict == Verdict::kCorrupt && read.damaged)
    salvageRows(db, &out->values, &out->dropped);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  // A file the game may write that SQLite will only read because its header names a write
  // version no SQLite writes (a damaged byte: the game's own saves are all WAL, version 2).
  // Every save would fail for the whole run, so it is repaired like any damage, with every
  // row it read. Read-only for any other reason (a browser tab that does not hold the save)
  // is no damage, and is left as it is.
  if (read.verdict == Verdict::kOk && fileWritable && sqlite3_db_readonly(db, "main") == 1 &&
      headerWriteVersion(path) > 2)
    return {Verdict::kCorrupt, "its header lets it be read but not written"};
  if (read.verdict != Verdict::kOk) return read;
  out->readAll = true;  // from here on only writes can fail

  std::string mode;
  if (Attempt a = queryOne(db, "PRAGMA journal_mode=WAL", &mode); a.verdict != Verdict::kOk)
    return a;
  if (sqlite3_stricmp(mode.c_str(), "wal") != 0)
    return {Verdict::kFailed, "the file cannot be switched to WAL (journal mode " + mode + ")"};
  if (Attempt a = exec(db, "PRAGMA synchronous=FULL"); a.verdict != Verdict::kOk) return a;
  if (Attempt a = exec(db, ("PRAGMA journal_size_limit=" + std::to_string(kWalSizeLimit) +
                            "; PRAGMA wal_autocheckpoint=" + std::to_string(kCheckpointPages))
                               .c_str());
      a.verdict != Verdict::kOk)
    return a;
  if (fresh) {
    // One transaction, so a kill never leaves a table without its schema mark (which the
    // next start would take for somebody else's database).
    Attempt a = exec(db,
                     "BEGIN IMMEDIATE;"
                     "CREATE TABLE IF NOT EXISTS progress("
                     "key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                     "PRAGMA user_version=1;"
                     "COMMIT;");
    if (a.verdict != Verdict::kOk) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return a;
    }
  }
  // Whatever an earlier run left in the -wal goes into the file now, and the -wal to nothing.
  // Another program on the file (a player's own sqlite3 shell) may hold that back; it costs
  // only size, so it is not waited for.
  sqlite3_busy_timeout(db, 0);
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  Stmt upsert;
  if (Attempt a = prepare(db,
                          "INSERT INTO progress(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          &upsert);
      a.verdict != Verdict::kOk)
    return a;
  out->upsert = upsert.release();
  return {};
}

// Reads a save that cannot be opened the usual way for want of room: WAL's shared index
// needs a file of its own, while a connection that keeps the file to itself holds that
// index in memory. Only reads, and leaves the -wal as it found it.
Attempt readWithoutRoom(const fs::path& path, Opened* out) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  Attempt a;
  if (rc != SQLITE_OK) {
    a = classify(db, rc);
  } else {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    a = exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN");
    if (a.verdict == Verdict::kOk) {
      bool fresh = false;
      a = readExisting(db, &fresh, out);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
  }
  sqlite3_close_v2(db);
  return a;
}

void closeOpened(Opened* o, bool keepWal) {
  sqlite3_finalize(o->upsert);
  o->upsert = nullptr;
  // Closing normally checkpoints the WAL into the main file, which would rewrite a file we
  // are about to keep as evidence.
  if (keepWal && o->db) sqlite3_db_config(o->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(o->db);
  o->db = nullptr;
  o->values.clear();
  o->dropped.clear();
}

fs::path withSuffix(const fs::path& p, const char* suffix) {
  fs::path r = p;
  r += suffix;
  return r;
}

bool nameTaken(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  return stamp;
}

// A free name "<path><infix><stamp>[-n]" whose companions are free too: rename() replaces
// silently, so an earlier file of the same second must not be hit.
fs::path freeName(const fs::path& path, const std::string& infix) {
  static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
  const std::string stamp = utcStamp();
  for (int n = 1;; ++n) {
    fs::path target = path;
    target += infix + stamp;
    if (n > 1) target += "-" + std::to_string(n);
    bool taken = nameTaken(target);
    for (const char* c : kCompanions) taken = taken || nameTaken(withSuffix(target, c));
    if (!taken) return target;
  }
}

// The folder's entries reach the disk: a rename is only kept across a power cut once its
// folder is synced.
void syncFolder(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Renames the file and its companions; on failure nothing is deleted and the reason is set.
// A main file already gone (a repair killed half-way through this) leaves its companions to
// go on their own.
bool moveAside(const fs::path& path, fs::path* moved, std::string* reason) {
  static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
  const fs::path target = freeName(path, ".corrupt-");
  std::error_code ec;
  if (nameTaken(path)) {
    fs::rename(path, target, ec);
    if (ec) {
      *reason = "could not move it aside to " + quoted(target) + ": " + ec.message();
      return false;
    }
  }
  for (const char* c : kCompanions) {
    const fs::path from = withSuffix(path, c);
    if (!nameTaken(from)) continue;
    // A WAL left behind would be replayed into the fresh store and bring the damage back.
    fs::rename(from, withSuffix(target, c), ec);
    if (ec) {
      *reason = "could not move " + quoted(from) + " aside: " + ec.message();
      return false;
    }
  }
  syncFolder(path);
  *moved = target;
  return true;
}

fs::path repairing(const fs::path& path) {
  return withSuffix(path, ".repairing");  // being written: worth nothing until it is renamed
}
fs::path repaired(const fs::path& path) {
  return withSuffix(path, ".repaired");  // whole and synced: replaces the bad file
}

// Writes `rows` as a whole store to "<path>.repaired", by way of a file that takes that name
// only once it is complete and on disk. Returns the SQLite code of the failure, if any.
int writeRepaired(const fs::path& path, const std::map<std::string, int, std::less<>>& rows,
                  std::string* reason) {
  const fs::path building = repairing(path);
  std::error_code ec;
  fs::remove(building, ec);
  fs::remove(withSuffix(building, "-journal"), ec);
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(building.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](int code) {
    *reason =
        "could not write the repaired store " + quoted(building) + ": " + sqliteReason(db, code);
    sqlite3_close_v2(db);
    fs::remove(building, ec);
    fs::remove(withSuffix(building, "-journal"), ec);
    return code == SQLITE_OK ? SQLITE_ERROR : code;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db, 1);
  // A rollback journal keeps the whole store in the one file that is renamed into place.
  rc = sqlite3_exec(db,
                    "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE;"
                    "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                    "PRAGMA user_version=1;",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  Stmt insert;
  if (prepare(db, "INSERT INTO progress(key, value) VALUES(?1, ?2)", &insert).verdict !=
      Verdict::kOk)
    return fail(sqlite3_errcode(db));
  for (const auto& [key, value] : rows) {
    sqlite3_bind_text(insert.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert.get(), 2, value);
    rc = sqlite3_step(insert.get());
    sqlite3_reset(insert.get());
    if (rc != SQLITE_DONE) {
      insert.reset();
      return fail(rc);
    }
  }
  insert.reset();
  rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_close(db);
  db = nullptr;
  if (rc != SQLITE_OK) return fail(rc);
  fs::rename(building, repaired(path), ec);
  if (ec) {
    *reason = "could not name the repaired store " + quoted(repaired(path)) + ": " + ec.message();
    fs::remove(building, ec);
    return SQLITE_IOERR;
  }
  syncFolder(path);
  return SQLITE_OK;
}

// The last two steps of a repair, also taken at the next start when a kill came between
// them: the bad file and its companions go aside and the repaired store takes their place.
bool putRepairedInPlace(const fs::path& path, fs::path* moved, std::string* reason) {
  if (!moveAside(path, moved, reason)) return false;
  std::error_code ec;
  fs::rename(repaired(path), path, ec);
  if (ec) {
    *reason =
        "could not put the repaired store " + quoted(repaired(path)) + " in place: " + ec.message();
    return false;
  }
  syncFolder(path);
  return true;
}

uint32_t bigEndian(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The -wal's running checksum over `n` bytes (a multiple of 8), its words read in the order
// the -wal's magic number names.
void walChecksum(const unsigned char* p, size_t n, bool bigEndianWords, uint32_t* s0,
                 uint32_t* s1) {
  for (size_t i = 0; i + 8 <= n; i += 8) {
    uint32_t x0, x1;
    if (bigEndianWords) {
      x0 = bigEndian(p + i);
      x1 = bigEndian(p + i + 4);
    } else {
      std::memcpy(&x0, p + i, 4);
      std::memcpy(&x1, p + i + 4, 4);
    }
    *s0 += x0 + *s1;
    *s1 += x1 + *s0;
  }
}

// SQLite replays a -wal up to its first frame that does not check out and quietly drops the
// rest, later commits included. A torn last write is the normal end of a killed commit; a
// whole, checked commit after a bad frame means the -wal was damaged and commits are lost.
// Says how, or returns empty.
std::string walDamage(const std::string& wal) {
  constexpr size_t kHeader = 32, kFrameHeader = 24;
  if (wal.size() < kHeader) return {};
  const auto* h = reinterpret_cast<const unsigned char*>(wal.data());
  const uint32_t magic = bigEndian(h);
  if (magic != 0x377f0682 && magic != 0x377f0683) return "its header is not a -wal header";
  const bool big = (magic & 1) != 0;
  const uint32_t pageSize = bigEndian(h + 8);
  uint32_t s0 = 0, s1 = 0;
  walChecksum(h, 24, big, &s0, &s1);
  if (s0 != bigEndian(h + 24) || s1 != bigEndian(h + 28)) {
    return wal.size() > kHeader ? "its header does not check out, so none of it is read" : "";
  }
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
    return "its header names a page size of " + std::to_string(pageSize);
  const size_t frame = kFrameHeader + pageSize;
  const size_t frames = (wal.size() - kHeader) / frame;
  auto at = [&](size_t i) { return h + kHeader + i * frame; };
  auto ours = [&](const unsigned char* f) {  // this generation of the -wal, not an older one
    return std::memcmp(f + 8, h + 16, 8) == 0;
  };
  // Checks frame i against the running checksum it carries on from.
  auto checks = [&](size_t i, uint32_t c0, uint32_t c1) {
    const unsigned char* f = at(i);
    walChecksum(f, 8, big, &c0, &c1);
    walChecksum(f + kFrameHeader, pageSize, big, &c0, &c1);
    return ours(f) && c0 == bigEndian(f + 16) && c1 == bigEndian(f + 20);
  };
  size_t good = 0;
  while (good < frames && checks(good, s0, s1)) {
    s0 = bigEndian(at(good) + 16);
    s1 = bigEndian(at(good) + 20);
    ++good;
  }
  for (size_t i = good + 1; i < frames; ++i) {
    const unsigned char* prev = at(i - 1);
    if (bigEndian(at(i) + 4) != 0 && checks(i, bigEndian(prev + 16), bigEndian(prev + 20))) {
      return "frame " + std::to_string(good + 1) + " of " + std::to_string(frames) +
             " does not check out, and the commits after it cannot be read";
    }
  }
  return {};
}

// Tells of a damaged -wal before SQLite reads (and later checkpoints away) what it can, and
// keeps a copy of it for whoever wants to look.
void checkWal(const fs::path& path, const std::function<void(const std::string&)>& say) {
  const fs::path walPath = withSuffix(path, "-wal");
  // Far beyond anything the checkpoints let it reach: not read into memory whole.
  constexpr std::uintmax_t kLargestChecked = 64u << 20;
  std::error_code ec;
  if (fs::file_size(walPath, ec) > kLargestChecked || ec) return;
  std::ifstream in(walPath, std::ios::binary);
  if (!in) return;
  const std::string wal(std::istreambuf_iterator<char>(in), {});
  const std::string damage = walDamage(wal);
  if (damage.empty()) return;
  const fs::path copy = freeName(walPath, ".damaged-");
  std::string kept;
  {
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out << wal;
    out.flush();
    kept = out ? "; a copy of it is kept at " + quoted(copy) : "; no copy of it could be kept";
  }
  say("the -wal of saved progress at " + quoted(path) + " is damaged (" + damage +
      "): the progress in it after the damage is lost" + kept);
}

bool fileIdentity(const fs::path& path, unsigned long long* dev, unsigned long long* ino) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  *dev = static_cast<unsigned long long>(st.st_dev);
  *ino = static_cast<unsigned long long>(st.st_ino);
  return true;
}

// Opens the store at `path`. A bad file is repaired so that a kill at any point leaves the
// bad file or the whole repaired store: its readable rows are written to a store of their
// own and synced, then the bad file goes aside and the new store is renamed into its place.
// The rows carried over are left in `kept` too; `say` gets the one line about the move.
// When the open fails at a write (a full disk) after the whole save was read, `opened`
// holds its values with readAll set, for a game that plays on without saving.
bool openPath(const fs::path& path, const std::function<void(const std::string&)>& say,
              Opened* opened, std::map<std::string, int, std::less<>>* kept, std::string* reason) {
  if (path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
      *reason = "could not create the folder " + quoted(path.parent_path()) + ": " + ec.message();
      return false;
    }
  }
  // WAL keeps two files beside the store, so a folder we cannot write is fatal even when the
  // store itself is writable, and SQLite's own message for it names the wrong cause.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (access(folder.c_str(), W_OK) != 0) {
    *reason = "the folder " + quoted(folder) + " cannot be written (" + std::strerror(errno) + ")";
    return false;
  }

  // A repair that was killed: a half-written store is worth nothing (the bad file is still
  // there to repair again), a whole one only waits to be put in place.
  std::error_code ec;
  fs::remove(repairing(path), ec);
  fs::remove(withSuffix(repairing(path), "-journal"), ec);
  if (nameTaken(repaired(path))) {
    fs::path moved;
    std::string why;
    if (!putRepairedInPlace(path, &moved, &why)) {
      *reason = "could not finish an earlier repair: " + why;
      return false;
    }
    say("saved progress at " + quoted(path) + ": finished a repair that was cut short" +
        (moved.empty() ? std::string() : ", the bad file is at " + quoted(moved)));
  }

  checkWal(path, say);
  Attempt a = openFile(path, opened);
  if (a.verdict == Verdict::kCorrupt) {
    *kept = std::move(opened->values);
    const size_t dropped = opened->dropped.size();
    closeOpened(opened, /*keepWal=*/true);
    const std::string head =
        "saved progress at " + quoted(path) + " could not be read (" + a.reason + ")";
    std::string why;
    if (const int rc = writeRepaired(path, *kept, &why); rc != SQLITE_OK) {
      // Nothing was moved: the bad file stays as it is, to be repaired once there is room,
      // and the game may play on the rows it had.
      *reason = "it could not be read (" + a.reason + ") and " + why;
      if (writeTrouble(rc)) {
        opened->values = *kept;
        opened->readAll = true;
        opened->rc = rc;
      }
      return false;
    }
    fs::path moved;
    if (!putRepairedInPlace(path, &moved, &why)) {
      *reason = "it could not be read (" + a.reason + ") and " + why;
      return false;
    }
    const std::string told = head + "; moved it aside to " + quoted(moved);
    Attempt again = openFile(path, opened);
    if (again.verdict != Verdict::kOk) {
      closeOpened(opened, /*keepWal=*/false);
      say(told + " but could not start the repaired store");
      *reason = again.reason;
      return false;
    }
    std::string carried;
    if (!kept->empty() || dropped > 0) {
      carried = ", carrying over the " + std::to_string(kept->size()) + " " +
                (dropped > 0 ? "other " : "readable ") + "row" + (kept->size() == 1 ? "" : "s");
      if (dropped > 0) carried += " and dropping " + std::to_string(dropped);
    }
    say(told + " and started a fresh store" + carried);
  } else if (a.verdict == Verdict::kFailed) {
    bool playable = opened->readAll && writeTrouble(a.rc);
    std::map<std::string, int, std::less<>> values = std::move(opened->values);
    closeOpened(opened, /*keepWal=*/false);
    if (!playable && writeTrouble(a.rc)) {
      values.clear();
      opened->dropped.clear();
      playable = readWithoutRoom(path, opened).verdict == Verdict::kOk;
      values = std::move(opened->values);
      opened->values.clear();
    }
    if (playable) {
      opened->values = std::move(values);
      opened->readAll = true;
      opened->rc = a.rc;
    } else {
      opened->readAll = false;
    }
    *reason = a.reason;
    return false;
  }
  return true;
}

// A function's own static: the browser build sets it from a static initialiser.
std::function<void()>& commitHook() {
  static std::function<void()> hook;
  return hook;
}

void afterCommit() {
  if (commitHook()) commitHook()();
}

}  // namespace

void SaveStore::setCommitHook(std::function<void()> hook) {
  commitHook() = std::move(hook);
}

std::unique_ptr<SaveStore> SaveStore::open(const std::filesystem::path& path, const LogFn& log,
                                           std::string* error) {
  auto say = [&](const std::string& line) {
    if (log) log(line);
  };
  Opened opened;
  std::map<std::string, int, std::less<>> kept;
  std::string reason;
  if (!openPath(path, say, &opened, &kept, &reason)) {
    if (!opened.readAll) {
      if (error) *error = "could not open saved progress at " + quoted(path) + ": " + reason;
      return nullptr;
    }
    // Every value was read but nothing can be written (a full disk): the game plays on them
    // and each write tries the file again, so saving resumes once there is room.
    std::unique_ptr<SaveStore> store(new SaveStore());
    store->path_ = path;
    store->values_ = std::move(opened.values);
    store->log_ = log;
    store->failing_ = true;
    say("saved progress at " + quoted(path) + " cannot be written (" + reason +
        "); playing on the " + std::to_string(store->values_.size()) +
        " values read: progress is not being saved, it is kept and tried again with the next " +
        "save and when the game ends");
    return store;
  }

  std::unique_ptr<SaveStore> store(new SaveStore());
  store->path_ = path;
  store->db_ = opened.db;
  store->upsert_ = opened.upsert;
  // A repaired file holds the rows carried over already.
  store->values_ = std::move(opened.values);
  store->log_ = log;
  fileIdentity(path, &store->fileDev_, &store->fileIno_);
  afterCommit();
  return store;
}

std::unique_ptr<SaveStore> SaveStore::openInMemory() {
  return std::unique_ptr<SaveStore>(new SaveStore());
}

SaveStore::~SaveStore() {
  sqlite3_finalize(upsert_);
  sqlite3_close_v2(db_);
}

int SaveStore::getInt(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

bool SaveStore::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

bool SaveStore::setInt(std::string_view key, int value) {
  if (auto it = values_.find(key); it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  if (path_.empty()) return true;  // in memory only
  pending_.insert_or_assign(std::string(key), value);
  if (batches_ > 0) return true;
  return writeOrKeep(kWriteWaitMs,
                     "could not save \"" + std::string(key) + "\" = " + std::to_string(value));
}

bool SaveStore::flush(int waitMs) {
  if (pending_.empty()) return true;
  if (batches_ > 0) return false;
  return writeOrKeep(waitMs, "could not save " + std::to_string(pending_.size()) + " change" +
                                 (pending_.size() == 1 ? "" : "s"));
}

SaveStore::Batch::Batch(SaveStore& store) : store_(&store) {
  ++store_->batches_;
}

SaveStore::Batch::~Batch() {
  commit();
}

bool SaveStore::Batch::commit() {
  if (!open_) return true;
  open_ = false;
  if (--store_->batches_ > 0 || store_->path_.empty() || store_->pending_.empty()) return true;
  const size_t n = store_->pending_.size();
  return store_->writeOrKeep(
      kWriteWaitMs, "could not save " + std::to_string(n) + " change" + (n == 1 ? "" : "s"));
}

// One line when saving stops working and one when it works again: a write a frame while
// the lock is held must not flood the log.
bool SaveStore::writeOrKeep(int waitMs, const std::string& what) {
  std::string reason;
  if (followFile(&reason) && commitPending(waitMs, &reason)) {
    if (failing_ && log_) log_("saved progress at " + quoted(path_) + " is being saved again");
    failing_ = false;
    return true;
  }
  if (!failing_ && log_) {
    log_(what + ": " + reason + "; progress is not being saved, it is kept and tried again " +
         "with the next save and when the game ends");
  }
  failing_ = true;
  return false;
}

// A connection keeps writing to the file it opened, even once that file is unlinked; the
// player's progress would then vanish at exit. So the name is checked before each commit.
bool SaveStore::followFile(std::string* reason) {
  unsigned long long dev = 0, ino = 0;
  const bool there = fileIdentity(path_, &dev, &ino);
  if (db_ && there && dev == fileDev_ && ino == fileIno_) return true;
  if (db_) {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
    upsert_ = nullptr;
    db_ = nullptr;
    if (log_) {
      log_("saved progress at " + quoted(path_) +
           (there ? " was replaced by another file" : " was removed") +
           " while the game ran; writing the progress in memory to it again");
    }
  }
  Opened opened;
  std::map<std::string, int, std::less<>> kept;
  auto say = [this](const std::string& line) {
    if (log_) log_(line);
  };
  if (!openPath(path_, say, &opened, &kept, reason)) return false;
  db_ = opened.db;
  upsert_ = opened.upsert;
  fileIdentity(path_, &fileDev_, &fileIno_);
  // What the game holds wins: it is what the player sees and has played on.
  pending_ = values_;
  return true;
}

bool SaveStore::commitPending(int waitMs, std::string* reason) {
  sqlite3_busy_timeout(db_, waitMs);
  auto failed = [&](int rc) {
    *reason = classify(db_, rc).reason;
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  for (const auto& [key, value] : pending_) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, value);
    rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) return failed(rc);
  }
  rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  pending_.clear();
  afterCommit();
  return true;
}

std::filesystem::path defaultSavePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are to be ignored; they would put the save wherever the game was started.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "supermarket" / "progress.db";
  }
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "supermarket" / "progress.db";
  return fs::path("supermarket-progress.db");
}

}  // namespace sm
