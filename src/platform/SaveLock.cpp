#include "platform/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sm {

std::filesystem::path SaveLock::lockFile(const std::filesystem::path& save) {
  std::filesystem::path p = save;
  p += ".lock";
  return p;
}

SaveLock::Result SaveLock::acquire(const std::filesystem::path& save, std::string* error) {
  release();
#ifdef __EMSCRIPTEN__
  // The browser's file system is the tab's own; another tab is kept out by the page.
  (void)save;
  (void)error;
  return Result::kHeld;
#else
  const std::filesystem::path path = lockFile(save);
  // The lock file is never removed: a copy that removed it could not tell that another had
  // just locked the old one, and two copies would each hold "the" lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    *error =
        "could not open the lock file \"" + path.string() + "\" (" + std::strerror(errno) + ")";
    return Result::kFailed;
  }
  // flock rather than a POSIX record lock: that one is the process's, so it would not keep a
  // second session of this process out, and any close of the file by this process drops it.
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      *error = "the saved progress at \"" + save.string() +
               "\" is in use: another copy of the game has it open; close that copy first";
      return Result::kHeldElsewhere;
    }
    *error = "could not lock \"" + path.string() + "\" (" + std::strerror(err) + ")";
    return Result::kFailed;
  }
  fd_ = fd;
  return Result::kHeld;
#endif
}

void SaveLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor lets the lock go
  fd_ = -1;
}

}  // namespace sm
