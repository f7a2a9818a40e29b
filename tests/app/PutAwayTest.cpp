// The game put away (a hidden page, a lost focus, a phone held upright) as the window
// reports it, World::putAway, in both levels as the game starts them: a running clock is
// paused as by the pause button but with no ad, and what does not run is left alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cashier/CashierModeAI.h"
#include "platform/Panel.h"
#include "platform/Ui.h"
#include "shopping/MainScript.h"
#include "state/PrefKeys.h"
#include "support/StoreLevel.h"

namespace {

using sm::test::ScriptedServices;
using sm::test::StoreLevel;
using SV = StaticVariables;

// One of the two levels, started and played until its clock runs.
struct Level {
  const char* scene;
  // What the level's clock shows: the store's seconds left, the till's bar.
  std::function<float(StoreLevel&)> clock;
  // Reaches the point where the clock runs.
  std::function<void(StoreLevel&)> play;
};

MainScript& store(StoreLevel& s) {
  return *MainScript::inScene(s.world());
}
CashierModeAI& till(StoreLevel& s) {
  return *CashierModeAI::inScene(s.world());
}

const Level kLevels[] = {
    {"Customer Mode", [](StoreLevel& s) { return store(s).targetTime; },
     [](StoreLevel& s) {
       s.seconds(0.5);
       s.press("OkObjectiveButton");
       s.seconds(1);
     }},
    {"Cashier Mode", [](StoreLevel& s) { return till(s).performancebar->fillAmount; },
     [](StoreLevel& s) {
       s.seconds(1.2);
       s.press("CloseInstructionsBG");
       s.seconds(1);
     }},
};

std::vector<std::string>& asked(StoreLevel& s) {
  return ScriptedServices::of(s.world())->ads_.asked;
}

void putAway(StoreLevel& s) {
  s.world().putAway = true;
  s.seconds(1.0 / 60);
}

TEST(PutAway, PausesARunningClockAsThePauseButtonDoesButAsksForNoAd) {
  for (const Level& level : kLevels) {
    SCOPED_TRACE(level.scene);
    StoreLevel s(2, level.scene);
    level.play(s);
    ASSERT_FALSE(SV::Timecount);
    EXPECT_TRUE(s.world().playing);
    const size_t before = asked(s).size();
    putAway(s);
    const float held = level.clock(s);
    EXPECT_TRUE(SV::Timecount);
    EXPECT_FALSE(s.world().playing);
    EXPECT_FALSE(s.world().putAway);  // taken by the frame that ran
    s.seconds(3);                     // back again: the panel stays until its button is pressed
    EXPECT_TRUE(s.shown("Pausescreen"));
    EXPECT_FALSE(s.shown("joystick"));
    EXPECT_FLOAT_EQ(level.clock(s), held);
    // No full-screen ad, and the banner neither shown nor hidden.
    EXPECT_EQ(std::vector<std::string>(asked(s).begin() + before, asked(s).end()),
              std::vector<std::string>{});

    s.press("Pausescreen/resume");
    s.seconds(1);
    EXPECT_FALSE(SV::Timecount);
    EXPECT_TRUE(s.world().playing);
    EXPECT_NE(level.clock(s), held);
  }
}

// A put-away while the scene is held under an ad screen comes through once the ad is gone.
TEST(PutAway, AFrameHeldUnderAnAdKeepsIt) {
  for (const Level& level : kLevels) {
    SCOPED_TRACE(level.scene);
    StoreLevel s(2, level.scene);
    level.play(s);
    s.world().holdScene(true);
    putAway(s);
    s.seconds(0.5);
    EXPECT_TRUE(s.world().putAway);
    s.world().holdScene(false);
    s.seconds(0.5);
    EXPECT_TRUE(SV::Timecount);
    EXPECT_TRUE(s.shown("Pausescreen"));
  }
}

TEST(PutAway, DoesNothingWhereNoClockRuns) {
  struct Case {
    const char* what;
    const char* scene;
    std::function<void(StoreLevel&)> reach;
    const char* panel;  // left open by the case, "" for none
  };
  const Case cases[] = {
      {"the store's briefing", "Customer Mode", [](StoreLevel& s) { s.seconds(0.5); },
       "Objectivescreen"},
      {"the store's time-up panel", "Customer Mode",
       [](StoreLevel& s) {
         kLevels[0].play(s);
         store(s).targetTime = 0.1f;
         s.seconds(0.5);
       },
       "timesupscreen"},
      {"the store already paused", "Customer Mode",
       [](StoreLevel& s) {
         kLevels[0].play(s);
         s.press("PauseButton");
         s.seconds(0.5);
       },
       "Pausescreen"},
      {"the till's first-visit instructions", "Cashier Mode", [](StoreLevel& s) { s.seconds(1.5); },
       "instructionsBG"},
      {"the till's game over", "Cashier Mode",
       [](StoreLevel& s) {
         kLevels[1].play(s);
         till(s).performancebar->fillAmount = 0.0f;
         s.seconds(0.5);
       },
       "Reputationscreen"},
      {"the till already paused", "Cashier Mode",
       [](StoreLevel& s) {
         kLevels[1].play(s);
         s.press("PauseButton");
         s.seconds(0.5);
       },
       "Pausescreen"},
      {"the main menu", "Main Menu", [](StoreLevel& s) { s.seconds(0.5); }, ""},
      {"the level selection", "Level Selection", [](StoreLevel& s) { s.seconds(0.5); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreLevel s(2, c.scene);
    c.reach(s);
    const bool held = SV::Timecount;
    const bool paused = s.shown("Pausescreen");
    const size_t before = asked(s).size();
    EXPECT_FALSE(s.world().playing);
    putAway(s);
    s.seconds(1);
    EXPECT_FALSE(s.world().putAway);
    EXPECT_FALSE(s.world().playing);
    EXPECT_EQ(SV::Timecount, held);
    EXPECT_EQ(s.shown("Pausescreen"), paused);
    if (*c.panel) {
      EXPECT_TRUE(s.shown(c.panel));
    }
    EXPECT_EQ(asked(s).size(), before);
  }
}

}  // namespace
