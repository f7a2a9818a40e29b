/*
 * Feeds small settings files to readGameSettings and compares the values it returns, and what it
 * logs, with what is expected. The table test sends each case through contentWith, which makes a
 * folder, and a TestWorld opened on that folder, whose log it then reads. The last test opens the
 * shipped content instead and expects no log lines.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include "menus/GameSettings.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// A content folder of its own (CTest runs test processes side by side) holding `settings`
// as its settings file, or none when it is null.
fs::path contentWith(const char* settings) {
  // The process id keeps parallel processes apart and the counter keeps calls within one process
  // apart, so the case without a file cannot pick up the file of the case before it.
  static int n = 0;
  fs::path dir = fs::path(::testing::TempDir()) /
                 ("settings-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  fs::create_directories(dir);
  if (settings) std::ofstream(dir / "settings.json") << settings;
  return dir;
}

TEST(GameSettings, AnEntryThatIsMissingOrMalformedIsNamedAndKeepsItsDefault) {
  const GameSettings defaults = defaultGameSettings();
  struct Case {
    const char* file;
    const char* mention;  // in the log; empty: nothing to say
    std::string rate, pin;
  };
  const std::string mine = "https://example.org/mine";
  // A bad entry costs only itself: with a refused rate the pin 0420 is still read, and with a
  // refused pin the rate is still taken. The pin 1234 written as a number is refused, while the
  // string "1234" is accepted.
  const Case cases[] = {
      {R"({"links": {"rate": "https://example.org/mine", "moreApps": "https://a.example",
           "privacy": "https://b.example", "promotedApp1": "https://c.example",
           "promotedApp2": "https://d.example", "promotedApp3": "https://e.example",
           "promotedApp4": "market://details?id=f"}, "atm": {"pin": "0420"}})",
       "", mine, "0420"},
      {nullptr, "settings.json: cannot read", defaults.links[0], defaults.atmPin},
      {"{\"links\": ", "settings.json: not valid JSON", defaults.links[0], defaults.atmPin},
      {R"({"links": {"rate": "javascript:void"}, "atm": {"pin": "0420"}})",
       "\"links.rate\" is not an http, https or market address", defaults.links[0], "0420"},
      {R"({"links": {"rate": "https://example.org/mine"}, "atm": {"pin": "12a4"}})",
       "\"atm.pin\" must be four digits", mine, defaults.atmPin},
      {R"({"links": {"rate": "https://example.org/mine"}, "atm": {"pin": 1234}})",
       "\"atm.pin\" must be four digits", mine, defaults.atmPin},
      {R"({"links": {"rate": "https://example.org/mine"}, "atm": {"pin": "1234"}})",
       "\"links.privacy\" is missing", mine, "1234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(no file)");
    sm::test::TestWorld w(contentWith(c.file));
    GameSettings s = readGameSettings(*w);
    EXPECT_EQ(s.links[0], c.rate);
    EXPECT_EQ(s.atmPin, c.pin);
    // An empty mention demands a log with no lines at all. Otherwise one matching line is enough,
    // since a file that leaves out several links can log more than that.
    if (*c.mention)
      EXPECT_TRUE(w.log.contains(c.mention));
    else
      EXPECT_TRUE(w.log.lines().empty());
  }
}

TEST(GameSettings, TheShippedFileHasEveryEntry) {
  sm::test::TestWorld w(SM_TEST_CONTENT_DIR);
  readGameSettings(*w);
  EXPECT_TRUE(w.log.lines().empty());
}

}  // namespace
