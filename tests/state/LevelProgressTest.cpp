/*
 * Checks how finishing a level moves the unlocked count and the current level, how money is added
 * to the save, and which numbered save keys exist. The level rule works on two stores at once: the
 * unlocked count lives in the save while the current level is a static variable. The tests
 * therefore set both before each call and read both afterwards, using a save held in memory.
 */
#include "state/LevelProgress.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

namespace {

// Static variables are shared by the whole process, so they are restored before and after each
// test; otherwise a changed level would leak into later tests.
class LevelProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    restoreInitialValues();
    log.setEcho(false);
  }
  void TearDown() override { restoreInitialValues(); }

  sm::Log log;
  std::unique_ptr<sm::SaveStore> save = sm::SaveStore::openInMemory();
};

// The unlocked count and current level before the rule runs, then the same pair after it.
struct RuleCase {
  int unlocked;
  int level;
  int unlockedAfter;
  int levelAfter;
};

TEST_F(LevelProgressTest, LevelCounterRuleAtTheLastLevels) {
  const RuleCase cases[] = {
      {19, 19, 20, 20},  // highest open level: unlocks the next
      {20, 20, 21, 21},  // first completion of level 20
      {21, 20, 21, 20},  // level 20 again: past the last level nothing moves
      {21, 21, 21, 21},
      {20, 5, 20, 6},  // replaying an earlier level only moves the level number on
  };
  // Both values are set again for each row, so no row depends on the one before.
  for (const RuleCase& c : cases) {
    SCOPED_TRACE("unlocked " + std::to_string(c.unlocked) + ", level " + std::to_string(c.level));
    save->setInt("UnlockedLevels", c.unlocked);
    StaticVariables::LevelCounter = c.level;
    applyLevelCounterRule(*save, log);
    EXPECT_EQ(save->getInt("UnlockedLevels"), c.unlockedAfter);
    EXPECT_EQ(StaticVariables::LevelCounter, c.levelAfter);
  }
}

TEST_F(LevelProgressTest, LevelCounterRuleLogsBeforeDeciding) {
  save->setInt("UnlockedLevels", 20);
  StaticVariables::LevelCounter = 20;
  applyLevelCounterRule(*save, log);
  // The first call has already moved the current level from 20 to 21, which is why the second logs
  // 21 for both. Nothing is unlocked that time, so the extra line is missing.
  save->setInt("UnlockedLevels", 21);
  applyLevelCounterRule(*save, log);
  const std::vector<std::string> expected{"playerprefs is 20", "staticvariable is is 20",
                                          "woooooooooohoooo", "playerprefs is 21",
                                          "staticvariable is is 21"};
  // Compares the whole log, so a changed order, an extra line or a corrected spelling fails the
  // test.
  EXPECT_EQ(std::vector<std::string>(log.lines().begin(), log.lines().end()), expected);
}

TEST_F(LevelProgressTest, MoneyChangesSaturateAtTheIntLimits) {
  struct Case {
    bool stored;
    int before;
    int delta;
    int after;
  };
  const Case cases[] = {
      {false, 0, 100, 100},  // a fresh save reads 0
      {true, 350, -200, 150},
      {true, INT_MAX - 50, 400, INT_MAX},
      {true, INT_MAX, INT_MAX, INT_MAX},
      {true, INT_MIN + 5, -10, INT_MIN},
  };
  for (const Case& c : cases) {
    auto fresh = sm::SaveStore::openInMemory();
    // Left unset in the first case, to cover a save without the key.
    if (c.stored) fresh->setInt("ToatlEarning", c.before);
    // The returned total and the stored one must agree, also when clamped: INT_MAX - 50 plus 400
    // stays at INT_MAX.
    EXPECT_EQ(addMoney(*fresh, c.delta), c.after) << c.before << " + " << c.delta;
    EXPECT_EQ(fresh->getInt("ToatlEarning"), c.after) << c.before << " + " << c.delta;
  }
}

// Levels run from 1 to 20 and stars from 1 to 3, while players (0 to 7) and carts (0 to 10) count
// from zero. Numbers outside give an empty result instead of a key, so callers must test it before
// use.
TEST(PrefKeys, NumberedKeysExistOnlyInsideTheirRanges) {
  EXPECT_EQ(levelStarKey(1, 1), "Level1Star1");
  EXPECT_EQ(levelStarKey(7, 2), "Level7Star2");
  EXPECT_EQ(levelStarKey(20, 3), "Level20Star3");
  EXPECT_EQ(playerKey(0), "Player0");
  EXPECT_EQ(playerKey(7), "Player7");
  EXPECT_EQ(cartKey(0), "Cart0");
  EXPECT_EQ(cartKey(10), "Cart10");
  const std::pair<int, int> noStar[] = {{0, 1}, {21, 1}, {1, 0}, {1, 4}, {-1, -1}, {INT_MIN, 2}};
  for (auto [level, star] : noStar) EXPECT_FALSE(levelStarKey(level, star)) << level << "/" << star;
  for (int n : {-1, 8, INT_MAX}) EXPECT_FALSE(playerKey(n)) << n;
  for (int n : {-1, 11, INT_MIN}) EXPECT_FALSE(cartKey(n)) << n;
}

}  // namespace
