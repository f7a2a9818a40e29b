// One copy of the game per save, across processes: a second copy is sent away, a killed
// copy lets go, and at the end another program's lock on the save is waited out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/GameSession.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

class SaveOwner : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("save-owner-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    save = dir / "progress.db";
  }
  void TearDown() override { fs::remove_all(dir); }

  sm::AppOptions options() const {
    sm::AppOptions o;
    o.headless = true;
    o.scene = "Main Menu";
    o.contentDir = SM_TEST_CONTENT_DIR;
    o.savePath = save.string();
    return o;
  }
  // The executable on the save, with `script` for standard input.
  sm::test::Outcome game(const std::string& script) {
    const fs::path in = dir / "script.txt";
    std::ofstream(in) << script;
    return sm::test::runCommand(std::string(SM_BINARY) +
                                " --headless --ads fail-init --scene \"Main Menu\" --save " +
                                save.string() + " --script - < " + in.string());
  }

  fs::path dir;
  fs::path save;
};

// A first copy that has started and plays on until it is killed.
pid_t startHolder(const sm::AppOptions& o) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    sm::GameSession session;
    session.log().setEcho(false);
    std::string error;
    const char started = session.start(o, &error) ? 1 : 0;
    if (write(ready[1], &started, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char started = 0;
  const bool ok = read(ready[0], &started, 1) == 1 && started == 1;
  close(ready[0]);
  if (!ok && child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

TEST_F(SaveOwner, ASecondCopyIsSentAwayUntilTheFirstIsGoneEvenByAKill) {
  ASSERT_EQ(game("pref ToatlEarning 300\n").status, 0);
  const pid_t first = startHolder(options());
  ASSERT_GT(first, 0);

  {
    sm::GameSession second;
    second.log().setEcho(false);
    std::string error;
    EXPECT_FALSE(second.start(options(), &error));
    EXPECT_NE(error.find("\"" + save.string() + "\""), std::string::npos) << error;
    EXPECT_NE(error.find("another copy of the game"), std::string::npos) << error;
  }
  // The executable says the same and exits as for any start it refuses, and neither a
  // --fresh-save nor anything else of it touched the first copy's save.
  const sm::test::Outcome refused = sm::test::runCommand(
      std::string(SM_BINARY) + " --headless --fresh-save --save " + save.string());
  EXPECT_EQ(refused.status, 2) << refused.output;
  EXPECT_NE(refused.output.find("another copy of the game"), std::string::npos) << refused.output;

  kill(first, SIGKILL);  // the operating system lets go of the lock
  ASSERT_EQ(waitpid(first, nullptr, 0), first);
  const sm::test::Outcome after = game("expect pref ToatlEarning 300\n");
  EXPECT_EQ(after.status, 0) << after.output;
}

TEST_F(SaveOwner, AtTheEndAnotherProgramsLockIsWaitedOut) {
  ASSERT_EQ(game("pref ToatlEarning 1\n").status, 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Let go well after the game has reached its end, well before the wait there runs out.
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::seconds(4));
    sqlite3_close(other);
  });
  const sm::test::Outcome r = game("pref ToatlEarning 250\n");
  release.join();
  EXPECT_EQ(r.status, 0) << r.output;
  const sm::test::Outcome reread = game("expect pref ToatlEarning 250\n");
  EXPECT_EQ(reread.status, 0) << reread.output;
}

// A repair killed before its last rename leaves a whole store to be put in place at the next
// start; a fresh save asked for is not that one.
TEST_F(SaveOwner, AFreshSaveDoesNotBringBackARepairCutShort) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((save.string() + ".repaired").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                         "INSERT INTO progress VALUES('ToatlEarning', 900); PRAGMA user_version=1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const fs::path in = dir / "script.txt";
  std::ofstream(in) << "expect pref ToatlEarning 0\n";
  const sm::test::Outcome r = sm::test::runCommand(
      std::string(SM_BINARY) +
      " --headless --ads fail-init --scene \"Main Menu\" --fresh-save --save " + save.string() +
      " --script - < " + in.string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(fs::exists(save.string() + ".repaired"));
}

}  // namespace
