// Saved progress: integers under text keys, kept in one SQLite file (WAL).
// Reads come from memory; every write is committed before it returns, so a kill at any
// moment loses nothing written before it. The writes of one game event (a purchase's price
// and ownership, a completion's money, stars and unlock) go in one Batch: one transaction,
// so a kill leaves the save before the event or after it, never between. A write that
// cannot be committed (another process holds the lock, the disk is full) is kept pending and
// tried again with the next write and at flush(), so nothing is dropped and no frame waits long on
// the lock. A file that is not a readable store is never replaced in place: it is moved aside under
// a name that says so and a fresh store starts with whatever rows of it were well-formed.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sm {

using LogFn = std::function<void(std::string_view line)>;

class SaveStore {
 public:
  // Opens or creates the store at `path` (parent folders are created). A corrupt or
  // unreadable file is renamed to "<path>.corrupt-<UTC timestamp>" (with its -wal and -shm
  // beside it), `log` says so in one line, and a fresh store starts, holding the rows of the
  // old file that were well-formed (the line names those dropped). Returns null with
  // `error` set only when no store can be had at that path at all (for example, the folder
  // cannot be created); the caller then decides whether to run on an in-memory store.
  static std::unique_ptr<SaveStore> open(const std::filesystem::path& path, const LogFn& log,
                                         std::string* error);
  // A store that lives in memory only: for tests and for running without a save file.
  static std::unique_ptr<SaveStore> openInMemory();
  // Called after each commit that reached a store's file (its creation included), by every
  // store of the process: a browser build then copies its file system into the browser's
  // own storage. Empty by default.
  static void setCommitHook(std::function<void()> hook);

  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  int getInt(std::string_view key) const;  // 0 for a key never written
  bool hasKey(std::string_view key) const;
  // The writes of one event, committed together when the outermost open batch ends (they
  // are in memory, and read back, at once). Batches nest; an inner one's end commits
  // nothing. A batch that cannot be committed stays pending whole and is tried again whole,
  // like a single failed write. While one is open, flush() does not commit half of it.
  class Batch {
   public:
    explicit Batch(SaveStore& store);
    ~Batch();  // commits, unless commit() has
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Ends the batch now. False when the outermost one's writes were kept pending.
    bool commit();

   private:
    SaveStore* store_;
    bool open_ = true;
  };

  // Stores and commits at once (inside a batch: when it ends), with whatever earlier
  // writes are still pending. A failed
  // write keeps the value in memory and pending and returns false; the first failure of a
  // run of them logs one line saying progress is not being saved, and the first success
  // after says it is again. A save file removed (or replaced) since it was opened is made
  // again from the values in memory, and the log says so.
  bool setInt(std::string_view key, int value);
  // Tries the pending writes again, waiting up to `waitMs` for another process's lock (at
  // exit or between scenes, where a wait is no stall). True when nothing is left pending.
  bool flush(int waitMs = kExitWaitMs);
  size_t unsaved() const { return pending_.size(); }  // values not yet on disk
  // The last write could not be committed (and none has been since): saving has stopped.
  bool failing() const { return failing_; }
  static constexpr int kExitWaitMs = 1000;
  const std::map<std::string, int, std::less<>>& all() const { return values_; }  // by key
  const std::filesystem::path& path() const { return path_; }                     // empty in memory

 private:
  SaveStore() = default;
  bool commitPending(int waitMs, std::string* reason);
  bool followFile(std::string* reason);
  bool writeOrKeep(int waitMs, const std::string& what);
  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  LogFn log_;
  std::map<std::string, int, std::less<>> values_;
  std::map<std::string, int, std::less<>> pending_;  // in values_, not yet committed
  bool failing_ = false;                             // the log has said progress is not being saved
  int batches_ = 0;  // batches open: their writes wait for the outermost one's end
  unsigned long long fileDev_ = 0, fileIno_ = 0;  // the file the connection has open
};

// "$XDG_DATA_HOME/supermarket/progress.db", falling back to "~/.local/share/supermarket/...".
std::filesystem::path defaultSavePath();

}  // namespace sm
