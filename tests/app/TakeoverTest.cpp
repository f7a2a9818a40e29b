#include "app/Takeover.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/PlayerInputs.h"
#include "app/ScenarioRunner.h"
#include "cashier/CashierModeAI.h"
#include "cashier/Collisionscript.h"
#include "platform/Tweens.h"
#include "shopping/MainScript.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

namespace {
using SV = StaticVariables;

MainScript* store(sm::World& world) {
  sm::GameObject* holder = world.findAny(kScriptHolder);
  return holder ? holder->get<MainScript>() : nullptr;
}

bool shown(sm::World& world, const char* name) {
  return sm::isPanelOpen(world.find(name));
}

// How a case brings the game into its odd state: the autoplayer plays from the start until
// `until` holds, then `odd` gives the player's last inputs.
struct Case {
  const char* name;
  const char* scene;
  int level;
  std::function<bool(sm::World&)> until;
  std::function<void(sm::World&, sm::PlayerInputs&)> odd;
  bool till = false;           // the end is three customers served, not the level completed
  int wrongEvery = 0;          // the till's autoplay leading up to the state types wrong totals
  const char* said = nullptr;  // a line the take-over must have written
  const char* ads = "ok";      // the ad stand-in's mode
};

struct Ended {
  int status = -1;
  std::string lines;
  bool completed = false;  // the store's completion panel is up
};

// The end reached, and the line the case asks for written.
void expectEnd(const Case& c, const Ended& e, const char* end, bool reached) {
  EXPECT_EQ(e.status, 0) << e.lines;
  EXPECT_TRUE(reached) << end << "\n" << e.lines;
  if (c.said) {
    EXPECT_NE(e.lines.find(c.said), std::string::npos) << e.lines;
  }
}

bool servedThree(const Ended& e) {
  return e.lines.find("3 customers served after the take-over") != std::string::npos;
}

Ended playCase(const Case& c) {
  sm::AppOptions o;
  o.headless = true;
  o.autoplay = true;
  o.scene = c.scene;
  o.level = c.level;
  o.firstLevel = o.lastLevel = c.level;
  o.wrongEvery = c.wrongEvery;
  o.contentDir = SM_TEST_CONTENT_DIR;
  o.ads = c.ads;
  const std::filesystem::path save = std::filesystem::path(::testing::TempDir()) /
                                     ("takeover-" + std::to_string(::getpid()) + ".db");
  o.savePath = save.string();
  o.freshSave = true;
  Ended ended;
  {
    sm::GameSession session;
    session.log().setEcho(false);
    std::string error;
    EXPECT_TRUE(session.start(o, &error)) << error;
    if (!error.empty()) return ended;
    sm::World& world = session.world();
    const float dt = float(o.frameSeconds);
    std::ostringstream lines;
    if (c.until) {
      // The autoplayer stops (and says so) at the first frame the state holds.
      const double limit = world.time() + 300.0;
      sm::runAutoplay(
          session, o,
          [&] {
            world.step(dt);
            return !c.until(world) && world.time() < limit;
          },
          lines);
      EXPECT_TRUE(c.until(world)) << "the state was not reached: " << lines.str();
    }
    sm::PlayerInputs inputs(world, [&] {
      world.step(dt);
      return true;
    });
    if (c.odd) c.odd(world, inputs);
    const double limit = world.time() + 600.0;
    if (c.till) o.scene = kCashierScene;  // what the take-over heads for from a menu
    ended.status = sm::runTakeover(
        session, o,
        [&] {
          world.step(dt);
          return world.time() < limit;
        },
        lines);
    ended.lines = lines.str();
    MainScript* main = store(world);
    ended.completed = main && sm::isShown(main->successcreen);
  }
  std::error_code ec;
  for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(save.string() + s, ec);
  return ended;
}

void waitSeconds(sm::PlayerInputs& in, double s) {
  in.advance(s, 1.0f / 60.0f);
}

// Presses the shown button as a finger would, if it is there.
void pressIfShown(sm::World& w, sm::PlayerInputs& in, const char* name) {
  if (sm::GameObject* o = w.find(name))
    if (o->get<sm::Button>()) in.press(*o);
}

bool atRegister(sm::World& w) {
  return SV::Phaseone == 2 && w.find("Register Calculator") != nullptr;
}

// Odd states a player (or random input) leaves the store in; from each the take-over
// completes the level.
TEST(Takeover, CompletesTheStoreLevelFromWhereverItStands) {
  const Case cases[] = {
      {"pause up over the shopping, with its ad", kStoreScene, 2,
       [](sm::World& w) {
         return SV::gameplayindicatorscount == 1 && !shown(w, "Objectivescreen");
       },
       [](sm::World&, sm::PlayerInputs& in) { in.press("PauseButton"); }},
      {"an ad up over the pause panel", kStoreScene, 4,
       [](sm::World&) { return SV::gameplayindicatorscount == 2; },
       [](sm::World&, sm::PlayerInputs& in) {
         in.press("PauseButton");
         for (int i = 0; i < 300 && !in.serviceScreenUp(); ++i) in.frame();
       }},
      {"settings up before the objective is read", kStoreScene, 3, nullptr,
       [](sm::World&, sm::PlayerInputs& in) {
         waitSeconds(in, 0.5);
         in.press("SettingButton");
       }},
      {"unloading half done", kStoreScene, 4,
       [](sm::World&) {
         return SV::Phaseone == 0 && SV::Arraycount > 1 &&
                SV::gameplayindicatorscount == SV::Arraycount - 1 && !SV::lerpistrue &&
                SV::gameplayindicatorscount > 0;
       },
       nullptr},
      {"goods on the belt, one scanned", kStoreScene, 5,
       [](sm::World&) { return SV::Phaseone == 1 && SV::Pricecheckcount == 1; }, nullptr},
      {"the calculator half typed", kStoreScene, 3, atRegister,
       [](sm::World&, sm::PlayerInputs& in) {
         waitSeconds(in, 0.6);
         in.key("7");
         in.key("+");
         in.key("3");
       }},
      {"a wrong total under its notice", kStoreScene, 6, atRegister,
       [](sm::World&, sm::PlayerInputs& in) {
         waitSeconds(in, 0.6);
         in.key("1");
         in.key("=");
       }},
      {"the right total being paid", kStoreScene, 2,
       [](sm::World&) { return SV::Phaseone == 2 && SV::Timecount; }, nullptr},
      {"time nearly out while shopping", kStoreScene, 2,
       [](sm::World&) { return SV::gameplayindicatorscount == 1; },
       [](sm::World& w, sm::PlayerInputs&) {
         // Not an input: it stands for the minutes a slow player would have spent.
         store(w)->targetTime = 2.0f;
       }},
      {"time nearly out with no ads to be had", kStoreScene, 3,
       [](sm::World&) { return SV::gameplayindicatorscount == 1; },
       [](sm::World& w, sm::PlayerInputs&) { store(w)->targetTime = 2.0f; }, false, 0,
       "time up at level 3, restarted", "fail-init"},
      {"level 1 a wrong PIN typed", kStoreScene, 1,
       [](sm::World& w) { return shown(w, "ATMScreen"); },
       [](sm::World&, sm::PlayerInputs& in) {
         for (int i = 0; i < 4; ++i) {
           waitSeconds(in, 0.3);
           in.press("ATMScreen/Key 0");
         }
       }},
      {"level 1 mid-PIN", kStoreScene, 1, [](sm::World& w) { return shown(w, "ATMScreen"); },
       [](sm::World&, sm::PlayerInputs& in) {
         waitSeconds(in, 0.4);
         in.press("ATMScreen/Key 9");
         waitSeconds(in, 0.3);
         in.press("ATMScreen/Key 9");
       }},
      {"level 1 cash taken, screen open", kStoreScene, 1,
       [](sm::World& w) { return shown(w, "ATMScreen2"); },
       [](sm::World&, sm::PlayerInputs& in) {
         waitSeconds(in, 0.4);
         in.press("ATMScreen2/FiveHundred");
       }},
      {"level 1 PIN screen closed in the machine's volume", kStoreScene, 1,
       [](sm::World& w) { return shown(w, "ATMScreen"); },
       [](sm::World&, sm::PlayerInputs& in) {
         waitSeconds(in, 0.4);
         in.press("ATMScreen/ATMClose");
       }},
      {"the last level, the clock half gone at the belt", kStoreScene, 20,
       [](sm::World&) { return SV::Phaseone == 1; },
       [](sm::World& w, sm::PlayerInputs&) { store(w)->targetTime = 5.0f; }},
      {"the completion panel already up", kStoreScene, 2,
       [](sm::World& w) { return store(w) && sm::isShown(store(w)->successcreen); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ended e = playCase(c);
    expectEnd(c, e, "the level completed", e.completed);
  }
}

// A scenario plays first, as --script does, and leaves the shift ended with the ad, the
// rating question and the game-over panel stacked up; the take-over goes on from there.
TEST(Takeover, AfterAScenario) {
  sm::AppOptions o;
  o.headless = true;
  o.scene = kCashierScene;
  o.contentDir = SM_TEST_CONTENT_DIR;
  o.ads = "ok";
  const std::filesystem::path save = std::filesystem::path(::testing::TempDir()) /
                                     ("takeover-script-" + std::to_string(::getpid()) + ".db");
  o.savePath = save.string();
  o.freshSave = true;
  {
    sm::GameSession session;
    session.log().setEcho(false);
    std::string error;
    ASSERT_TRUE(session.start(o, &error)) << error;
    std::istringstream script(
        "pref isrunningfirsttime 1\n"
        "wait 1.5\n"
        "field performancebar Image fillAmount 0\n"
        "wait 0.2\n"
        "expect shown Reputationscreen\n"
        "expect shown AdScreen\n");
    std::ostringstream lines;
    sm::ScenarioRunner runner(session, float(o.frameSeconds), std::nullopt);
    ASSERT_EQ(runner.run(script, "the shift ended", lines), 0) << lines.str();
    sm::World& world = session.world();
    const double limit = world.time() + 600.0;
    const int status = sm::runTakeover(
        session, o,
        [&] {
          world.step(float(o.frameSeconds));
          return world.time() < limit;
        },
        lines);
    EXPECT_EQ(status, 0) << lines.str();
    EXPECT_NE(lines.str().find("game over, continued with the rewarded ad"), std::string::npos)
        << lines.str();
    EXPECT_NE(lines.str().find("3 customers served after the take-over"), std::string::npos)
        << lines.str();
  }
  std::error_code ec;
  for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(save.string() + s, ec);
}

// The till left mid-customer or over a panel; the take-over serves three more.
TEST(Takeover, ServesThreeMoreCustomersAtTheTill) {
  auto counterHas = [](int left) {
    return [left](sm::World&) {
      return SV::Phaseone == 0 && SV::gameplayindicatorscount == left && !SV::lerpistrue;
    };
  };
  const Case cases[] = {
      {"pause up while a customer walks in", kCashierScene, 1,
       [](sm::World&) {
         return SV::Phaseone == 0 && SV::gameplayindicatorscount == 0 &&
                SV::cashiermodesuccesscount == 1;
       },
       [](sm::World&, sm::PlayerInputs& in) { in.press("PauseButton"); }, true},
      {"goods partly on the counter", kCashierScene, 1, counterHas(2), nullptr, true},
      {"a good scanned, the rest on the counter", kCashierScene, 1,
       [](sm::World&) { return SV::Phaseone == 1 && SV::gameplayindicatorscount == 1; }, nullptr,
       true},
      // A tapped good glides to the pile with the next scan and must still be scannable there.
      {"a tapped good on the pile", kCashierScene, 1,
       [](sm::World&) {
         return SV::Phaseone == 1 && SV::gameplayindicatorscount == 0 && !SV::lerpistrue;
       },
       [](sm::World& w, sm::PlayerInputs& in) {
         waitSeconds(in, 1.5);
         CashierModeAI* ai = CashierModeAI::inScene(w);
         sm::GameObject* cart =
             ai && ai->customerAtTill() ? ai->customerAtTill()->cart.get() : nullptr;
         if (!cart || cart->childCount() < 2) return;
         // One good pressed and let go where it lies, then another scanned: the pressed one
         // glides to the pile with it, not scanned.
         in.drag(*cart->child(0), *cart->child(0));
         sm::GameObject* glow = w.find("Scanning Glow");
         if (glow) in.drag(*cart->child(1), *glow);
         waitSeconds(in, 4.0);
       },
       true},
      {"the calculator half typed", kCashierScene, 1, atRegister,
       [](sm::World&, sm::PlayerInputs& in) {
         waitSeconds(in, 0.6);
         in.key("4");
         in.key("x");
       },
       true},
      {"the how-to up at the start", kCashierScene, 1, nullptr,
       [](sm::World&, sm::PlayerInputs& in) { waitSeconds(in, 1.5); }, true},
      {"settings up over the calculator", kCashierScene, 1, atRegister,
       [](sm::World&, sm::PlayerInputs& in) {
         waitSeconds(in, 0.6);
         in.press("SettingButton");
       },
       true},
      // A second verdict on one customer (keys still live after the right total) is shown,
      // not judged: one payment, and the next customer comes in as usual.
      {"a second verdict on the same customer", kCashierScene, 1, atRegister,
       [](sm::World&, sm::PlayerInputs& in) {
         waitSeconds(in, 0.6);
         in.key("c");
         for (char k : sm::billKeys(SV::Totalprice)) in.key(std::string(1, k));
         in.key("=");
         waitSeconds(in, 2.5);
         in.key("%");
       },
       true},
      // Restart pressed while the pause's ad is up does nothing at all (neither the ring put
      // back nor the reload), so the shift goes on under the pause panel.
      {"restart pressed under the pause's ad", kCashierScene, 1,
       [](sm::World&) { return SV::cashiermodesuccesscount == 1 && SV::Phaseone == 0; },
       [](sm::World&, sm::PlayerInputs& in) {
         in.press("PauseButton");
         for (int i = 0; i < 300 && !in.serviceScreenUp(); ++i) in.frame();
         in.press("Pausescreen/Restart");
       },
       true},
      {"a right verdict under way", kCashierScene, 1,
       [](sm::World&) { return SV::Phaseone == 2 && SV::Timecount; }, nullptr, true},
      {"the game-over panel after wrong totals", kCashierScene, 1,
       [](sm::World& w) { return shown(w, "Reputationscreen"); }, nullptr, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ended e = playCase(c);
    expectEnd(c, e, "three customers served", servedThree(e));
  }
}

// From a menu with a dialog open, on into the level a player would choose and through it.
TEST(Takeover, GoesFromAMenuIntoALevel) {
  const Case cases[] = {
      {"the main menu's shop panel open", kMainMenuScene, 1, nullptr,
       [](sm::World&, sm::PlayerInputs& in) {
         waitSeconds(in, 1.0);
         in.press("ShopButton");
       }},
      {"the cart shop's dialog open", kCartSelectionScene, 1, nullptr,
       [](sm::World&, sm::PlayerInputs& in) {
         waitSeconds(in, 1.0);
         for (int i = 0; i < 3; ++i) {
           in.press("rightButton");
           waitSeconds(in, 0.3);
         }
         in.press("buybutton");
         waitSeconds(in, 0.3);
       }},
      {"the review sheet up over the main menu", kMainMenuScene, 1, nullptr,
       [](sm::World& w, sm::PlayerInputs& in) {
         // The sheet asks on the menu's second start: to the cart shop and back.
         waitSeconds(in, 1.0);
         in.press("ShopButton");
         waitSeconds(in, 0.5);
         in.press("CartsButton");
         for (int i = 0; i < 600 && w.sceneName() != kCartSelectionScene; ++i) in.frame();
         waitSeconds(in, 1.0);
         in.press("Back");
         for (int i = 0; i < 900 && !in.serviceScreenUp(); ++i) in.frame();
         EXPECT_TRUE(in.serviceScreenUp());
       }},
      {"the character shop's buying dialog open", kCharacterSelectionScene, 1, nullptr,
       [](sm::World&, sm::PlayerInputs& in) {
         waitSeconds(in, 1.0);
         in.press("rightButton");
         waitSeconds(in, 0.3);
         in.press("buybutton");
         waitSeconds(in, 0.3);
       }},
      {"the store done past its last level", kStoreScene, 21, nullptr, nullptr},
      {"the main menu with five levels open", kMainMenuScene, 1, nullptr,
       [](sm::World& w, sm::PlayerInputs&) {
         // Not an input: it stands for the levels played before.
         w.prefs().setInt(kUnlockedLevels, 5);
       },
       false, 0, "level 5 completed"},
      {"home from the till, for the till", kCashierScene, 1, nullptr,
       [](sm::World& w, sm::PlayerInputs& in) {
         waitSeconds(in, 1.5);
         if (shown(w, "instructionsBG")) in.press("instructionsBG/CloseInstructionsBG");
         waitSeconds(in, 0.5);
         in.press("PauseButton");
         waitSeconds(in, 0.5);
         in.press("Pausescreen/HomeButton");
         waitSeconds(in, 3.0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ended e = playCase(c);
    if (c.till)
      expectEnd(c, e, "three customers served", servedThree(e));
    else
      expectEnd(c, e, "the level completed", e.completed);
  }
}

}  // namespace

namespace {

// Every moment of a played level is a state some player leaves: the autoplayer stopped at
// each of them in turn (a customer walking in, a good in mid-glide, a scan picture up, a
// verdict's seconds), the take-over reaches the end from there.
TEST(Takeover, FromAnyMomentOfAPlayedLevelOrShift) {
  const struct {
    const char* scene;
    int level;
    double length;  // seconds the autoplayer takes from the start to the end
  } runs[] = {{kStoreScene, 1, 6.0}, {kStoreScene, 3, 28.0}, {kCashierScene, 1, 45.0}};
  for (const auto& r : runs)
    for (double stop = 0.2; stop < r.length; stop += 0.45) {
      auto start = std::make_shared<double>(-1.0);
      Case c{"a moment of the run",
             r.scene,
             r.level,
             [start, stop](sm::World& w) {
               if (*start < 0) *start = w.time();
               return w.time() - *start >= stop;
             },
             nullptr,
             std::string(r.scene) == kCashierScene};
      const Ended e = playCase(c);
      const bool reached = c.till ? servedThree(e) : e.completed;
      EXPECT_TRUE(e.status == 0 && reached)
          << r.scene << " " << r.level << ", " << stop << " s in:\n"
          << e.lines;
    }
}

// A player's fumble at any moment of a store level (a panel opened, a key, a stray tap, a
// restart, a key and then pause), and the take-over from there.
TEST(Takeover, AfterAFumbleAtAnyMomentOfALevel) {
  const struct {
    int level;
    double length;
  } runs[] = {{1, 6.0}, {3, 28.0}, {7, 36.0}};
  const std::function<void(sm::World&, sm::PlayerInputs&)> fumbles[] = {
      [](sm::World& w, sm::PlayerInputs& in) { pressIfShown(w, in, "PauseButton"); },
      [](sm::World& w, sm::PlayerInputs& in) { pressIfShown(w, in, "SettingButton"); },
      [](sm::World& w, sm::PlayerInputs& in) {
        pressIfShown(w, in, "Key 5");
        pressIfShown(w, in, "Key =");
      },
      [](sm::World&, sm::PlayerInputs& in) { in.tap(sm::vec2(640.0f, 360.0f)); },
      [](sm::World& w, sm::PlayerInputs& in) {
        pressIfShown(w, in, "PauseButton");
        waitSeconds(in, 0.4);
        pressIfShown(w, in, "Pausescreen/Restart");
      },
      [](sm::World& w, sm::PlayerInputs& in) {
        pressIfShown(w, in, "Key 9");
        pressIfShown(w, in, "PauseButton");
      },
  };
  size_t k = 0;
  for (const auto& r : runs)
    for (double stop = 0.2; stop < r.length; stop += 0.45, ++k) {
      auto start = std::make_shared<double>(-1.0);
      const auto& fumble = fumbles[k % std::size(fumbles)];
      Case c{"a fumble", kStoreScene, r.level,
             [start, stop](sm::World& w) {
               if (*start < 0) *start = w.time();
               return w.time() - *start >= stop;
             },
             [&fumble](sm::World& w, sm::PlayerInputs& in) {
               fumble(w, in);
               waitSeconds(in, 0.3);
             }};
      const Ended e = playCase(c);
      EXPECT_TRUE(e.status == 0 && e.completed)
          << "level " << r.level << ", " << stop << " s in, fumble " << k % std::size(fumbles)
          << ":\n"
          << e.lines;
    }
}

// The same at the till: a panel, a stray tap, keys typed between two customers.
TEST(Takeover, AfterAFumbleAtAnyMomentOfAShift) {
  const std::function<void(sm::World&, sm::PlayerInputs&)> fumbles[] = {
      [](sm::World& w, sm::PlayerInputs& in) { pressIfShown(w, in, "PauseButton"); },
      [](sm::World& w, sm::PlayerInputs& in) { pressIfShown(w, in, "SettingButton"); },
      [](sm::World&, sm::PlayerInputs& in) { in.tap(sm::vec2(640.0f, 360.0f)); },
      [](sm::World& w, sm::PlayerInputs& in) {
        pressIfShown(w, in, "Key 9");
        pressIfShown(w, in, "Key +");
      },
      [](sm::World& w, sm::PlayerInputs& in) {
        in.tap(sm::vec2(300.0f, 500.0f));
        pressIfShown(w, in, "Key c");
      },
  };
  size_t k = 0;
  for (double stop = 0.2; stop < 60.0; stop += 0.45, ++k) {
    auto start = std::make_shared<double>(-1.0);
    const auto& fumble = fumbles[k % std::size(fumbles)];
    Case c{"a fumble",
           kCashierScene,
           1,
           [start, stop](sm::World& w) {
             if (*start < 0) *start = w.time();
             return w.time() - *start >= stop;
           },
           [&fumble](sm::World& w, sm::PlayerInputs& in) {
             fumble(w, in);
             waitSeconds(in, 0.3);
           },
           true};
    const Ended e = playCase(c);
    // A good the autoplayer had pressed when it stopped goes to the pile with the next scan,
    // and is scanned from there.
    EXPECT_TRUE(e.status == 0 && servedThree(e))
        << stop << " s in, fumble " << k % std::size(fumbles) << ":\n"
        << e.lines;
  }
}

// Every menu scene, a button pressed in it (an ad, a dialog, a shop's buy, a way out) and
// then Back: the take-over goes on from there into the store or the till, as asked.
TEST(Takeover, FromAnyMenuAfterAPress) {
  const char* const scenes[] = {
      kSplashScene,         kMainMenuScene,           kModeSelectionScene,
      kLevelSelectionScene, kCharacterSelectionScene, kCartSelectionScene};
  const char* const buttons[] = {"",
                                 "WatchAdButton",
                                 "WatchAd",
                                 "BackButton",
                                 "Back",
                                 "SettingsButton",
                                 "ShopButton",
                                 "buybutton",
                                 "PlusButton",
                                 "RateUsButton",
                                 "WatchAdLock/WatchAdButton",
                                 "MoreAppsButton"};
  for (const char* scene : scenes)
    for (const char* button : buttons)
      for (bool till : {false, true}) {
        Case c{"a menu",
               scene,
               1,
               nullptr,
               [button](sm::World& w, sm::PlayerInputs& in) {
                 waitSeconds(in, 1.5);
                 if (*button) pressIfShown(w, in, button);
                 waitSeconds(in, 0.2);
                 pressIfShown(w, in, "BackButton");
                 waitSeconds(in, 0.3);
               },
               till};
        const Ended e = playCase(c);
        const bool reached = till ? servedThree(e) : e.completed;
        EXPECT_TRUE(e.status == 0 && reached)
            << scene << ", \"" << button << "\", " << (till ? "the till" : "the store") << ":\n"
            << e.lines;
      }
}

}  // namespace
