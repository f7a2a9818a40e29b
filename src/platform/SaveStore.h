// Saved progress: integers under text keys, kept in one SQLite file (WAL).
// Reads come from memory; every write is committed before it returns, so a kill at any
// moment loses nothing written before it. A file that is not a readable store is never
// replaced in place: it is moved aside under a name that says so and a fresh store starts.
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
  // beside it), `log` says so in one line, and a fresh store starts. Returns null with
  // `error` set only when no store can be had at that path at all (for example, the folder
  // cannot be created); the caller then decides whether to run on an in-memory store.
  static std::unique_ptr<SaveStore> open(const std::filesystem::path& path, const LogFn& log,
                                         std::string* error);
  // A store that lives in memory only: for tests and for running without a save file.
  static std::unique_ptr<SaveStore> openInMemory();

  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  int getInt(std::string_view key) const;  // 0 for a key never written
  bool hasKey(std::string_view key) const;
  // Stores and commits at once. A failed write (disk full, file gone) keeps the value in
  // memory, logs one line naming the key, and returns false.
  bool setInt(std::string_view key, int value);
  const std::map<std::string, int, std::less<>>& all() const { return values_; }  // by key
  const std::filesystem::path& path() const { return path_; }  // empty in memory

 private:
  SaveStore() = default;
  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  LogFn log_;
  std::map<std::string, int, std::less<>> values_;
};

// "$XDG_DATA_HOME/supermarket/progress.db", falling back to "~/.local/share/supermarket/...".
std::filesystem::path defaultSavePath();

}  // namespace sm
