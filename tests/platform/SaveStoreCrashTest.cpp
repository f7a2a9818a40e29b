#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <map>
#include <string>

#include "platform/SaveStore.h"
#include "support/CrashVfs.h"

namespace sm {
namespace {

namespace fs = std::filesystem;
using test::CrashVfs;
using Values = std::map<std::string, int, std::less<>>;

const Values kBefore = {{"ToatlEarning", 5000}, {"UnlockedLevels", 2}};
const Values kAfter = {{"Cart1", 1}, {"Cart2", 1}, {"ToatlEarning", 2000}, {"UnlockedLevels", 2}};

struct Outcome {
  bool fired = false;
  Values reopened;
  int writes = 0, syncs = 0;
};

// One purchase of two carts on a store holding `kBefore`, the store closed after it (its
// closing checkpoint is swept too), with the crash point armed from the purchase on. A
// failure is followed by the game's flush at exit, which is to retry the purchase whole.
Outcome purchaseThrough(CrashVfs& vfs, const fs::path& dir, CrashVfs::Point point,
                        CrashVfs::Mode mode, int n) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / "progress.db";
  std::string error;
  auto store = SaveStore::open(path, nullptr, &error);
  EXPECT_TRUE(store) << error;
  if (!store) return {};
  for (const auto& [key, value] : kBefore) store->setInt(key, value);
  vfs.arm(point, mode, n);
  {
    SaveStore::Batch purchase(*store);
    store->setInt("ToatlEarning", 4000);
    store->setInt("Cart1", 1);
    store->setInt("ToatlEarning", 2000);
    store->setInt("Cart2", 1);
  }
  if (mode == CrashVfs::Mode::kFail) store->flush(0);
  store.reset();
  Outcome out{vfs.fired(), {}, vfs.writes(), vfs.syncs()};
  vfs.disarm();
  auto again = SaveStore::open(path, nullptr, &error);
  EXPECT_TRUE(again) << error;
  if (!again) return out;
  out.reopened = again->all();
  // Whatever the kill left must still take saves.
  EXPECT_TRUE(again->setInt("Musicactive", 1));
  again.reset();
  auto third = SaveStore::open(path, nullptr, &error);
  EXPECT_TRUE(third && third->getInt("Musicactive") == 1) << error;
  return out;
}

// Every write and every sync of a purchase and of the close after it, crashed at or failed
// once: a crash leaves the save as it was or with the whole purchase, a failure that the
// exit's flush retries leaves the whole purchase.
TEST(SaveStoreCrash, APurchaseIsWholeOrAbsentAtEveryWriteAndSync) {
  CrashVfs vfs;
  const fs::path dir = fs::temp_directory_path() / ("savestore-crash-" + std::to_string(getpid()));
  const Outcome clean =
      purchaseThrough(vfs, dir, CrashVfs::Point::kWrite, CrashVfs::Mode::kCrash, INT_MAX);
  ASSERT_EQ(clean.reopened, kAfter);
  ASSERT_GT(clean.writes, 1);
  ASSERT_GT(clean.syncs, 0);

  for (CrashVfs::Point point : {CrashVfs::Point::kWrite, CrashVfs::Point::kSync})
    for (CrashVfs::Mode mode : {CrashVfs::Mode::kCrash, CrashVfs::Mode::kFail}) {
      const bool writes = point == CrashVfs::Point::kWrite;
      const bool crash = mode == CrashVfs::Mode::kCrash;
      int befores = 0, afters = 0;
      for (int n = 1; n <= (writes ? clean.writes : clean.syncs); ++n) {
        SCOPED_TRACE(std::string(crash ? "crash" : "failure") + " at " +
                     (writes ? "write " : "sync ") + std::to_string(n));
        const Outcome o = purchaseThrough(vfs, dir, point, mode, n);
        EXPECT_TRUE(o.fired);
        if (o.reopened == kBefore) {
          ++befores;
          EXPECT_TRUE(crash) << "a retried failure lost the purchase";
        } else {
          EXPECT_EQ(o.reopened, kAfter) << "half a purchase";
          ++afters;
        }
      }
      // A sweep in which no write was ever cut before the commit has tested nothing. (A
      // killed process's writes stay with the system, so a kill at a sync keeps them.)
      if (crash && writes) {
        EXPECT_GT(befores, 0);
      }
      EXPECT_GT(afters, 0);
    }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sm
