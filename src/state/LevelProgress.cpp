#include "state/LevelProgress.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "state/Counters.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

void applyLevelCounterRule(sm::SaveStore& prefs, sm::Log& log) {
  // Level 1 is open on every save: the key is first written by the level selection, so a
  // level 1 reached any other way on a fresh save would otherwise never open level 2.
  const int unlocked = std::max(prefs.getInt(kUnlockedLevels), 1);
  log.line("playerprefs is " + std::to_string(unlocked));
  log.line("staticvariable is is " + std::to_string(StaticVariables::LevelCounter));
  if (unlocked > kLevelCount) return;
  if (unlocked == StaticVariables::LevelCounter) {
    log.line("woooooooooohoooo");
    prefs.setInt(kUnlockedLevels, unlocked + 1);
  }
  StaticVariables::LevelCounter = saturatingAdd(StaticVariables::LevelCounter, 1);
}

int saveCompletion(sm::SaveStore& prefs, sm::Log& log, int reward, int stars) {
  sm::SaveStore::Batch completion(prefs);
  const int money = addMoney(prefs, reward);
  if (stars > 0)
    for (int k = 1; k <= kStarsPerLevel; ++k)
      if (auto key = levelStarKey(StaticVariables::LevelCounter, k))
        prefs.setInt(*key, k <= stars ? 1 : 0);
  applyLevelCounterRule(prefs, log);
  return money;
}

int addMoney(sm::SaveStore& prefs, int delta) {
  const int money = saturatingAdd(prefs.getInt(kToatlEarning), delta);
  prefs.setInt(kToatlEarning, money);
  return money;
}
