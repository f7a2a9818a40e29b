#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cashier/CashierModeAI.h"
#include "platform/Tweens.h"
#include "services/AdsRig.h"
#include "services/RewardedAdsButton.h"
#include "shopping/MainScript.h"
#include "state/PrefKeys.h"

namespace {

using sm::AdCompletion;
using sm::test::AdsGame;
using SV = StaticVariables;

const std::string kUnit = "Rewarded_Android";
const std::string kLoad = "load " + kUnit;

int money(AdsGame& g) {
  return g.save().getInt(kToatlEarning);
}

MainScript* store(AdsGame& g) {
  return g.find("Script Holder")->get<MainScript>();
}
CashierModeAI* till(AdsGame& g) {
  return g.find("Script Holder")->get<CashierModeAI>();
}

// The store's clock run out: the time-up panel and its button are up.
void runOutOfTime(AdsGame& g) {
  store(g)->OkObjectiveButton();
  store(g)->targetTime = 0.05f;
  g.seconds(0.5);
  ASSERT_TRUE(sm::isPanelOpen(g.find("Canvas/timesupscreen")));
}

// The till's bar emptied: the shift is over and the game-over panel is up.
void endShift(AdsGame& g) {
  till(g)->performancebar->fillAmount = 0.0f;
  g.seconds(0.5);
  ASSERT_TRUE(sm::isPanelOpen(g.find("Canvas/Reputationscreen")));
}

// What a completed ad gives in each scene, and that a skipped one gives nothing.
TEST(RewardedAd, ACompletedAdGrantsItsScenesRewardAndASkippedOneNothing) {
  struct Case {
    const char* scene;
    const char* button;
    int money;  // added by a completed ad
    int levelCounter = 1, unlocked = 0;
    std::function<void(AdsGame&)> setUp = {};
    std::function<void(AdsGame&, bool completed)> check = {};
  };
  const Case cases[] = {
      {"Main Menu", "Canvas/WatchAdButton", 50},
      {"Character Selection", "Canvas/WatchAdButton", 50},
      {"Cart Selection", "Canvas/WatchAdButton", 50},
      {"Mode Selection",
       "Canvas/Modes/WatchAdLock/WatchAdButton",
       0,
       1,
       0,
       {},
       [](AdsGame& g, bool completed) {
         EXPECT_EQ(g.shown("Canvas/Modes/WatchAdLock"), !completed);
         EXPECT_EQ(g.button("Canvas/Modes/CashierButton")->interactable, completed);
       }},
      // Not the highest open level: nothing opens, and the button is spent all the same.
      {"Level Selection",
       "Canvas/WatchAd",
       0,
       3,
       5,
       {},
       [](AdsGame& g, bool) {
         EXPECT_EQ(g.save().getInt(kUnlockedLevels), 5);
         EXPECT_FALSE(g.shown("Canvas/Grid/Level 6/Face"));
       }},
      {"Level Selection",
       "Canvas/WatchAd",
       0,
       5,
       5,
       {},
       [](AdsGame& g, bool completed) {
         EXPECT_EQ(g.save().getInt(kUnlockedLevels), completed ? 6 : 5);
         EXPECT_EQ(g.shown("Canvas/Grid/Level 6/Lock"), !completed);
         EXPECT_EQ(g.button("Canvas/Grid/Level 6")->interactable, completed);
         EXPECT_FALSE(g.button("Canvas/Grid/Level 7")->interactable);
       }},
      {"Customer Mode", "Canvas/timesupscreen/WatchAdButton", 50, 3, 0, runOutOfTime,
       [](AdsGame& g, bool completed) {
         MainScript* level = store(g);
         EXPECT_EQ(sm::isPanelOpen(level->timesupscreen.get()), !completed);
         EXPECT_EQ(SV::Timecount, !completed);
         EXPECT_EQ(g.shown("Canvas/joystick"), completed);
         if (!completed) {
           EXPECT_EQ(level->targetTime, 0.0f);
           return;
         }
         EXPECT_EQ(level->a, 30.0f);
         EXPECT_NEAR(level->targetTime, 30.0f - 0.3f, 0.02f) << "the clock runs again";
       }},
      {"Cashier Mode", "Canvas/Reputationscreen/WatchAdButton", 50, 1, 0, endShift,
       [](AdsGame& g, bool completed) {
         CashierModeAI* ai = till(g);
         EXPECT_EQ(sm::isPanelOpen(ai->Reputationscreen.get()), !completed);
         EXPECT_EQ(SV::Timecount, !completed);
         EXPECT_NEAR(ai->fill(), completed ? 0.3f - 0.3f * 0.006f : 0.0f, 1e-3f);
       }},
  };
  for (const Case& c : cases)
    for (AdCompletion state : {AdCompletion::Skipped, AdCompletion::Completed}) {
      const bool completed = state == AdCompletion::Completed;
      SCOPED_TRACE(std::string(c.scene) + (completed ? ", completed" : ", skipped") +
                   ", LevelCounter " + std::to_string(c.levelCounter));
      AdsGame g(c.scene, c.levelCounter);
      SV::LevelCounter = c.levelCounter;
      if (c.unlocked) g.save().setInt(kUnlockedLevels, c.unlocked);
      g.save().setInt(kIsrunningfirsttime, 1);  // no how-to over the till
      g.seconds(0.1);
      if (c.setUp) c.setUp(g);
      if (::testing::Test::HasFatalFailure()) return;
      sm::Button* b = g.button(c.button);
      ASSERT_NE(b, nullptr);
      EXPECT_FALSE(b->interactable) << "shut until its ad has loaded";
      ASSERT_TRUE(g.ads->answerLoad(kUnit));
      ASSERT_TRUE(b->interactable);
      const int before = money(g);
      ASSERT_TRUE(b->press());
      EXPECT_FALSE(b->interactable) << "shut while the ad shows";
      g.ads->answerShow(state);
      g.seconds(0.3);
      EXPECT_EQ(money(g), before + (completed ? c.money : 0));
      if (c.check) c.check(g, completed);
      // A completed ad fetches the next; a skipped one leaves the button shut for the visit.
      EXPECT_EQ(g.ads->count(kLoad), completed ? 2 : 1);
      if (completed) g.ads->answerLoad(kUnit);
      const bool spent = std::string(c.scene) == "Level Selection";
      EXPECT_EQ(b->interactable, completed && !spent);
    }
}

// One button through its life: shut, live once its own unit has loaded, shut while showing,
// live again after each completed ad with still one press action; a failed show or load is
// logged in its format and leaves it shut.
TEST(RewardedButton, StatesThroughLoadShowCompleteAndFailure) {
  AdsGame g("Main Menu");
  g.seconds(0.1);
  sm::Button* b = g.button("Canvas/WatchAdButton");
  auto* rewarded = g.find("Canvas/WatchAdButton")->get<RewardedAdsButton>();
  EXPECT_TRUE(g.logged("Loading Ad: " + kUnit));
  EXPECT_TRUE(b->onClick.empty());

  // Another unit's answer is logged and changes nothing here.
  rewarded->_adUnitId = "Other";
  g.ads->answerLoad(kUnit);
  EXPECT_TRUE(g.logged("Ad Loaded: " + kUnit));
  EXPECT_FALSE(b->interactable);
  rewarded->_adUnitId = kUnit;

  rewarded->LoadAd();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    g.ads->answerLoad(kUnit);
    EXPECT_TRUE(b->interactable);
    ASSERT_EQ(b->onClick.size(), 1u);
    const int shows = g.ads->count("show " + kUnit);
    EXPECT_TRUE(b->press());
    EXPECT_EQ(g.ads->count("show " + kUnit), shows + 1) << "one press, one ad";
    EXPECT_FALSE(b->press()) << "no second ad while one shows";
    g.ads->answerShow(AdCompletion::Completed);
    EXPECT_TRUE(g.logged("Rewarded ad completed: " + kUnit));
  }
  EXPECT_EQ(money(g), 150);

  g.ads->answerLoad(kUnit);
  EXPECT_TRUE(b->press());
  g.ads->answerShow(AdCompletion::Unknown, "VIDEO_PLAYER_ERROR", "the ad broke");
  EXPECT_TRUE(g.logged("Error showing Ad Unit " + kUnit + ": VIDEO_PLAYER_ERROR - the ad broke"));
  rewarded->ShowAd();
  g.ads->answerShow(AdCompletion::Unknown);  // an end of unknown kind is no reward either
  EXPECT_FALSE(b->interactable);
  EXPECT_EQ(money(g), 150);
  EXPECT_EQ(g.ads->loads.size(), 0u) << "nothing fetched after a failed or unknown end";

  rewarded->LoadAd();
  g.ads->answerLoad(kUnit, "NO_FILL", "no ad to give");
  EXPECT_TRUE(g.logged("Error loading Ad Unit " + kUnit + ": NO_FILL - no ad to give"));
  EXPECT_FALSE(b->interactable);
}

// After the shift has been brought back it can end again, with its panel and a live button.
TEST(RewardedAd, TheTillGoesOnAfterAContinueAndCanEndAgain) {
  AdsGame g("Cashier Mode");
  g.save().setInt(kIsrunningfirsttime, 1);
  g.seconds(0.1);
  endShift(g);
  sm::Button* b = g.button("Canvas/Reputationscreen/WatchAdButton");
  g.ads->answerLoad(kUnit);
  ASSERT_TRUE(b->press());
  g.ads->answerShow(AdCompletion::Completed);
  g.ads->answerLoad(kUnit);
  g.seconds(1.0);
  EXPECT_FALSE(g.shown("Canvas/Reputationscreen"));
  const int fullScreen = g.ads->count("show Interstitial_Android");
  // 0.3 drains in 50 s at 0.006 a second.
  g.seconds(45.0);
  EXPECT_FALSE(g.shown("Canvas/Reputationscreen"));
  g.seconds(6.0);
  EXPECT_TRUE(sm::isPanelOpen(g.find("Canvas/Reputationscreen")));
  EXPECT_EQ(g.ads->count("show Interstitial_Android"), fullScreen + 1) << "the game-over ad again";
  EXPECT_TRUE(b->interactable) << "and another continue on offer";
}

}  // namespace
