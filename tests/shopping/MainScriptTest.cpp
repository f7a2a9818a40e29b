/*
 * Runs the store scene through its controller and checks what a level shows, how its clock runs
 * and how it ends. Most tests load a level, let it run briefly under the opening briefing, press
 * the briefing's button to free the clock, and then compare the controller's fields with the texts
 * and panels on the screen. The clock is governed by the shared flag StaticVariables::Timecount,
 * which holds it while true. The level number is shared state as well, so a test that changes it
 * has to reload the scene for the change to show.
 */
#include <gtest/gtest.h>

#include "platform/Scenery.h"
#include "shopping/MainScript.h"
#include "state/PrefKeys.h"
#include "support/StoreLevel.h"

namespace {

using sm::test::StoreLevel;

MainScript& controller(StoreLevel& s) {
  return *s.world().findAny("Script Holder")->get<MainScript>();
}

TEST(MainScript, LevelDataAndWhatEachLevelShows) {
  struct Case {
    int level;
    float seconds;
    const char* objective;
    bool shopping;
  };
  const char* shop = "Get the cart than buy grocery items in the list and checkout";
  // The rows sit on both sides of each change: level 1 is the cash machine alone with 20 seconds,
  // levels 2 to 9 get 180 and levels from 10 on get 210.
  const Case cases[] = {{1, 20, "Go to atm Machine and withdraw money", false},
                        {2, 180, shop, true},
                        {9, 180, shop, true},
                        {10, 210, shop, true},
                        {20, 210, shop, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    StoreLevel s(c.level);
    s.seconds(0.1);
    MainScript& m = controller(s);
    // The field a keeps the full limit while targetTime counts down. They are still equal here
    // because the briefing holds the clock.
    EXPECT_FLOAT_EQ(m.a, c.seconds);
    EXPECT_FLOAT_EQ(m.targetTime, c.seconds);
    EXPECT_EQ(s.text("Objectivescreen/ObjText"), c.objective);
    auto objective = [](int n) { return "Objectives/Level " + std::to_string(n); };
    EXPECT_TRUE(s.shown(objective(c.level)));
    // Looks only at the levels named in the table, enough to catch an objective left on from a
    // neighbouring group.
    for (int other : {1, 2, 10, 20})
      if (other != c.level) {
        EXPECT_FALSE(s.shown(objective(other)));
      }
    EXPECT_EQ(s.shown("Ani_Arrow"), c.shopping);
    EXPECT_EQ(s.shown("Cartoriginal/Cart 0"), c.shopping);
    EXPECT_EQ(s.shown("CartIndicators/Cart 0"), c.shopping);
    EXPECT_EQ(s.shown("ATM/atmcol1"), !c.shopping);
    EXPECT_EQ(s.shown("itemstext"), c.shopping);
    if (c.shopping) {
      EXPECT_TRUE(s.shown("listitems/Level " + std::to_string(c.level)));
    }
    sm::GameObject* start = s.find("Positions/Level " + std::to_string(c.level));
    EXPECT_TRUE(sm::samePosition(s.world().findWithTag("Player")->position(), start->position()));
  }
}

// Follows one clock through the briefing, a second of play, and then both panels in turn. Each
// pass of the loop starts from the time the last one left: the first opens at about 179 and ends
// at 178, the second ends at 177.
TEST(MainScript, CountdownWaitsForTheObjectiveAndStandsStillWhilePaused) {
  StoreLevel s(2);
  s.seconds(2);
  MainScript& m = controller(s);
  EXPECT_FLOAT_EQ(m.targetTime, 180);
  EXPECT_EQ(s.text("TimeText"), "03:00");
  // The flag works against its name: true means that the clock is held.
  EXPECT_TRUE(StaticVariables::Timecount);
  EXPECT_FALSE(s.shown("joystick"));

  s.press("OkObjectiveButton");
  EXPECT_TRUE(s.shown("joystick"));
  s.seconds(1);
  EXPECT_NEAR(m.targetTime, 179, 1e-3);
  // TotalTime counts up the time played while targetTime counts down, so both move by the same
  // second.
  EXPECT_NEAR(m.TotalTime, 1, 1e-3);
  EXPECT_EQ(s.text("TimeText"), "02:59");

  for (const char* open : {"PauseButton", "SettingButton"}) {
    SCOPED_TRACE(open);
    float before = m.targetTime;
    s.press(open);
    EXPECT_FALSE(s.shown("joystick"));
    s.seconds(3);
    EXPECT_FLOAT_EQ(m.targetTime, before);
    s.press(std::string(open) == "PauseButton" ? "Pausescreen/resume"
                                               : "Settingscreen/CloseSettingsButton");
    EXPECT_TRUE(s.shown("joystick"));
    s.seconds(1);
    EXPECT_NEAR(m.targetTime, before - 1, 1e-3);
  }
}

TEST(MainScript, WarningBelowTenSecondsAndTimeUpAtZero) {
  StoreLevel s(1);
  s.seconds(0.1);
  MainScript& m = controller(s);
  auto* warning = s.find("TimeText")->get<sm::Animator>();
  s.press("OkObjectiveButton");
  s.seconds(10);  // 20 s limit: exactly 10.0 left is not yet a warning
  EXPECT_NEAR(m.targetTime, 10, 1e-3);
  // Sets the time to exactly 10, as ten seconds of added steps may land slightly off. The clock is
  // held so that the value is still exact when the warning is judged.
  m.targetTime = 10.0f;
  StaticVariables::Timecount = true;
  s.seconds(0.1);
  EXPECT_FALSE(warning->enabled());
  // Once freed, the clock falls to about 9.9, the first value below the threshold, and the warning
  // comes on.
  StaticVariables::Timecount = false;
  s.seconds(0.1);
  EXPECT_TRUE(warning->enabled());

  // Runs slightly longer than the 9.9 seconds left, so the time must stop at zero and not go
  // negative.
  s.seconds(10);
  EXPECT_FLOAT_EQ(m.targetTime, 0);
  EXPECT_EQ(s.text("TimeText"), "00:00");
  EXPECT_FALSE(s.shown("joystick"));
  // Running out holds the clock by the same flag that the briefing uses.
  EXPECT_TRUE(StaticVariables::Timecount);
  s.seconds(0.3);
  EXPECT_TRUE(s.shown("timesupscreen"));
  EXPECT_FLOAT_EQ(s.find("timesupscreen")->localScale().x, 1.0f);

  // A rewarded continuation: 30 more seconds, judged against 30.
  float played = m.TotalTime;
  m.ContinueAfterTimeUp();
  s.seconds(1);
  EXPECT_NEAR(m.targetTime, 29, 1e-3);
  EXPECT_FLOAT_EQ(m.a, 30);
  // The time played carries on across the continuation instead of starting again from zero.
  EXPECT_NEAR(m.TotalTime, played + 1, 1e-3);
  s.seconds(0.3);
  EXPECT_FALSE(s.shown("timesupscreen"));
}

TEST(MainScript, RateNowKeepsTheMarkEvenWithoutAStorePage) {
  StoreLevel s(2);
  s.seconds(0.1);
  sm::GameObject* dialog = s.find("rateusdialogue");
  dialog->setActive(true);
  controller(s).RateNow();
  EXPECT_EQ(s.session.save().getInt(kRateclicked), 1);
  EXPECT_FALSE(dialog->activeSelf());
  // Only the beginning of the logged address is compared, so the page itself can change without
  // breaking the test.
  EXPECT_TRUE(s.session.log().contains("open address https://"));
}

TEST(MainScript, LevelsPastTheLastHaveNoDataAndDoNotCrash) {
  StoreLevel s(1);
  // The level is loaded as 1 and the counter then raised by hand. The reload below makes the scene
  // start up with 21, one past the last level.
  StaticVariables::LevelCounter = 21;
  std::string error;
  ASSERT_TRUE(s.world().loadSceneNow("Customer Mode", &error)) << error;
  s.seconds(0.5);
  EXPECT_TRUE(s.session.log().contains("no level data for level 21"));
  for (int n = 1; n <= 20; ++n) EXPECT_FALSE(s.shown("Objectives/Level " + std::to_string(n)));
  // The store-complete panel stands instead of a level, and no clock runs out behind it.
  s.seconds(5);
  EXPECT_TRUE(s.shown("storecompletescreen"));
  EXPECT_FALSE(s.shown("timesupscreen"));
  EXPECT_FALSE(s.shown("Objectivescreen"));
  EXPECT_FALSE(s.shown("joystick"));
  ASSERT_TRUE(s.press("storecompletescreen/PlayFromFirstLevel"));
  s.seconds(0.2);
  EXPECT_EQ(StaticVariables::LevelCounter, 1);
  EXPECT_TRUE(s.shown("ATM/atmcol1"));  // level 1 again, from its start
}

TEST(MainScript, HomeRemovesTheSoundControllerSoTheMenuMakesAFreshOne) {
  StoreLevel s(2);
  s.seconds(0.1);
  // The sound controller must exist first, or finding none after HomeButton would prove nothing.
  ASSERT_NE(s.world().findObjectOfType<AudioManager>(), nullptr);
  controller(s).HomeButton();
  s.seconds(0.1);
  EXPECT_EQ(s.world().findObjectOfType<AudioManager>(), nullptr);
}

TEST(MainScript, StoreMusicPlaysWhateverTheMusicSwitchSays) {
  StoreLevel s(2);
  // The switch is saved after the first load, so the scene is loaded again to start up with the
  // stored value.
  s.session.save().setInt(kMusicactive, 1);
  std::string error;
  ASSERT_TRUE(s.world().loadSceneNow("Customer Mode", &error)) << error;
  s.seconds(0.1);
  AudioManager* audio = s.world().findObjectOfType<AudioManager>();
  EXPECT_TRUE(audio->backgroundMusic2->isPlaying());
  EXPECT_FALSE(audio->backgroundMusic->isPlaying());
}

}  // namespace

namespace {

// Pause and settings opened over the opening briefing: closing them leaves the clock held
// and the player standing until the briefing is dismissed.
TEST(MainScript, ClosingAPanelOverTheBriefingKeepsTheClockHeld) {
  for (const char* open : {"PauseButton", "SettingButton"}) {
    SCOPED_TRACE(open);
    StoreLevel s(2);
    s.seconds(0.5);
    MainScript& m = controller(s);
    s.press(open);
    s.seconds(0.5);
    s.press(std::string(open) == "PauseButton" ? "Pausescreen/resume"
                                               : "Settingscreen/CloseSettingsButton");
    // Two seconds is long enough to show a clock wrongly freed by closing the panel: it would read
    // about 178 instead of 180.
    s.seconds(2);
    EXPECT_FLOAT_EQ(m.targetTime, 180);
    EXPECT_TRUE(StaticVariables::Timecount);
    EXPECT_FALSE(s.shown("joystick"));
    s.press("OkObjectiveButton");
    s.seconds(1);
    EXPECT_NEAR(m.targetTime, 179, 1e-3);
  }
}

// The ATM closed with under a second left: the completion falls due after the time-up panel
// opened, and pays nothing until the player continues; then it comes, as nothing else in the
// level would bring it.
TEST(MainScript, ALevelThatTimedOutCompletesOnlyOnceContinued) {
  StoreLevel s(1);
  s.seconds(0.5);
  MainScript& m = controller(s);
  s.press("OkObjectiveButton");
  StaticVariables::tempcounter = 1;  // withdrawn
  // Half a second is left and the run below lasts 1.5, so the time runs out first and the
  // completion asked for by ATM2Close falls due afterwards, within the same run.
  m.targetTime = 0.5f;
  m.ATM2Close();
  s.seconds(1.5);
  EXPECT_TRUE(s.shown("timesupscreen"));
  EXPECT_FALSE(s.shown("successcreen"));
  // The saved earnings are checked as well as the panel, since a reward could be paid without the
  // success screen being shown.
  EXPECT_EQ(s.session.save().getInt(kToatlEarning), 0);
  EXPECT_TRUE(s.session.log().contains("the time is up; the level does not complete"));
  m.ContinueAfterTimeUp();
  // Nothing is pressed after continuing: the completion that was held back has to arrive by itself
  // within this time, and pay.
  s.seconds(1.5);
  EXPECT_TRUE(s.shown("successcreen"));
  EXPECT_GT(s.session.save().getInt(kToatlEarning), 0);
}

}  // namespace
