// The notice that progress is not being saved, as the game session makes it from content,
// over a save whose writes another process's lock holds back.
#include "platform/SaveNotice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>

#include "platform/SaveStore.h"
#include "platform/World.h"

namespace {

namespace fs = std::filesystem;

// BEGIN IMMEDIATE takes SQLite's write lock and nothing here commits it; closing the connection
// rolls the transaction back and frees the lock. An object's scope is therefore exactly how long
// saving fails.
struct HeldLock {
  explicit HeldLock(const fs::path& p) {
    sqlite3_open(p.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~HeldLock() { sqlite3_close(db); }
  sqlite3* db = nullptr;
};

TEST(SaveNotice, ShownOnceForEachRunOfFailedWritesAndOverEveryScene) {
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("save-notice-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  sm::Log log;
  log.setEcho(false);
  auto save = sm::SaveStore::open(dir / "progress.db", nullptr, nullptr);
  ASSERT_TRUE(save);
  sm::World world({SM_TEST_CONTENT_DIR, save.get(), &log, nullptr});
  std::string error;
  ASSERT_TRUE(world.makeOverlay("prefabs/save_notice.json", &error)) << error;
  auto strip = [&] { return world.findAny("Save Notice/Save Notice Strip"); };
  ASSERT_NE(strip(), nullptr);
  // Advances whole frames at 60 a second, rounding to the nearest: 0.1 gives int(6.5) = 6 steps,
  // 6.0 gives 360.
  auto seconds = [&](double s) {
    for (int i = 0; i < int(s * 60 + 0.5); ++i) world.step(1.0f / 60.0f);
  };
  seconds(0.5);
  EXPECT_FALSE(strip()->activeSelf()) << "nothing to tell while saving works";
  {
    HeldLock other(dir / "progress.db");
    EXPECT_FALSE(save->setInt("coins", 5));
    seconds(0.1);
    EXPECT_TRUE(strip()->activeInHierarchy());
    ASSERT_TRUE(world.loadSceneNow("Splash", &error)) << error;
    seconds(0.5);
    EXPECT_TRUE(strip()->activeInHierarchy()) << "a new scene keeps it";
    // By the end of this wait 0.1 + 0.5 + 6.0 = 6.6 seconds have run since the refused write, and
    // the strip must have gone although the lock is still held.
    seconds(6.0);
    EXPECT_FALSE(strip()->activeSelf()) << "up for its seconds";
    // Another refused write with no successful one in between belongs to the same run, so it must
    // not bring the strip back.
    EXPECT_FALSE(save->setInt("coins", 6));
    seconds(0.5);
    EXPECT_FALSE(strip()->activeSelf()) << "told once for the run of failures";
  }
  // A write that gets through ends the run. The frames after it run with saving working, before
  // the next lock starts a second run that has to be told again.
  EXPECT_TRUE(save->setInt("coins", 7));
  seconds(0.5);
  {
    HeldLock other(dir / "progress.db");
    EXPECT_FALSE(save->setInt("coins", 8));
    seconds(0.1);
    EXPECT_TRUE(strip()->activeSelf()) << "saving stopped again";
  }
  // The value 8 is still pending from the second lock; it goes to the file here, while the folder
  // exists.
  EXPECT_TRUE(save->flush());
  fs::remove_all(dir);  // open files go with the store at the end
}

// The strip goes after its seconds; the mark stays while the writes keep failing, whatever
// scene is up, and goes with the first write that works.
TEST(SaveNotice, TheMarkStaysForAsLongAsProgressIsNotSaved) {
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("save-notice-mark-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  sm::Log log;
  log.setEcho(false);
  auto save = sm::SaveStore::open(dir / "progress.db", nullptr, nullptr);
  ASSERT_TRUE(save);
  sm::World world({SM_TEST_CONTENT_DIR, save.get(), &log, nullptr});
  std::string error;
  ASSERT_TRUE(world.makeOverlay("prefabs/save_notice.json", &error)) << error;
  auto mark = [&] { return world.findAny("Save Notice/Save Notice Mark"); };
  ASSERT_NE(mark(), nullptr);
  auto seconds = [&](double s) {
    for (int i = 0; i < int(s * 60 + 0.5); ++i) world.step(1.0f / 60.0f);
  };
  seconds(0.2);
  EXPECT_FALSE(mark()->activeSelf());
  {
    HeldLock other(dir / "progress.db");
    EXPECT_FALSE(save->setInt("coins", 5));
    seconds(0.1);
    EXPECT_TRUE(mark()->activeInHierarchy());
    ASSERT_TRUE(world.loadSceneNow("Splash", &error)) << error;
    // 1800 frames, far past the 6.6 seconds within which the first test sees the strip go, so only
    // a mark tied to the failure itself is still up.
    seconds(30.0);
    EXPECT_TRUE(mark()->activeInHierarchy()) << "long after the strip has gone";
  }
  EXPECT_TRUE(save->setInt("coins", 6));
  seconds(0.1);
  EXPECT_FALSE(mark()->activeSelf());
  save.reset();
  fs::remove_all(dir);
}

// A disk with no room from the start: the game starts, with the notice up from its first
// frame, instead of refusing to.
TEST(SaveNotice, AGameStartedWithNoRoomToSavePlaysWithTheNotice) {
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("save-notice-full-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The temporary store closes at the end of this statement, so no SQLite connection of this test
  // is carried across the fork.
  sm::SaveStore::open(dir / "progress.db", nullptr, nullptr)->setInt("ToatlEarning", 300);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // A write beyond the file size limit raises SIGXFSZ, which would kill the child by default;
    // ignored, the write fails with an error that SQLite can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit none{};
    getrlimit(RLIMIT_FSIZE, &none);
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
    sm::Log log;
    log.setEcho(false);
    auto save = sm::SaveStore::open(dir / "progress.db", nullptr, nullptr);
    // Each check leaves with its own code, 1 to 5, which the parent prints as the status; a gtest
    // failure recorded in the child would not reach the parent.
    if (!save) _exit(1);
    if (save->getInt("ToatlEarning") != 300) _exit(2);
    sm::World world({SM_TEST_CONTENT_DIR, save.get(), &log, nullptr});
    std::string error;
    if (!world.makeOverlay("prefabs/save_notice.json", &error)) _exit(3);
    if (!world.loadSceneNow("Main Menu", &error)) _exit(4);
    world.step(1.0f / 60.0f);
    sm::GameObject* mark = world.findAny("Save Notice/Save Notice Mark");
    sm::GameObject* strip = world.findAny("Save Notice/Save Notice Strip");
    if (!mark || !mark->activeInHierarchy() || !strip || !strip->activeInHierarchy()) _exit(5);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  fs::remove_all(dir);
}

}  // namespace
