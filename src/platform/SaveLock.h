// One copy of the game per save: an advisory lock on a file beside the save, held for the
// whole run and let go by the operating system however the process ends (a kill included),
// so a stale lock never keeps the player out.
#pragma once

#include <filesystem>
#include <string>

namespace sm {

class SaveLock {
 public:
  enum class Result {
    kHeld,           // ours until release() or the end of the process
    kHeldElsewhere,  // another process (or another session of this one) has the save
    kFailed,         // no lock file could be had (a folder that cannot be written)
  };
  // Takes the lock on "<save>.lock", made if missing (its folder must exist); `error` says
  // why when it is not held. In the browser, where such locks do nothing, it holds nothing
  // and answers kHeld: a second tab is kept out by the page.
  Result acquire(const std::filesystem::path& save, std::string* error);
  void release();
  bool held() const { return fd_ >= 0; }

  SaveLock() = default;
  ~SaveLock() { release(); }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  static std::filesystem::path lockFile(const std::filesystem::path& save);  // "<save>.lock"

 private:
  int fd_ = -1;
};

}  // namespace sm
