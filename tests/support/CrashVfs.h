// A SQLite file system laid over the default one, made the default while it lives, that
// fails or "crashes" the store at the Nth write or sync made after arm(). A failure is one
// I/O error and the rest goes through; a crash drops that call and every later write, sync,
// truncation and deletion, as if the process had died there: what is on disk is what a
// kill at that point leaves, for a fresh open to read.
#pragma once

#include <sqlite3.h>

namespace sm::test {

class CrashVfs {
 public:
  enum class Point { kWrite, kSync };
  enum class Mode { kFail, kCrash };

  CrashVfs();
  ~CrashVfs();
  CrashVfs(const CrashVfs&) = delete;
  CrashVfs& operator=(const CrashVfs&) = delete;

  // From now, the `n`th (from 1) call at `point` fails or crashes; the counts start at 0.
  void arm(Point point, Mode mode, int n);
  // Everything goes through again and nothing more is counted; a crash is over.
  void disarm();
  int writes() const { return writes_; }  // since arm()
  int syncs() const { return syncs_; }    // since arm()
  bool fired() const { return fired_; }   // the armed call has come
  bool crashed() const { return crashed_; }

  // For the shim's callbacks: true when the call is to be dropped; sets *rc for a failure.
  bool intercept(Point point, int* rc);
  bool dropping() const { return crashed_; }
  sqlite3_vfs* base() const { return base_; }

 private:
  sqlite3_vfs vfs_{};
  sqlite3_vfs* base_ = nullptr;
  bool armed_ = false, fired_ = false, crashed_ = false;
  Point point_ = Point::kWrite;
  Mode mode_ = Mode::kFail;
  int n_ = 0, writes_ = 0, syncs_ = 0;
};

}  // namespace sm::test
