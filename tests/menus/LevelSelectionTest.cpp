/*
 * Runs the level selection scene on a prepared save and checks which levels are open, how many
 * scene loads their buttons carry, which stars show and what a press does. Grid writes the save
 * first, steps the scene and then finds the LevelSelection, so a test starts from a finished
 * screen. Tests that change the save afterwards call SetLocks themselves to have the buttons
 * rebuilt. The last test builds a level by hand in a bare world to try CheckContent on incomplete
 * content.
 */
#include "menus/LevelSelection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "menus/MenuRig.h"
#include "state/LevelProgress.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"
#include "support/TestWorld.h"

namespace {

using sm::test::FakeAds;
using sm::test::Menus;

struct Grid : Menus {
  // `unlocked` < 0 leaves the key unwritten, as on a fresh save.
  explicit Grid(int unlocked = -1, const std::map<std::string, int>& keys = {})
      : Menus("Level Selection") {
    if (unlocked >= 0) session.save().setInt(kUnlockedLevels, unlocked);
    for (const auto& [key, value] : keys) session.save().setInt(key, value);
    // The keys are written before these steps, so the locks and stars the tests read come from
    // them. A key changed later needs another SetLocks.
    seconds(0.1);
    selection = world().findObjectOfType<LevelSelection>();
  }
  // Levels are numbered from 1 but listed from 0, so level 7 is entry 6. A number outside the list
  // makes at() throw instead of reading past the end.
  sm::GameObject* level(int n) { return selection->Levels.at(n - 1).get(); }
  // Child 0 is the face and child 1 the lock. Open means that the face shows and the button takes
  // presses, so a false result can come from either one; showing both or neither is a failure of
  // its own.
  bool open(int n) {
    sm::GameObject* l = level(n);
    const bool face = l->child(0)->activeSelf(), lock = l->child(1)->activeSelf();
    EXPECT_NE(face, lock) << "level " << n << " shows exactly one of its face and its lock";
    return face && l->get<sm::Button>()->interactable;
  }
  // Counts the load components on the button, because two of them would make one press ask for the
  // scene twice.
  size_t loadActions(int n) {
    size_t count = 0;
    for (auto* a : level(n)->getAll<sm::SceneLoadAction>()) {
      EXPECT_EQ(a->sceneName, "Customer Mode") << "level " << n;
      ++count;
    }
    return count;
  }
  // Counts the stars that are on without looking at which ones they are.
  int starsShown(int n) {
    int shown = 0;
    for (const sm::ObjectRef& s : *selection->starsOf(n)) shown += s->activeSelf() ? 1 : 0;
    return shown;
  }
  LevelSelection* selection = nullptr;
};

TEST(LevelSelection, TheSavedUnlockCountOpensThatManyLevelsEachWithOneLoad) {
  struct Case {
    int stored;  // -1: never written
    int open;
    int storedAfter;
  };
  const Case cases[] = {
      {-1, 1, 1},  // a fresh save: level 1 is written open
      {5, 5, 5},
      {21, 20, 21},  // once level 20 is done; the extra one is ignored
      {-4, 1, 1},    // a damaged save: level 1 is open on every save
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("UnlockedLevels " + std::to_string(c.stored));
    Grid g(c.stored);
    ASSERT_NE(g.selection, nullptr);
    EXPECT_EQ(g.session.save().getInt(kUnlockedLevels), c.storedAfter);
    EXPECT_TRUE(g.level(1)->get<sm::Button>()->interactable);
    EXPECT_EQ(g.loadActions(1), 1u) << "level 1's load comes with the content";
    // With 5 stored, levels 2 to 5 carry one load and 6 to 20 carry none. Only level 1 brings its
    // load with the content; the others get theirs when they are opened.
    for (int n = 2; n <= kLevelCount; ++n) {
      const bool open = n <= c.open;
      EXPECT_EQ(g.open(n), open) << "level " << n;
      EXPECT_EQ(g.loadActions(n), open ? 1u : 0u) << "level " << n;
    }
    EXPECT_TRUE(g.open(1));
  }
}

TEST(LevelSelection, ALockedLevelsButtonDoesNothing) {
  Grid g(5);
  FakeAds ads(g.world());
  // A value other than the level pressed, so that a press slipping through to level 6 would show
  // as a change from 3.
  StaticVariables::LevelCounter = 3;
  const int clicks = g.clicks();
  sm::Button* six = g.level(6)->get<sm::Button>();
  EXPECT_FALSE(six->press());
  // Gives a scene load time to show itself before the scene name is checked.
  g.seconds(0.2);
  EXPECT_EQ(StaticVariables::LevelCounter, 3);
  EXPECT_EQ(g.selection->levelno, 0);
  EXPECT_EQ(ads.fullScreen(), 0);
  EXPECT_EQ(g.clicks(), clicks);
  EXPECT_EQ(g.world().sceneName(), "Level Selection");
  EXPECT_FALSE(g.world().isLoading());
}

TEST(LevelSelection, ALevelButtonStoresItsNumberAsksForOneAdAndStartsThatLevel) {
  Grid g(8);
  FakeAds ads(g.world());
  const int clicks = g.clicks();
  EXPECT_TRUE(g.press("Level 7"));
  EXPECT_EQ(StaticVariables::LevelCounter, 7);
  // The selection belongs to the scene about to be left, so it is read before the change and not
  // after it.
  EXPECT_EQ(g.selection->levelno, 7);
  EXPECT_EQ(ads.fullScreen(), 1);
  EXPECT_EQ(g.clicks(), clicks + 1);
  ASSERT_TRUE(g.until("Customer Mode"));
  EXPECT_EQ(StaticVariables::LevelCounter, 7) << "set before the store level starts";
}

TEST(LevelSelection, LevelNumbersOutsideTheLevelsDoNothing) {
  Grid g(20);
  FakeAds ads(g.world());
  // 0 and 21 lie just outside the levels 1 to 20.
  for (int bad : {0, -1, 21}) {
    g.selection->LevelNumber(bad);
    EXPECT_TRUE(g.session.log().contains("no level " + std::to_string(bad))) << bad;
  }
  EXPECT_EQ(StaticVariables::LevelCounter, 1);
  EXPECT_EQ(ads.fullScreen(), 0);
}

// A rewarded unlock raises the count and runs SetLocks again over buttons already open.
TEST(LevelSelection, LocksRebuiltAfterAnUnlockLeaveEachButtonOneLoad) {
  Grid g(5);
  // Levels 1 to 5 already have their load from the first layout. The second SetLocks must give one
  // to level 6 and add nothing to the others.
  g.session.save().setInt(kUnlockedLevels, 6);
  g.selection->Unlocklevel();
  g.selection->SetLocks();
  for (int n = 1; n <= 6; ++n) {
    EXPECT_TRUE(g.open(n)) << "level " << n;
    EXPECT_EQ(g.loadActions(n), 1u) << "level " << n;
  }
  EXPECT_FALSE(g.open(7));
  EXPECT_FALSE(g.selection->WatchAd->interactable) << "the unlock is spent";
  EXPECT_TRUE(g.press("Level 6"));
  ASSERT_TRUE(g.until("Customer Mode"));
  EXPECT_EQ(StaticVariables::LevelCounter, 6);
}

TEST(LevelSelection, EachStarKeyShowsTheStarsUpToItsOwn) {
  // Level 17 has only its second key: the picture is the union, so two stars.
  Grid g(3, {{"Level15Star3", 1},
             {"Level17Star2", 1},
             {"Level4Star1", 1},
             {"Level9Star1", 1},
             {"Level9Star3", 1},
             {"Level12Star2", 2}});  // only a stored 1 counts
  // The highest key stored as 1 decides: level 9 has keys 1 and 3 and shows three stars. Level 12
  // is left out of the map because its stored 2 must show none.
  const std::map<int, int> expected{{15, 3}, {17, 2}, {4, 1}, {9, 3}};
  for (int n = 1; n <= kLevelCount; ++n) {
    const auto it = expected.find(n);
    EXPECT_EQ(g.starsShown(n), it == expected.end() ? 0 : it->second) << "level " << n;
  }
  EXPECT_FALSE(g.open(15)) << "stars show on a locked level too";
}

TEST(LevelSelection, AFreshSaveOpensLevelTwoOnceLevelOneIsDone) {
  // However level 1 was reached: through this screen (the key written 1) or straight in.
  for (bool throughTheMenus : {true, false}) {
    SCOPED_TRACE(throughTheMenus ? "through the level selection" : "started straight in");
    Grid g;
    if (!throughTheMenus) g.session.save().setInt(kUnlockedLevels, 0);
    StaticVariables::LevelCounter = 1;
    // Applies the rule directly instead of playing level 1 to its end. Both a stored 1 and a
    // stored 0 must come out as 2, so simply adding one to the stored count would not do.
    applyLevelCounterRule(g.session.save(), g.session.log());
    EXPECT_EQ(g.session.save().getInt(kUnlockedLevels), 2);
    EXPECT_EQ(StaticVariables::LevelCounter, 2);
    g.selection->SetLocks();
    EXPECT_TRUE(g.open(2));
    EXPECT_FALSE(g.open(3));
  }
}

TEST(LevelSelection, ContentMissingALevelsLockIsRefusedNamingIt) {
  sm::test::TestWorld w;
  sm::GameObject& holder = w->createObject("Script Holder");
  auto* selection = holder.add<LevelSelection>();
  sm::GameObject& one = w->createObject("Level 1");
  one.add<sm::Button>();
  w->createObject("Face", &one);
  // The level has its face but no second child yet, which is what the first check must report. An
  // empty answer further down means the content is accepted.
  selection->Levels = {sm::ObjectRef(&one)};
  EXPECT_EQ(selection->CheckContent(),
            "field \"Levels\": entry 0 (level 1) \"Level 1\" needs its face (child 0) and lock "
            "(child 1)");
  w->createObject("Lock", &one);
  EXPECT_EQ(selection->CheckContent(), "");
  // An entry that refers to nothing must be reported, not followed. The message counts entries
  // from 0 and levels from 1.
  selection->Levels.push_back(sm::ObjectRef());
  EXPECT_EQ(selection->CheckContent(), "field \"Levels\": entry 1 (level 2) names no object");
}

}  // namespace
