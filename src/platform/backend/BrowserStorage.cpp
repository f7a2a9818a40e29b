// Saved progress in the browser build: the save file lives on the page's IndexedDB-backed
// file system (mounted by web/storage.js), whose writes stay in memory until copied into
// IndexedDB. Every commit asks for that copy; the page runs the copies one at a time.
#include <emscripten.h>

#include "platform/SaveStore.h"

namespace sm {

namespace {

// clang-format off
EM_JS(void, queueSaveCopy, (), {
  if (Module.smSaves) Module.smSaves.request();
});
// clang-format on

const bool registered = [] {
  SaveStore::setCommitHook([] { queueSaveCopy(); });
  return true;
}();

}  // namespace

}  // namespace sm
