// Saved progress in the browser build: the save file lives in the page's memory file system,
// and web/storage.js copies it into IndexedDB after each commit, one copy at a time. Between
// the two, a file system shim refuses every write while the page says it cannot keep them,
// and each commit is checkpointed into the main file so a copy carries a few KB, not a WAL.
#include <emscripten.h>
#include <sqlite3.h>

#include <string>

#include "platform/SaveStore.h"

namespace sm {

namespace {

// clang-format off
EM_JS(void, queueSaveCopy, (), {
  if (Module.smSaves) Module.smSaves.request();
});
// 0 while the page keeps saves; else why not: 1 it must not write (another tab has the save,
// the stored one could not be read or is newer), 2 the browser's storage is full, 3 it failed.
EM_JS(int, saveRefusal, (), {
  var why = Module.smSaves ? Module.smSaves.refused : "";
  if (!why) return 0;
  if (why == "quota") return 2;
  if (why == "error") return 3;
  return 1;
});
// clang-format on

// Writes are refused only once the store has opened (its first commit): a store that cannot
// open would end the game, where one whose writes fail plays on with the notice.
bool storeOpened = false;
std::string mainDb;  // the save file the store opened, for the checkpoint
bool checkpointing = false;

int refusedCode() {
  if (!storeOpened) return SQLITE_OK;
  switch (saveRefusal()) {
    case 0:
      return SQLITE_OK;
    case 2:
      return SQLITE_FULL;
    case 3:
      return SQLITE_IOERR_WRITE;
    default:
      return SQLITE_READONLY;
  }
}

// A file of the shim: its own methods in front, the default VFS's file right behind.
struct alignas(8) ShimFile {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_vfs* realVfs = nullptr;

sqlite3_file* real(sqlite3_file* f) {
  return reinterpret_cast<ShimFile*>(f)->real;
}

int shimClose(sqlite3_file* f) {
  return real(f)->pMethods->xClose(real(f));
}
int shimRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
  return real(f)->pMethods->xRead(real(f), buf, n, at);
}
int shimWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  if (int rc = refusedCode()) return rc;
  return real(f)->pMethods->xWrite(real(f), buf, n, at);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (int rc = refusedCode()) return rc;
  return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
  if (int rc = refusedCode()) return rc;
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
int shimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
  real(f)->pMethods->xShmBarrier(real(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
  return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  if (real(f)->pMethods->iVersion < 3) {
    *out = nullptr;
    return SQLITE_OK;
  }
  return real(f)->pMethods->xFetch(real(f), at, n, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
  if (real(f)->pMethods->iVersion < 3) return SQLITE_OK;
  return real(f)->pMethods->xUnfetch(real(f), at, p);
}

const sqlite3_io_methods shimMethods = {
    3,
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
    shimUnfetch,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(f);
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  shim->base.pMethods = nullptr;
  const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
  if (shim->real->pMethods) shim->base.pMethods = &shimMethods;
  if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_MAIN_DB) && !checkpointing) mainDb = name;
  return rc;
}

sqlite3_vfs shimVfs;

// Moves the WAL's pages into the main file and empties the WAL, so each copy into IndexedDB
// carries the store's few KB. A connection of its own: the store's is not reachable here, and
// it holds its file open, so closing this one never deletes the WAL under it.
void checkpoint() {
  if (mainDb.empty()) return;
  checkpointing = true;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(mainDb.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  checkpointing = false;
}

const bool registered = [] {
  realVfs = sqlite3_vfs_find(nullptr);
  shimVfs = *realVfs;
  shimVfs.zName = "sm-browser";
  shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + realVfs->szOsFile;
  shimVfs.pNext = nullptr;
  shimVfs.xOpen = shimOpen;
  sqlite3_vfs_register(&shimVfs, 1);
  SaveStore::setCommitHook([] {
    storeOpened = true;
    if (refusedCode() != SQLITE_OK) return;
    checkpoint();
    queueSaveCopy();
  });
  return true;
}();

}  // namespace

}  // namespace sm
