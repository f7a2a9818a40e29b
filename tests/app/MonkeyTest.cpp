// The proof that no input leaves the game broken: waits that add up at any frame rate, the
// monkey's runs that replay as scenarios, and the invariants each catching its own fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/App.h"
#include "app/GameSession.h"
#include "app/Invariants.h"
#include "app/ScenarioRunner.h"
#include "menus/ShopRules.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps test processes running side by side out of each other's files. Calling it
// again is fine, as create_directories accepts a folder that exists.
fs::path scratch() {
  fs::path d = fs::path(::testing::TempDir()) / ("monkey-" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

// Options for a session inside the test process. They all name the same progress.db, so freshSave
// is what keeps one case's money and unlocks out of the next.
sm::AppOptions options(const std::string& scene, double fps = 60) {
  sm::AppOptions o;
  o.headless = true;
  o.scene = scene;
  if (scene == kStoreScene) o.level = 2;
  o.contentDir = SM_TEST_CONTENT_DIR;
  o.savePath = (scratch() / "progress.db").string();
  o.freshSave = true;
  o.ads = "fail-init";
  o.frameSeconds = 1.0 / fps;
  return o;
}

TEST(FrameCarry, WaitsAddUpToTheirTotalAtAnyRate) {
  // Each wait alone rounds to whole frames; what it leaves over goes into the next, so at
  // 30 fps four waits of 0.25 s are 30 frames, not 4 x 8 = 32.
  const std::vector<std::vector<double>> runs = {
      std::vector<double>(8, 0.25),
      std::vector<double>(30, 0.1),
      std::vector<double>(9, 1.0 / 3.0),
      {0.01, 0.5, 0.017, 2.0, 0.26, 0.004, 0.004, 0.004, 1.5},
  };
  for (double fps : {15.0, 24.0, 30.0, 60.0, 144.0, 1000.0}) {
    for (const std::vector<double>& waits : runs) {
      SCOPED_TRACE("fps " + std::to_string(fps) + ", first wait " + std::to_string(waits[0]));
      const double dt = 1.0 / fps;
      // A new carry for each run, so a remainder from one list of waits cannot shift the next.
      sm::FrameCarry carry;
      double asked = 0, stepped = 0;
      for (double w : waits) {
        asked += w;
        stepped += double(carry.frames(w, dt)) * dt;
        // Checked after every wait, not just at the end: the error may never pass half a frame. In
        // the last list at 144 fps, the three waits of 0.004 s bring the total from 401.33 frames
        // to 401.90, 402.48 and 403.06, so they have to give 1, 0 and 1 frames.
        EXPECT_LE(std::abs(stepped - asked), dt / 2 + 1e-9);
      }
    }
  }
}

// The same rule through the script runner, with a joystick push among the waits, since its
// duration has to share the one carry.
TEST(FrameCarry, ScenarioWaitsLastTheirTotalInTheGame) {
  for (double fps : {15.0, 30.0, 60.0, 144.0}) {
    SCOPED_TRACE("fps " + std::to_string(fps));
    sm::GameSession session;
    session.log().setEcho(false);
    std::string error;
    ASSERT_TRUE(session.start(options(kStoreScene, fps), &error)) << error;
    const double start = session.world().time();
    sm::ScenarioRunner runner(session, float(1.0 / fps), std::nullopt);
    std::istringstream script("wait 0.25\nwait 0.25\njoystick 0 1 0.25\nwait 0.25\nwait 0.1\n");
    std::ostringstream out;
    ASSERT_EQ(runner.run(script, "waits", out), 0);
    // The five durations add up to 1.1 s. At 15 fps that is 16.5 frames, so 16 and 17 both lie
    // right at the half-frame limit, and the 1e-4 leaves room for the step being a float. Rounding
    // each line up alone would give 18 frames, or 1.2 s, and fail.
    EXPECT_NEAR(session.world().time() - start, 1.1, 0.5 / fps + 1e-4);
  }
}

// One invariant at a time: the game's state set as a fault would leave it, after a frame.
TEST(Invariants, EachFaultIsNamedAndTheGamesOwnChangesPass) {
  using Setup = std::function<void(sm::GameSession&)>;
  // Sets the total rather than adding to it, so what counts as gained or spent depends on the
  // amount the `before` step left.
  auto money = [](int v) { return [v](sm::GameSession& s) { s.save().setInt(kToatlEarning, v); }; };
  // Runs a and then b within one frame, which is how a log line and the money it accounts for
  // reach the same check.
  auto both = [](Setup a, Setup b) {
    return [a, b](sm::GameSession& s) {
      a(s);
      b(s);
    };
  };
  // Writes the line the game would log for an event, without the event itself. The rows show that
  // it matters: 50 with the ad's line passes, and 50 without it breaks money-once.
  auto logs = [](const char* line) { return [line](sm::GameSession& s) { s.log().line(line); }; };
  auto pref = [](const char* key, int v) {
    return [key, v](sm::GameSession& s) { s.save().setInt(key, v); };
  };
  const Setup nothing = [](sm::GameSession&) {};
  // Taken from the shop's own rule, so the purchase rows stay exact if prices change.
  const int price = shopPrice(3);
  struct Case {
    const char* what;
    std::string scene;
    Setup before;  // the state the watch starts from
    Setup change;  // what a frame then changes, applied `times` times, a frame each
    int times;
    const char* broken;  // the invariant named, or "" when the change is the game's own
  };
  // Many rows come in pairs that differ in one thing, a faulty change beside the game's own. A row
  // that expects "" guards against an invariant that is too strict.
  const Case cases[] = {
      {"money out of nowhere", kMainMenuScene, nothing, money(50), 1, "money-once"},
      {"a rewarded ad's money", kMainMenuScene, nothing,
       both(logs("Rewarded ad completed: Rewarded_Android"), money(50)), 1, ""},
      {"one ad paid twice", kMainMenuScene, nothing,
       both(logs("Rewarded ad completed: Rewarded_Android"), money(100)), 1, "money-once"},
      {"a cart bought at its price", kCartSelectionScene, money(5000),
       both(pref("Cart3", 1), money(5000 - price)), 1, ""},
      {"a cart owned unpaid", kCartSelectionScene, money(5000), pref("Cart3", 1), 1,
       "purchase-paid"},
      {"a cart bought with too little", kCartSelectionScene, money(price - 1),
       both(pref("Cart3", 1), money(-1)), 1, "money-not-below-zero"},
      {"a cart owned in the other shop", kCharacterSelectionScene, nothing, pref("Cart3", 1), 1,
       "owned-item-once"},
      {"a level opened in the main menu", kMainMenuScene, pref("UnlockedLevels", 2),
       pref("UnlockedLevels", 3), 1, "unlock-once"},
      {"a completion", kStoreScene, pref("UnlockedLevels", 2),
       both(logs("insidecallmainscript"),
            both(money(100), both(pref("UnlockedLevels", 3), pref("Level2Star1", 1)))),
       1, ""},
      {"a completion paid twice", kStoreScene, nothing,
       [](sm::GameSession& s) {
         // Adds to the current total because the change runs twice; a fixed amount would leave the
         // second frame with no new money to notice.
         s.log().line("insidecallmainscript");
         s.save().setInt(kToatlEarning, s.save().getInt(kToatlEarning) + 100);
       },
       2, "money-once"},
      {"the store's bill paid twice", kStoreScene, nothing, logs("congrats bill paid"), 2,
       "one-payment-per-visit"},
      {"stars with no completion", kStoreScene, nothing, pref("Level2Star3", 1), 1, "stars-once"},
      {"the till's counter off its ring", kCashierScene, nothing,
       [](sm::GameSession&) { StaticVariables::cahsiercounter = 99; }, 1, "till-counter-in-ring"},
      {"a bill paid with no customer at the till", kCashierScene, nothing,
       [](sm::GameSession&) { ++StaticVariables::cashiermodesuccesscount; }, 1,
       "one-bill-per-customer"},
      {"a second ads object", kMainMenuScene, nothing,
       [](sm::GameSession& s) { s.world().createObject("AdsManager"); }, 1, "one-ads-object"},
      // The world refuses the load, so the watch has nothing to see; it stays as the last
      // line should another path ever queue one.
      {"a load asked for under an ad, refused", kMainMenuScene,
       [](sm::GameSession& s) {
         s.world().holdScene(true);
         s.world().step(1 / 60.0f);
       },
       [](sm::GameSession& s) { s.world().loadScene(kModeSelectionScene); }, 1, ""},
  };
  // Some rows write to StaticVariables, which outlive the session, and nothing here puts them
  // back. The next case's session has to begin without those values, or its first check would
  // already fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sm::GameSession session;
    session.log().setEcho(false);
    std::string error;
    ASSERT_TRUE(session.start(options(c.scene), &error)) << error;
    sm::World& world = session.world();
    world.step(1 / 60.0f);
    c.before(session);
    // Built after `before`, so that state is the baseline: the 5000 given for a purchase is not
    // itself seen as money from nowhere. The check that follows confirms the baseline passes
    // before anything is changed.
    sm::Invariants invariants(session);
    std::optional<std::string> found = invariants.check();
    EXPECT_FALSE(found) << *found;
    // One check per frame, stopping at the first fault so that `found` keeps its message.
    for (int i = 0; i < c.times && !found; ++i) {
      c.change(session);
      world.step(1 / 60.0f);
      found = invariants.check();
    }
    if (*c.broken) {
      ASSERT_TRUE(found);
      // Matches the invariant's name too, so a fault caught by the wrong invariant still fails the
      // case.
      EXPECT_NE(found->find(std::string("invariant ") + c.broken + ": broken at frame"),
                std::string::npos)
          << *found;
    } else {
      EXPECT_FALSE(found) << *found;
    }
  }
}

struct Played {
  sm::test::Outcome outcome;
  std::vector<std::string> inputs;  // the monkey's lines
  std::vector<std::string> game;    // the game's own lines
};

// Runs the executable as a process of its own and sorts its log once it has ended. The tag names
// both the save and the log, so runs with different tags share nothing. If no log was written,
// both lists stay empty.
Played play(const std::string& args, const std::string& tag) {
  const fs::path log = scratch() / (tag + ".log");
  Played r;
  r.outcome = sm::test::runCommand(std::string(SM_BINARY) + " --headless --save " +
                                   (scratch() / (tag + ".db")).string() + " --fresh-save " + args +
                                   " --log " + log.string() + " < /dev/null");
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    // Removing the eight characters of the prefix leaves a line that can be used in a script as it
    // is. Lines starting with "monkey:" go in neither list, since a replay has no monkey and the
    // game's lines could not match.
    if (line.rfind("monkey> ", 0) == 0)
      r.inputs.push_back(line.substr(8));
    else if (line.rfind("monkey:", 0) != 0)
      r.game.push_back(line);
  }
  return r;
}

TEST(Monkey, ASeedPlaysTheSameAndReplaysAsAScenario) {
  const std::string scene = "--scene \"Cashier Mode\" --ads ok --monkey 40";
  const Played a = play(scene + " --seed 4", "a");
  const Played again = play(scene + " --seed 4", "again");
  const Played other = play(scene + " --seed 5", "other");
  ASSERT_EQ(a.outcome.status, 0) << a.outcome.output;
  // Also makes sure the comparisons below are not between empty lists.
  EXPECT_GT(a.inputs.size(), 40u);
  EXPECT_EQ(a.inputs, again.inputs);
  EXPECT_EQ(a.game, again.game);
  // Without this, a monkey that ignored its seed would pass the two comparisons above.
  EXPECT_NE(a.inputs, other.inputs);

  // Its lines as a script: the game does and says the same, frame for frame.
  const fs::path script = scratch() / "replay.txt";
  {
    // The inner block closes the file, so the whole script is on disk before the other process
    // reads it.
    std::ofstream out(script);
    for (const std::string& line : a.inputs) out << line << "\n";
  }
  // Scene and ads have to match the recorded run, or the game's lines would differ for reasons
  // other than the input.
  const Played replay =
      play("--scene \"Cashier Mode\" --ads ok --invariants --script " + script.string(), "r");
  ASSERT_EQ(replay.outcome.status, 0) << replay.outcome.output;
  EXPECT_EQ(replay.game, a.game);
}

TEST(Monkey, OptionsThatDoNotGoTogetherAreRefused) {
  struct Case {
    const char* args;
    const char* mention;
  };
  // "nan" has its own row because it can be read as a floating-point number and compares false
  // with any bound, so a plain test for zero or less would let it through.
  const Case cases[] = {
      {"--monkey 5 --script -", "not both"},
      {"--seed 3", "--seed is for --monkey"},
      {"--invariants", "--invariants is for --script or --monkey"},
      {"--monkey nan", "--monkey"},
      {"--monkey 0", "--monkey"},
      {"--monkey 5 --autoplay --levels 1-3", "takes over where they stop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const sm::test::Outcome r =
        sm::test::runCommand(std::string(SM_BINARY) + " --headless " + c.args + " < /dev/null");
    EXPECT_EQ(r.status, 2);
    // The status alone would not tell one refusal from another; the text shows it was for the
    // intended reason.
    EXPECT_NE(r.output.find(c.mention), std::string::npos) << r.output;
  }
  // A key the bindings do not know stops the script, naming what it takes.
  const fs::path script = scratch() / "key.txt";
  // The temporary stream is closed at the end of this statement, so the script is complete before
  // the game starts.
  std::ofstream(script) << "keyboard F5\n";
  // The options are valid this time, so the refusal has to come from the script's line. It ends
  // with the same status 2.
  const sm::test::Outcome r = sm::test::runCommand(
      std::string(SM_BINARY) + " --headless --scene \"Main Menu\" --ads fail-init --save " +
      (scratch() / "key.db").string() + " --fresh-save --script " + script.string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("keyboard takes E, Space, Enter"), std::string::npos) << r.output;
}

}  // namespace
