// The saved-progress steps that more than one screen performs.
#pragma once

#include "platform/Log.h"
#include "platform/SaveStore.h"

// At a store-level completion: unlock the next level when the level just played was the
// highest open one, and move LevelCounter on so the next load plays the next level. Past
// the last level neither changes.
void applyLevelCounterRule(sm::SaveStore& prefs, sm::Log& log);

// What a store-level completion saves, in one transaction (a kill leaves all of it or none,
// so a replay never pays again for a level whose star and unlock were lost): `reward` added
// to the money; with `stars` > 0 the level's star keys, 1 up to `stars` and 0 above; and the
// unlock rule above. Returns the money after.
int saveCompletion(sm::SaveStore& prefs, sm::Log& log, int reward, int stars);

// Adds `delta` dollars to the saved money and returns the new amount. Saturates at the
// int32 limits: an overflow would wrap a rich player's money into a debt.
int addMoney(sm::SaveStore& prefs, int delta);
