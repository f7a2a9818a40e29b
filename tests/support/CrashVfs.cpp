/*
 * Puts a SQLite VFS in front of the default one and forwards its calls, except that writes and
 * syncs are counted and can be failed or silently dropped. File callbacks find the CrashVfs
 * through the struct at the front of SQLite's file block, VFS callbacks through pAppData.
 * intercept() decides what happens to a write or sync from the state set by arm(); after a crash,
 * truncations and deletions are swallowed too. Only files opened while the object is registered
 * pass through it, and they must be closed before it is destroyed.
 */
#include "support/CrashVfs.h"

#include <gtest/gtest.h>

namespace sm::test {
namespace {

// The shim's file: its own methods first, the default file system's file right after.
struct ShimFile {
  // Has to stay first: SQLite's sqlite3_file pointer is cast straight to ShimFile, and SQLite
  // reads pMethods through it.
  sqlite3_file base;
  CrashVfs* vfs;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

ShimFile* shim(sqlite3_file* f) {
  return reinterpret_cast<ShimFile*>(f);
}
sqlite3_file* real(sqlite3_file* f) {
  return shim(f)->real();
}
CrashVfs* owner(sqlite3_vfs* v) {
  return static_cast<CrashVfs*>(v->pAppData);
}

// Goes through even after a crash, so the test process gives up the underlying handle and a fresh
// open can follow.
int shimClose(sqlite3_file* f) {
  return real(f)->pMethods->xClose(real(f));
}
// Reads stay live after a crash and return what is on disk, without the dropped writes.
int shimRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  return real(f)->pMethods->xRead(real(f), buf, n, off);
}
int shimWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  // intercept() sets rc only for a failure, so a dropped write reports success and SQLite carries
  // on unaware.
  int rc = SQLITE_OK;
  if (shim(f)->vfs->intercept(CrashVfs::Point::kWrite, &rc)) return rc;
  return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
// Not counted, so it can't be the armed call; it is only dropped once a crash has fired.
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (shim(f)->vfs->dropping()) return SQLITE_OK;
  return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
  int rc = SQLITE_OK;
  if (shim(f)->vfs->intercept(CrashVfs::Point::kSync, &rc)) return rc;
  return real(f)->pMethods->xSync(real(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return real(f)->pMethods->xFileSize(real(f), size);
}
int shimLock(sqlite3_file* f, int level) {
  return real(f)->pMethods->xLock(real(f), level);
}
int shimUnlock(sqlite3_file* f, int level) {
  return real(f)->pMethods->xUnlock(real(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
  return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
  return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
  return real(f)->pMethods->xSectorSize(real(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
  return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
  real(f)->pMethods->xShmBarrier(real(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
  // A dead process deletes nothing; the next open rebuilds the index from the -wal anyway.
  return real(f)->pMethods->xShmUnmap(real(f), shim(f)->vfs->dropping() ? 0 : deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
  return real(f)->pMethods->xFetch(real(f), off, n, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
  return real(f)->pMethods->xUnfetch(real(f), off, p);
}

// The entries are positional. Version 3 promises SQLite the shared-memory and fetch calls, and
// since these forward directly, the underlying file's methods must have them too.
constexpr sqlite3_io_methods kMethods = {3,
                                         shimClose,
                                         shimRead,
                                         shimWrite,
                                         shimTruncate,
                                         shimSync,
                                         shimFileSize,
                                         shimLock,
                                         shimUnlock,
                                         shimCheckReservedLock,
                                         shimFileControl,
                                         shimSectorSize,
                                         shimDeviceCharacteristics,
                                         shimShmMap,
                                         shimShmLock,
                                         shimShmBarrier,
                                         shimShmUnmap,
                                         shimFetch,
                                         shimUnfetch};

int shimOpen(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  CrashVfs* c = owner(v);
  ShimFile* s = shim(f);
  // SQLite closes a file only when its pMethods is set, so this stays null until the underlying
  // open has set its own.
  s->base.pMethods = nullptr;
  s->vfs = c;
  const int rc = c->base()->xOpen(c->base(), name, s->real(), flags, outFlags);
  // The default file system asks for its close even after a failed open when it set methods.
  if (s->real()->pMethods) s->base.pMethods = &kMethods;
  return rc;
}
int shimDelete(sqlite3_vfs* v, const char* name, int syncDir) {
  CrashVfs* c = owner(v);
  // Reports success but leaves the file. With a rollback journal, for example, the next open still
  // finds it and can roll back.
  if (c->dropping()) return SQLITE_OK;
  return c->base()->xDelete(c->base(), name, syncDir);
}
int shimAccess(sqlite3_vfs* v, const char* name, int flags, int* out) {
  return owner(v)->base()->xAccess(owner(v)->base(), name, flags, out);
}
int shimFullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
  return owner(v)->base()->xFullPathname(owner(v)->base(), name, n, out);
}
int shimRandomness(sqlite3_vfs* v, int n, char* out) {
  return owner(v)->base()->xRandomness(owner(v)->base(), n, out);
}
int shimSleep(sqlite3_vfs* v, int us) {
  return owner(v)->base()->xSleep(owner(v)->base(), us);
}
int shimCurrentTime(sqlite3_vfs* v, double* out) {
  return owner(v)->base()->xCurrentTime(owner(v)->base(), out);
}
int shimGetLastError(sqlite3_vfs* v, int n, char* out) {
  return owner(v)->base()->xGetLastError(owner(v)->base(), n, out);
}
int shimCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) {
  return owner(v)->base()->xCurrentTimeInt64(owner(v)->base(), out);
}

}  // namespace

CrashVfs::CrashVfs() {
  // Null asks for the current default. This has to come before the registration below, or the
  // lookup would return the shim and its calls would forward to themselves.
  base_ = sqlite3_vfs_find(nullptr);
  // The methods above pass on only what the unix file system of this SQLite has.
  EXPECT_GE(base_->iVersion, 2);
  vfs_.iVersion = 2;
  // SQLite allocates this many bytes per open file, room for both structs. With two 8-byte
  // pointers in ShimFile, the underlying file starts at byte 16.
  vfs_.szOsFile = static_cast<int>(sizeof(ShimFile)) + base_->szOsFile;
  vfs_.mxPathname = base_->mxPathname;
  vfs_.zName = "crash-points";
  vfs_.pAppData = this;
  vfs_.xOpen = shimOpen;
  vfs_.xDelete = shimDelete;
  vfs_.xAccess = shimAccess;
  vfs_.xFullPathname = shimFullPathname;
  vfs_.xDlOpen = base_->xDlOpen;
  vfs_.xDlError = base_->xDlError;
  vfs_.xDlSym = base_->xDlSym;
  vfs_.xDlClose = base_->xDlClose;
  vfs_.xRandomness = shimRandomness;
  vfs_.xSleep = shimSleep;
  vfs_.xCurrentTime = shimCurrentTime;
  vfs_.xGetLastError = shimGetLastError;
  vfs_.xCurrentTimeInt64 = shimCurrentTimeInt64;
  // SQLite keeps the pointer to vfs_, so the object must stay in place while registered.
  EXPECT_EQ(sqlite3_vfs_register(&vfs_, /*makeDflt=*/1), SQLITE_OK);
}

CrashVfs::~CrashVfs() {
  // Must happen before vfs_ goes away. Registering the base again then makes it the default
  // explicitly, as SQLite does not promise which VFS takes over.
  sqlite3_vfs_unregister(&vfs_);
  sqlite3_vfs_register(base_, /*makeDflt=*/1);
}

// Also ends an earlier crash and restarts both counts, so one object can serve several runs.
void CrashVfs::arm(Point point, Mode mode, int n) {
  armed_ = true;
  fired_ = crashed_ = false;
  point_ = point;
  mode_ = mode;
  n_ = n;
  writes_ = syncs_ = 0;
}

// Leaves the counts as they are, so writes() and syncs() can still be read afterwards.
void CrashVfs::disarm() {
  armed_ = fired_ = crashed_ = false;
}

// After arm(kWrite, kCrash, 3), writes 1 and 2 go through, and the third and all later writes and
// syncs are dropped. With kFail, the third returns SQLITE_IOERR_WRITE and the fourth goes through.
bool CrashVfs::intercept(Point point, int* rc) {
  // Comes before the counting, so the counts stop at the call that crashed.
  if (crashed_) return true;
  if (!armed_) return false;
  // Both kinds are counted whichever is armed, and counting goes on after a failure. The first
  // call counts as 1, so an n of 0 never fires.
  const int count = point == Point::kWrite ? ++writes_ : ++syncs_;
  if (fired_ || point != point_ || count != n_) return false;
  fired_ = true;
  if (mode_ == Mode::kCrash) {
    crashed_ = true;
    return true;
  }
  *rc = point == Point::kWrite ? SQLITE_IOERR_WRITE : SQLITE_IOERR_FSYNC;
  return true;
}

}  // namespace sm::test
