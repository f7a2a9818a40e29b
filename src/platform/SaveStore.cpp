#include "platform/SaveStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
};

struct Opened {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  std::map<std::string, int, std::less<>> values;
  std::vector<std::string> dropped;  // rows that are not ours, described
};

std::string sqliteReason(sqlite3* db, int rc) {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const int sys = db ? sqlite3_system_errno(db) : 0;
  if (sys != 0) reason += std::string(" (") + std::strerror(sys) + ")";
  return reason;
}

// Only "this is not a database" and "this database is damaged" justify moving a file aside.
// A lock or an I/O error says nothing about the file itself, and a save that is merely
// busy must never be renamed out from under the copy of the game that owns it.
Attempt classify(sqlite3* db, int rc) {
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

// A bad row spoils only itself: the well-formed rows stay in `values` for the fresh store,
// while the file as a whole still counts as corrupt and goes aside with its bytes intact.
Attempt loadRows(sqlite3* db, std::map<std::string, int, std::less<>>* values,
                 std::vector<std::string>* dropped) {
  Stmt stmt;
  if (Attempt a = prepare(db, "SELECT key, value FROM progress", &stmt); a.verdict != Verdict::kOk)
    return a;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    // A TEXT PRIMARY KEY still admits NULL and blobs; neither is a key we could have written.
    if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) {
      dropped->push_back("a row with a key that is not text");
      continue;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)),
                    static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0)));
    if (sqlite3_column_type(stmt.get(), 1) != SQLITE_INTEGER) {
      dropped->push_back("the value of \"" + key + "\" is not an integer");
      continue;
    }
    const sqlite3_int64 v = sqlite3_column_int64(stmt.get(), 1);
    if (v < INT32_MIN || v > INT32_MAX) {
      dropped->push_back("the value of \"" + key + "\" (" + std::to_string(v) +
                         ") is outside 32 bits");
      continue;
    }
    values->emplace(std::move(key), static_cast<int>(v));
  }
  if (rc != SQLITE_DONE) return classify(db, rc);
  if (!dropped->empty()) return {Verdict::kCorrupt, describeDropped(*dropped)};
  return {};
}

// Everything here only reads: a file that turns out not to be ours must leave with the bytes
// it came with, so switching it to WAL waits until it has passed.
Attempt readExisting(sqlite3* db, bool* fresh, Opened* out) {
  std::string text;
  if (Attempt a = queryOne(db, "PRAGMA integrity_check(1)", &text); a.verdict != Verdict::kOk)
    return a;
  if (text != "ok") return {Verdict::kCorrupt, "integrity check: " + text};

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
  if (sqlite3_db_readonly(db, "main") == 1) return {Verdict::kFailed, "the file is read-only"};

  bool fresh = false;
  if (Attempt a = exec(db, "BEGIN"); a.verdict != Verdict::kOk) return a;
  Attempt read = readExisting(db, &fresh, out);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (read.verdict != Verdict::kOk) return read;

  std::string mode;
  if (Attempt a = queryOne(db, "PRAGMA journal_mode=WAL", &mode); a.verdict != Verdict::kOk)
    return a;
  if (sqlite3_stricmp(mode.c_str(), "wal") != 0)
    return {Verdict::kFailed, "the file cannot be switched to WAL (journal mode " + mode + ")"};
  if (Attempt a = exec(db, "PRAGMA synchronous=FULL"); a.verdict != Verdict::kOk) return a;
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

// Renames the file and its companions; on failure nothing is deleted and the reason is set.
bool moveAside(const fs::path& path, fs::path* moved, std::string* reason) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);

  static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
  fs::path target;
  for (int n = 1;; ++n) {
    target = path;
    target += std::string(".corrupt-") + stamp;
    if (n > 1) target += "-" + std::to_string(n);
    // rename() replaces silently, so an earlier bad file of the same second must not be hit.
    bool taken = nameTaken(target);
    for (const char* c : kCompanions) taken = taken || nameTaken(withSuffix(target, c));
    if (!taken) break;
  }

  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    *reason = "could not move it aside to " + quoted(target) + ": " + ec.message();
    return false;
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
  *moved = target;
  return true;
}

bool fileIdentity(const fs::path& path, unsigned long long* dev, unsigned long long* ino) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  *dev = static_cast<unsigned long long>(st.st_dev);
  *ino = static_cast<unsigned long long>(st.st_ino);
  return true;
}

// Opens the store at `path`, moving a bad file aside first. The well-formed rows of such a
// file are left in `kept` for the fresh store; `say` gets the one line about the move.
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

  Attempt a = openFile(path, opened);
  if (a.verdict == Verdict::kCorrupt) {
    *kept = std::move(opened->values);
    const size_t dropped = opened->dropped.size();
    closeOpened(opened, /*keepWal=*/true);
    fs::path moved;
    std::string why;
    if (!moveAside(path, &moved, &why)) {
      *reason = "it could not be read (" + a.reason + ") and " + why;
      return false;
    }
    const std::string head = "saved progress at " + quoted(path) + " could not be read (" +
                             a.reason + "); moved it aside to " + quoted(moved);
    Attempt again = openFile(path, opened);
    if (again.verdict != Verdict::kOk) {
      closeOpened(opened, /*keepWal=*/false);
      say(head + " but could not start a fresh store");
      *reason = again.reason;
      return false;
    }
    std::string carried;
    if (dropped > 0) {
      carried = ", carrying over the " + std::to_string(kept->size()) + " other row" +
                (kept->size() == 1 ? "" : "s") + " and dropping " + std::to_string(dropped);
    }
    say(head + " and started a fresh store" + carried);
  } else if (a.verdict == Verdict::kFailed) {
    closeOpened(opened, /*keepWal=*/false);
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
    if (error) *error = "could not open saved progress at " + quoted(path) + ": " + reason;
    return nullptr;
  }

  std::unique_ptr<SaveStore> store(new SaveStore());
  store->path_ = path;
  store->db_ = opened.db;
  store->upsert_ = opened.upsert;
  store->values_ = std::move(opened.values);
  store->log_ = log;
  fileIdentity(path, &store->fileDev_, &store->fileIno_);
  if (!kept.empty()) {
    store->values_ = kept;
    store->pending_ = std::move(kept);
    store->writeOrKeep(kBusyTimeoutMs, "could not carry the readable rows into the fresh store");
  }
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
