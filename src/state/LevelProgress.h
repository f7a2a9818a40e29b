// The saved-progress steps that more than one screen performs.
#pragma once

#include "platform/Log.h"
#include "platform/SaveStore.h"

// At a store-level completion: unlock the next level when the level just played was the
// highest open one, and move LevelCounter on so the next load plays the next level. Past
// the last level neither changes.
void applyLevelCounterRule(sm::SaveStore& prefs, sm::Log& log);

// Adds `delta` dollars to the saved money and returns the new amount. Saturates at the
// int32 limits: an overflow would wrap a rich player's money into a debt.
int addMoney(sm::SaveStore& prefs, int delta);
