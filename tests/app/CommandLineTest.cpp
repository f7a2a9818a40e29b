// The executable as a player or a script starts it: exit statuses and messages for bad
// input, and saved progress that survives a corrupt file.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include "support/RunCommand.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ScenarioRunner.h"

namespace {

namespace fs = std::filesystem;

using sm::test::Outcome;

// Each test process has its own folder, as CTest runs them side by side.
fs::path scratch() {
  // The path is the same on each call within a process, so run() and the fixture share one folder;
  // it is made again if TearDown() has removed it.
  fs::path d = fs::path(::testing::TempDir()) / ("cli-" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

// Runs the game with `input` on standard input. The text goes through a file, so it needs no shell
// quoting; the temporary stream closes at the end of its statement, so the bytes are in the file
// before the game starts. `args` is shell text: values with spaces need quotes.
Outcome run(const std::string& args, const std::string& input = "") {
  fs::path in = scratch() / "input.txt";
  std::ofstream(in) << input;
  return sm::test::runCommand(std::string(SM_BINARY) + " " + args + " < " + in.string());
}

// Gives each test its own save path in a folder removed afterwards. The save does not exist until
// a test creates it, and the runs of one test share it, so a later run can check what an earlier
// one stored.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = scratch();
    save = (dir / "progress.db").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string game(const std::string& extra) {
    return "--headless --scene \"Customer Mode\" --save " + save + " " + extra;
  }
  fs::path dir;
  std::string save;
};

TEST_F(CommandLine, BadValuesAreNamedAndStopTheStart) {
  struct Case {
    std::string args;
    const char* mention;
    std::string input = {};  // what standard input reads instead of an empty file
  };
  const Case cases[] = {
      {"--headless --level 0", "--level"},
      {"--headless --level twenty", "--level"},
      {"--headless --seconds -3", "--seconds"},
      {"--headless --bogus", "--bogus"},
      {"--headless --fresh-save", "--fresh-save needs --save"},
      {"--headless --scene \"No Such Place\" --save " + save, "no scene \"No Such Place\""},
      {"--headless --script /no/such/script.txt --save " + save, "cannot read script"},
      {"--headless --wrong-every 2", "--wrong-every is for --autoplay"},
      {"--headless --autoplay --scene \"Cashier Mode\" --wrong-every 0", "--wrong-every"},
      {"--headless --autoplay --scene \"Cashier Mode\" --level 3", "the till has no levels"},
      {"--headless --autoplay --scene \"Cashier Mode\"", "give --seconds S or --wrong-every K"},
      {"--headless --autoplay --scene \"Main Menu\"", "--autoplay plays"},
      {"--headless --from-launch", "--from-launch is for --autoplay"},
      {"--headless --autoplay --from-launch --level 2", "--from-launch starts at the splash"},
      // Every range check lets "nan" through, and "inf" or a year would run for ever.
      {"--headless --fps nan", "--fps"},
      {"--headless --fps inf", "--fps"},
      // Below 15 frames a second the autoplay stalls.
      {"--headless --fps 14.9", "--fps"},
      {"--headless --fps 1", "--fps"},
      {"--headless --render-scale nan", "--render-scale"},
      {"--headless --render-scale 0", "--render-scale"},
      {"--headless --render-scale 4.5", "--render-scale"},
      {"--headless --seconds nan", "--seconds"},
      {"--headless --seconds inf", "--seconds"},
      {"--headless --seconds 1e9", "--seconds"},
      {"--headless --seconds 0x10", "--seconds"},
      {"--headless --level " + std::string(300, '9'), "(300 characters)"},
      {"--headless --script " + dir.string() + " --save " + save, "not a readable file"},
      {"--headless --script /dev/zero --save " + save, "not a readable file"},
      {"--headless --script - --save " + save, "a directory", dir.string()},
      // Standard input open only for writing reads as an error at once, not as an empty script.
      {"--headless --script - --save " + save, "<stdin>: a read error", "/dev/null 0>/dev/null"},
      {"--headless --script - --save " + save, "standard input is closed", "/dev/null <&-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = c.input.empty()
                    ? run(c.args)
                    : sm::test::runCommand(std::string(SM_BINARY) + " " + c.args + " < " + c.input);
    EXPECT_EQ(r.status, 2);  // whichever check refused it
    EXPECT_NE(r.output.find(c.mention), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(std::string(100, '9')), std::string::npos) << r.output;
  }
}

TEST_F(CommandLine, HelpNamesTheExitStatuses) {
  Outcome r = run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("2 for a usage error"), std::string::npos) << r.output;
}

// The scenario commands are one table: --help and the README list exactly its usages.
TEST_F(CommandLine, HelpAndReadmeListEveryScenarioCommand) {
  Outcome r = run("--help");
  std::ifstream in(std::string(SM_TEST_CONTENT_DIR) + "/../README.md");
  std::stringstream readme;
  readme << in.rdbuf();
  std::string usages;
  for (const sm::ScenarioRunner::Command& c : sm::ScenarioRunner::commands()) {
    // The leading spaces and the newline tie the match to the end of a line, so a short usage
    // cannot pass as the start of a longer one.
    EXPECT_NE(r.output.find("  " + std::string(c.usage) + "\n"), std::string::npos) << c.usage;
    usages += std::string(c.usage) + "\n";
  }
  // The fences on both sides tie the README block to the table exactly: an extra, missing or
  // reordered line breaks the match.
  EXPECT_NE(readme.str().find("```\n" + usages + "```\n"), std::string::npos)
      << "the README's list of scenario commands should read:\n"
      << usages;
}

TEST_F(CommandLine, BadScenarioLinesAreNamed) {
  struct Case {
    std::string script, mention;
  };
  const Case cases[] = {
      {"wait nan\n", "<stdin>:1: \"nan\" is not a finite number"},
      {"wait inf\n", "<stdin>:1: \"inf\" is not a finite number"},
      {"wait 1e400\n", "<stdin>:1: \"1e400\" is not a finite number"},
      {"wait 0x10\n", "<stdin>:1: \"0x10\" is not a finite number"},
      {"wait -1\n", "<stdin>:1: \"-1\" seconds"},
      {"wait 86401\n", "<stdin>:1: \"86401\" seconds"},
      {"wait 1000000000\n", "<stdin>:1: \"1000000000\" seconds"},
      {"wait 0.1 0.2\n", "<stdin>:1: usage: wait SECONDS"},
      {"wait 0.1\njoystick nan 0 1\n", "<stdin>:2: \"nan\" is not a finite number"},
      {"joystick 1.5 0 1\n", "<stdin>:1: \"1.5\": the stick takes -1 to 1"},
      {"joystick 0 -2 1\n", "<stdin>:1: \"-2\": the stick takes -1 to 1"},
      {"joystick 0 0 1e9\n", "<stdin>:1: \"1e9\" seconds"},
      {"joystick 0 1 1 now\n", "<stdin>:1: usage: joystick X Y SECONDS"},
      {"pointer down nan 0\n", "<stdin>:1: \"nan\" is not a finite number"},
      {"pointer move 0 1e39\n", "<stdin>:1: \"1e39\" is not a finite number"},
      {"pointer up 0 0 1 1\n", "<stdin>:1: usage: pointer"},
      {"pointer up 0 0 0\n", "a pointer's finger is 1 to 10"},
      {"pointer down 0 0 1.5\n", "a pointer's finger is 1 to 10"},
      {"pointer lift 0 0\n", "pointer takes down, move, up or cancel"},
      {"set Totalprice 1e400\n", "<stdin>:1: set Totalprice: expected a number"},
      {"set Totalprice 1e39\n", "<stdin>:1: \"1e39\" is not a finite number"},
      {"set Totalprice 1 2\n", "<stdin>:1: usage: set FIELD VALUE"},
      {"field \"Script Holder\" MainScript targetTime 1e400\n",
       "<stdin>:1: field targetTime: expected a number"},
      {"field \"Script Holder\" MainScript targetTime 1 2\n", "<stdin>:1: usage: field"},
      {"pref \"\" 5\n", "<stdin>:1: pref needs a key"},
      {"pref ToatlEarning 5 6\n", "<stdin>:1: usage: pref KEY VALUE"},
      {"dump all\n", "<stdin>:1: usage: dump"},
      {"pickup now\n", "<stdin>:1: usage: pickup"},
      {"key 7 8\n", "<stdin>:1: usage: key CAPTION"},
      {"expect static LevelCounter 2 3\n", "<stdin>:1: usage: expect static FIELD VALUE"},
      {"expect\n", "<stdin>:1: usage: expect static|pref|shown|hidden|text|log|uncovered ..."},
      {"expect nothing x\n",
       "<stdin>:1: expect takes static, pref, shown, hidden, text, log or uncovered"},
      {"wait " + std::string(300, '9') + "\n", "<stdin>:1: \"9999"},
      {std::string(1 << 20, '\n') + "wait 1\n", "longer than 1024 KiB"},
      // Texts reach the save and the printed JSON: bytes that are not UTF-8 are a bad line.
      {"pref \"Key\xff\" 5\n", "<stdin>:1: byte 10 is not UTF-8"},
      {"wait 0.1\nexpect text TimeText \xc3\x28\n", "<stdin>:2: byte 22 is not UTF-8"},
      {"set price1 \"\xed\xa0\x80\"\n", "<stdin>:1: byte 13 is not UTF-8"},
      {"inspect Player\x80\n", "<stdin>:1: byte 15 is not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.substr(0, 60));
    Outcome r = run(game("--level 2 --script -"), c.script);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(c.mention), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(std::string(100, '9')), std::string::npos) << r.output;
  }
}

TEST_F(CommandLine, ScriptStatusesNameTheLine) {
  Outcome ok = run(game("--level 2 --script -"), "wait 0.1\nexpect static LevelCounter 2\ndump\n");
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_NE(ok.output.find("\"scene\":\"Customer Mode\""), std::string::npos) << ok.output;

  // As an editor saves it: a byte-order mark before the first line.
  Outcome marked =
      run(game("--level 2 --script -"), "\xEF\xBB\xBFwait 0.1\nexpect static LevelCounter 2\n");
  EXPECT_EQ(marked.status, 0) << marked.output;

  Outcome failed =
      run(game("--level 2 --script -"), "wait 0.1\n# a comment\nexpect text TimeText 01:00\n");
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.output.find("<stdin>:3:"), std::string::npos) << failed.output;
  EXPECT_NE(failed.output.find("\"03:00\""), std::string::npos) << failed.output;

  Outcome unknown = run(game("--script -"), "wait 0.1\njump 3\n");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.output.find("<stdin>:2: unknown command \"jump\""), std::string::npos);

  Outcome missing = run(game("--script -"), "press NoSuchButton\n");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("no shown object \"NoSuchButton\""), std::string::npos);
}

TEST_F(CommandLine, CheckoutCommandsRefuseBadUse) {
  struct Case {
    std::string script, mention;
  };
  const Case cases[] = {
      {"wait 0.1\ndrag Player onto \"Scanning Glow\"\n", "<stdin>:2: usage: drag NAME to NAME"},
      {"drag Player to\n", "<stdin>:1: usage: drag NAME to NAME"},
      {"drag Player to NoSuchThing\n", "<stdin>:1: no shown object \"NoSuchThing\""},
      // The pick-up button and the calculator are hidden at the start of the level.
      {"wait 0.1\npickup\n", "<stdin>:2: pickup: no shown pick-up button"},
      {"key\n", "<stdin>:1: usage: key CAPTION"},
      {"wait 0.1\nkey 7\n", "<stdin>:2: key: no shown calculator key \"7\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Outcome r = run(game("--level 2 --script -"), c.script);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(c.mention), std::string::npos) << r.output;
  }
}

TEST_F(CommandLine, SameInputsGiveTheSameLog) {
  const std::string script =
      "wait 0.2\npress OkObjectiveButton\njoystick 1 1 2\npress PauseButton\nwait 1\ndump\ninspect "
      "Player\n";
  // --fresh-save gives both runs the same starting save; without it the second could start from
  // what the first stored. The comparison covers the dump and the inspected object, so nothing
  // printed may depend on the real clock or on memory addresses.
  Outcome a = run(game("--fresh-save --level 2 --script -"), script);
  Outcome b = run(game("--fresh-save --level 2 --script -"), script);
  EXPECT_EQ(a.status, 0) << a.output;
  EXPECT_EQ(a.output, b.output);
}

TEST_F(CommandLine, ACorruptSaveIsMovedAsideNotLost) {
  { std::ofstream(save) << "these are not the bytes of a saved game"; }
  Outcome r = run(game("--seconds 0.5 --log " + (dir / "game.log").string()));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("moved it aside"), std::string::npos) << r.output;
  int asides = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("progress.db.corrupt-") == 0) {
      // The part of the name after the prefix is left open; what matters is that there is one copy
      // and that it holds the original bytes.
      ++asides;
      std::ifstream in(e.path());
      std::string kept((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(kept, "these are not the bytes of a saved game");
    }
  EXPECT_EQ(asides, 1);
  std::ifstream log(dir / "game.log");
  std::string logged((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(logged.find("moved it aside"), std::string::npos);

  // The fresh store works and keeps what is written to it.
  Outcome wrote = run(game("--script -"), "pref ToatlEarning 250\n");
  EXPECT_EQ(wrote.status, 0) << wrote.output;
  Outcome reread = run(game("--script -"), "expect pref ToatlEarning 250\n");
  EXPECT_EQ(reread.status, 0) << reread.output;
}

TEST_F(CommandLine, BrokenContentIsNamed) {
  fs::path content = dir / "content";
  // The content is copied and one scene of the copy replaced. game() starts in "Customer Mode",
  // the scene this file holds, so the unknown class is met at the start.
  fs::copy(SM_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
  std::ofstream(content / "scenes" / "customer_mode.json")
      << R"({"objects": [{"name": "X", "components": [{"class": "Nope"}]}]})";
  Outcome r = run(game("--seconds 1 --content " + content.string()));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("scenes/customer_mode.json: object \"X\": unknown class \"Nope\""),
            std::string::npos)
      << r.output;
}

}  // namespace

namespace {

std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(CommandLine, OutputsThatWouldWipeTheSaveAreRefused) {
  ASSERT_EQ(run(game("--script -"), "pref ToatlEarning 250\n").status, 0);
  fs::create_directory(dir / "folder");
  struct Case {
    std::string args, mention;
  };
  // SQLite keeps -wal and -shm files beside a database in write-ahead mode, so a log written over
  // either could lose progress too. The path with "." in it is another spelling of the same file,
  // which comparing texts would miss. The screenshot row leaves out --headless, so it is not built
  // by game().
  const Case cases[] = {
      {game("--seconds 0.1 --log " + save), "is the saved-progress file"},
      {game("--seconds 0.1 --log " + save + "-wal"), "is the saved-progress file"},
      {game("--seconds 0.1 --log " + save + "-shm"), "is the saved-progress file"},
      {game("--seconds 0.1 --log " + (dir / "." / "progress.db").string()),
       "is the saved-progress file"},
      {"--scene \"Customer Mode\" --seconds 0.1 --save " + save + " --screenshot " + save,
       "is the saved-progress file"},
      {"--headless --seconds 0.1 --save \"\"", "--save needs a file"},
      {"--headless --seconds 0.1 --fresh-save --save " + (dir / "folder").string(), "is not one"},
  };
  // Taken before the refused starts and compared after the last: being refused must leave the save
  // unchanged to the byte.
  const std::string before = fileBytes(save);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // A screenshot run opens its offscreen window before the check: the software GL
    // driver's leftovers are not ours to report (see ScreenshotTest).
    const bool drawn = c.args.find("--screenshot") != std::string::npos;
    // The shell keeps options already set and adds one: "a=1" becomes "a=1:detect_leaks=0", and an
    // unset variable becomes just "detect_leaks=0".
    Outcome r = drawn ? sm::test::runCommand(
                            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " +
                            std::string(SM_BINARY) + " " + c.args + " < /dev/null")
                      : run(c.args);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(c.mention), std::string::npos) << r.output;
  }
  EXPECT_EQ(fileBytes(save), before);
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_EQ(run(game("--script -"), "expect pref ToatlEarning 250\n").status, 0);
}

// Another copy of the game (a second connection, to the lock) holds the save's write lock
// while this one saves, and lets go before this one ends.
TEST_F(CommandLine, ProgressSavedUnderAHeldLockIsOnDiskAfterExit) {
  ASSERT_EQ(run(game("--script -"), "pref coins 1\n").status, 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would hold nothing until its first
  // statement.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  // popen() carries one direction only. The game's input comes from it, so the output returns
  // through a named pipe and can be read while the game still runs.
  const fs::path out = dir / "out.fifo";
  ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
  FILE* script = popen(
      (std::string(SM_BINARY) + " " + game("--script -") + " > " + out.string() + " 2>&1").c_str(),
      "w");
  ASSERT_TRUE(script);
  // The player is told on the screen, not only in the log.
  std::fputs("pref ToatlEarning 250\nwait 0.1\nexpect shown \"Save Notice Strip\"\ndump\n", script);
  // Without the flush the lines could stay in this process's buffer while the loop below waits for
  // output that never comes.
  std::fflush(script);
  // Opening one end of a named pipe blocks until the other is opened, so this line meets the shell
  // that starts the game.
  std::ifstream output(out);  // the game's output, read as it comes
  std::string line, seen;
  // Stops at the dump that shows the new amount. The script's pipe is still open, so the game has
  // not yet seen the end of its input.
  while (std::getline(output, line) && line.find("\"ToatlEarning\":250") == std::string::npos)
    seen += line + "\n";
  // Closing rolls back the open transaction and frees the lock. It has to come before pclose(), or
  // the game would end with its write still blocked.
  sqlite3_close(other);  // the dump came after the write: it is pending now
  // Closes the script, which gives the game the end of its input, then waits for it to finish. The
  // result is a wait status, hence the macros below.
  const int raw = pclose(script);
  while (std::getline(output, line)) seen += line + "\n";
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << seen;
  EXPECT_NE(seen.find("progress is not being saved"), std::string::npos) << seen;
  // A new process can only know the amount from disk, so this shows that the pending write was
  // carried out before the exit.
  Outcome reread = run(game("--script -"), "expect pref ToatlEarning 250\n");
  EXPECT_EQ(reread.status, 0) << reread.output;
}

TEST_F(CommandLine, ProgressThatCouldNotBeSavedFailsTheExit) {
  ASSERT_EQ(run(game("--script -"), "pref coins 1\n").status, 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The lock is held for the whole run, unlike in the test above, so no retry can succeed. The
  // script itself is valid, and status 3 sets lost progress apart from a failed expectation (1)
  // and bad use (2).
  Outcome r = run(game("--script -"), "pref ToatlEarning 250\n");
  sqlite3_close(other);
  EXPECT_EQ(r.status, 3) << r.output;
  EXPECT_NE(r.output.find("could not be saved and are lost"), std::string::npos) << r.output;
}

}  // namespace
