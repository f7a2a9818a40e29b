/*
 * Finishes store levels on a test rig and checks what follows: stars by playing time, the next
 * unlock, the reward, the rating prompt and the timed camera changes around payment. Tests prepare
 * the save and the controller's fields, call the completion directly or start a routine on some
 * object, then step the clock and read back the save, StaticVariables, the log and the scene.
 * Order matters: the save must hold its starting values before the completion runs, and delayed
 * effects show up after the clock has been stepped.
 */
#include <gtest/gtest.h>

#include "platform/World.h"
#include "shopping/StoreRig.h"
#include "state/PrefKeys.h"
#include "support/StoreLevel.h"

namespace {

using sm::GameObject;
using sm::test::StoreRig;

constexpr int kSentinel = 7;  // a stored star value no completion writes

// Spells the key out by hand instead of using levelStarKey. The sentinel is stored through
// levelStarKey, so the zero-star cases also prove that both give the same key.
int star(StoreRig& rig, int level, int k) {
  return rig.world.save->getInt("Level" + std::to_string(level) + "Star" + std::to_string(k));
}

TEST(Completion, StarBandsAtTheEdgesOfLevelFive) {
  struct Case {
    float played;
    int stars;  // 0: none shown, nothing written
  };
  // Limit 180 s: bands at 1.8 s, 72 s and 126 s.
  const Case cases[] = {{130.0f, 1}, {126.01f, 1}, {125.99f, 2}, {124.5f, 2},
                        {100.0f, 2}, {72.01f, 2},  {71.99f, 3},  {71.5f, 3},
                        {50.0f, 3},  {1.81f, 3},   {1.79f, 0},   {1.0f, 0}};
  // At 124.5 s two stars are due, so the keys read 1, 1, 0. At 1.0 s, under the lowest edge, all
  // three keep the sentinel 7.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.played);
    StoreRig rig(5);
    MainScript& m = rig.controller();
    // The edges in the table hold for a limit of 180 s; with another limit the cases would test
    // the wrong bands.
    ASSERT_FLOAT_EQ(m.a, 180);
    m.TotalTime = c.played;
    for (int k = 1; k <= 3; ++k) rig.world.save->setInt(*levelStarKey(5, k), kSentinel);
    // Starts with all stars visible, so a hidden star was hidden by the completion. With no stars
    // due they stay as they were, hence the zero case in the checks below.
    for (auto* s : {&m.star1, &m.star2, &m.star3}) (*s)->setActive(true);
    rig.cc->Callmainscriptsuccessfunc();
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(k);
      int written = c.stars == 0 ? kSentinel : (k <= c.stars ? 1 : 0);
      EXPECT_EQ(star(rig, 5, k), written);
    }
    EXPECT_TRUE(rig.shown(m.star1));
    EXPECT_EQ(rig.shown(m.star2), c.stars == 0 || c.stars >= 2);
    EXPECT_EQ(rig.shown(m.star3), c.stars == 0 || c.stars == 3);
  }
}

TEST(Completion, StarKeysAreWrittenOnlyForTheTwentyLevels) {
  for (int level : {17, 20, 21}) {
    SCOPED_TRACE(level);
    StoreRig rig(level);
    rig.controller().a = 210;
    rig.controller().TotalTime = 30;
    rig.cc->Callmainscriptsuccessfunc();
    // Level 21 has no star keys, so reading them gives 0, although its third star is still shown
    // on the panel.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(star(rig, level, k), level <= 20 ? 1 : 0);
    EXPECT_TRUE(rig.shown(rig.main->star3));
  }
}

TEST(Completion, UnlocksOnlyFromTheHighestOpenLevelAndStopsPastTwenty) {
  struct Case {
    int unlocked, level;
    int unlockedAfter, levelAfter;
  };
  const Case cases[] = {
      {5, 5, 6, 6}, {8, 3, 8, 4}, {20, 20, 21, 21}, {21, 20, 21, 20}, {21, 21, 21, 21}};
  // The unlock grows when the level played equals the highest open one and is at most 20: 5/5
  // gives 6, while 3 with 8 open leaves 8. The level counter still moves on from 3 to 4, but
  // replaying 20 with 21 open leaves it at 20.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unlocked << "/" << c.level);
    StoreRig rig(c.level);
    rig.world.save->setInt(kUnlockedLevels, c.unlocked);
    rig.cc->Callmainscriptsuccessfunc();
    EXPECT_EQ(rig.world.save->getInt(kUnlockedLevels), c.unlockedAfter);
    EXPECT_EQ(StaticVariables::LevelCounter, c.levelAfter);
    // The log holds the values from before the completion changed them.
    EXPECT_TRUE(rig.logged("playerprefs is " + std::to_string(c.unlocked)));
    EXPECT_TRUE(rig.logged("staticvariable is is " + std::to_string(c.level)));
    EXPECT_EQ(rig.logged("woooooooooohoooo"), c.unlocked == c.level && c.unlocked <= 20);
  }
}

// Level 20 done: there is no next level to play, so "Next" leads to the level selection
// rather than into level 20 again; any other level's "Next" plays the next one.
TEST(Completion, AfterTheLastLevelNextLeadsToTheLevelSelection) {
  for (int level : {19, 20}) {
    SCOPED_TRACE(level);
    sm::test::StoreLevel s(level);
    // With 21 already unlocked both runs are replays, so the button's target can't depend on a
    // fresh unlock.
    s.session.save().setInt(kUnlockedLevels, 21);
    s.seconds(0.1);
    auto* cc = s.world().findWithTag("Player")->get<CharacterCollisions>();
    cc->Callmainscriptsuccessfunc();
    sm::GameObject* next = s.find("successcreen/nextbutton");
    EXPECT_EQ(next->get<sm::SceneLoadAction>()->sceneName,
              level == 20 ? "Level Selection" : "Customer Mode");
    EXPECT_EQ(s.text("successcreen/nextbutton/Label"), level == 20 ? "Levels" : "Next");
  }
}

TEST(Completion, PaysTheRewardOnceAndShowsTheMoneyAfterIt) {
  StoreRig rig(4);
  rig.world.save->setInt(kUnlockedLevels, 4);
  rig.world.save->setInt(kToatlEarning, 50);
  rig.cc->Callmainscriptsuccessfunc();
  rig.cc->Callmainscriptsuccessfunc();  // a second right total on the calculator
  // Two calls pay one reward: a second run through would also move the level counter on to 6 and
  // play the win sound again.
  const int paid = 50 + CharacterCollisions::kCompletionReward;
  EXPECT_EQ(rig.world.save->getInt(kToatlEarning), paid);
  EXPECT_EQ(rig.main->successscreenearningtext->text, "$" + std::to_string(paid));
  EXPECT_EQ(StaticVariables::LevelCounter, 5);
  EXPECT_EQ(rig.world.save->getInt(kUnlockedLevels), 5);
  EXPECT_EQ(rig.audio->winsound->playCount, 1);
  EXPECT_TRUE(StaticVariables::Timecount);
  EXPECT_TRUE(rig.logged("insidecallmainscript"));
  rig.seconds(0.3);
  EXPECT_TRUE(rig.shown(rig.main->successcreen));

  rig.world.save->setInt(kToatlEarning, 2147483640);
  StoreRig rich(4);
  // Seven short of the largest int, less than the reward, so the sum has to stop at 2147483647
  // instead of overflowing.
  rich.world.save->setInt(kToatlEarning, 2147483640);
  rich.cc->Callmainscriptsuccessfunc();
  EXPECT_EQ(rich.world.save->getInt(kToatlEarning), 2147483647);
}

TEST(Completion, RatePromptOnEvenCompletionsUntilRated) {
  for (bool rated : {false, true}) {
    SCOPED_TRACE(rated);
    int completions = 0;
    for (int visit = 1; visit <= 4; ++visit) {
      SCOPED_TRACE(visit);
      StoreRig rig(1);
      // A fresh rig stands for each visit, so the count is carried from one to the next by hand.
      StaticVariables::successscreen = completions;  // counted over the whole run of the game
      rig.world.save->setInt(kRateclicked, rated ? 1 : 0);
      rig.controller().SuccessScreen();
      rig.controller().SuccessScreen();  // a second close of the ATM in the same visit
      completions = StaticVariables::successscreen;
      EXPECT_EQ(completions, visit);
      EXPECT_FALSE(rig.shown(rig.main->joystick));
      rig.seconds(0.3);
      // The prompt is due on visits 2 and 4; a double count within one visit would shift that
      // rhythm.
      EXPECT_EQ(rig.shown(rig.main->rateusdialogue), !rated && visit % 2 == 0);
    }
  }
}

TEST(Completion, PaymentSequenceRunsOnTheCallersClock) {
  StoreRig rig(2);
  MainScript& m = rig.controller();
  // Both cameras start enabled, so the later checks tell the one switched off from the one left
  // on.
  m.scanningmachinecamera->setEnabled(true);
  m.cashmachinecaemera->setEnabled(true);
  auto* black = m.BlackBg->get<sm::Image>();
  // Until then the opening fade drives the same image, and its alpha would say nothing about the
  // payment fade.
  rig.seconds(3.5);  // the scene-start fade is over
  ASSERT_NEAR(black->alpha(), 0.0f, 1e-4);
  GameObject& calculator = rig.world->createObject("Calculator");
  auto* owner = calculator.add<sm::Text>();
  owner->StartRoutine(rig.cc->fadoutscreen());
  owner->StartRoutine(rig.cc->Fadincollectmoneycamera());
  GameObject* particles = m.collectmoneycam->gameObject().child(0);

  rig.seconds(1.0);
  EXPECT_NEAR(black->alpha(), 0.0f, 0.02f);
  // At 3.05 s the screen is fully black and the collecting camera still off; it comes on by 3.25
  // s, so the cut is hidden.
  rig.seconds(2.05);
  EXPECT_NEAR(black->alpha(), 1.0f, 1e-4);
  EXPECT_FALSE(m.collectmoneycam->enabled());
  rig.seconds(0.2);  // 3.25 s
  EXPECT_TRUE(m.collectmoneycam->enabled());
  EXPECT_FALSE(m.scanningmachinecamera->enabled());
  EXPECT_TRUE(m.cashmachinecaemera->enabled());
  rig.seconds(1.0);  // 4.25 s
  EXPECT_FALSE(rig.shown(particles));
  rig.seconds(0.1);
  EXPECT_TRUE(rig.shown(particles));
  EXPECT_TRUE(particles->get<sm::ParticleSystem>()->isPlaying());
  rig.seconds(1.3);  // 5.65 s
  EXPECT_FALSE(rig.cc->levelCompleted());
  rig.seconds(0.1);
  EXPECT_TRUE(rig.cc->levelCompleted());
}

TEST(Completion, PaymentRoutinesOutlivingThePlayerDoNothing) {
  StoreRig rig(2);
  GameObject& calculator = rig.world->createObject("Calculator");
  auto* owner = calculator.add<sm::Text>();
  owner->StartRoutine(rig.cc->fadoutscreen());
  owner->StartRoutine(rig.cc->Fadincollectmoneycamera());
  // The routines run on the calculator, so they go on after the player is gone and have to notice
  // that. Six seconds cover the whole sequence, which completes before 5.75 s.
  rig.world->destroy(rig.player);
  rig.seconds(6);
  EXPECT_FALSE(rig.main->collectmoneycam->enabled());
  EXPECT_FALSE(rig.logged("insidecallmainscript"));
}

TEST(Completion, CheckoutCameraHandOffs) {
  StoreRig rig(2);
  MainScript& m = rig.controller();
  m.cashcountercamera->setEnabled(true);
  m.itemstext->setActive(true);
  m.listitems[0]->setActive(true);
  GameObject& good = rig.world->createObject("Fish(Clone)");
  auto* owner = good.add<sm::Text>();

  owner->StartRoutine(m.Fadoutcashcountercamera());
  rig.seconds(1.15);
  EXPECT_EQ(StaticVariables::Phaseone, 0);
  EXPECT_TRUE(m.cashcountercamera->enabled());
  // The hand-over falls between 1.15 s and 1.25 s; phase and cameras change within the same short
  // window.
  rig.seconds(0.1);
  EXPECT_EQ(StaticVariables::Phaseone, 1);
  EXPECT_TRUE(rig.logged("insode scan cam"));
  EXPECT_FALSE(m.cashcountercamera->enabled());
  EXPECT_TRUE(m.scanningmachinecamera->enabled());
  EXPECT_TRUE(rig.shown(m.scanningmachinecamera->gameObject().child(0)));

  owner->StartRoutine(m.Fadoutscanningcamera());
  rig.seconds(2.25);
  EXPECT_EQ(StaticVariables::Phaseone, 1);
  rig.seconds(0.1);
  EXPECT_EQ(StaticVariables::Phaseone, 2);
  EXPECT_FALSE(m.scanningmachinecamera->enabled());
  EXPECT_TRUE(m.cashmachinecaemera->enabled());
  // The shopping list gives way to the price list at the same index, which is 0 for level 2.
  EXPECT_FALSE(rig.shown(m.itemstext));
  EXPECT_FALSE(rig.shown(m.listitems[0]));
  EXPECT_TRUE(rig.shown(m.priceitemslist[0]));
  EXPECT_TRUE(rig.shown(m.pricestext));
}

TEST(Completion, ScanningHandOffPastTheLastLevelHasNoListAndSaysSo) {
  StoreRig rig(21);
  GameObject& good = rig.world->createObject("Fish(Clone)");
  good.add<sm::Text>()->StartRoutine(rig.controller().Fadoutscanningcamera());
  // Index 19 belongs to level 21 and neither list has it. The phase must still reach 2, or the
  // checkout would stay stuck in scanning.
  rig.seconds(2.5);
  EXPECT_EQ(StaticVariables::Phaseone, 2);
  EXPECT_TRUE(rig.world.log.contains("listitems has no entry 19"));
  EXPECT_TRUE(rig.world.log.contains("priceitemslist has no entry 19"));
}

}  // namespace
