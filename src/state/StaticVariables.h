// The game state every scene shares for the whole run of the game. Nothing here is saved:
// what must outlive the process lives under the keys of state/PrefKeys.h.
#pragma once

#include <string>
#include <vector>

#include "state/StaticFields.h"

struct StaticVariables {
  static inline bool startcount = false;
  static inline int LevelCounter = 1;
  static inline int selectedBus = 0;
  static inline int selectedCart = 0;
  static inline bool iscomplete = false;
  static inline bool failed = false;
  static inline bool Mapcamera = false;
  static inline bool Timeover = false;
  static inline bool openmap = false;
  static inline bool Timecount = false;
  static inline int numbercounter = 0;
  static inline int tempcounter = 0;
  static inline int gameplayindicatorscount = 0;
  static inline bool scancompleted = false;
  static inline int CustomerCount = 0;
  static inline bool lerpistrue = false;
  static inline bool lerpcheckagain = false;
  static inline bool nowdrag = false;
  static inline int Phaseone = 0;
  static inline int Arraycount = 0;
  static inline int Pricecheckcount = 0;
  static inline int successscreen = 0;
  static inline float Totalprice = 0.0f;
  static inline std::string price1;
  static inline std::string price2;
  static inline std::string price3;
  static inline std::string price4;
  static inline std::string price5;
  static inline bool cahsiermoving = false;
  static inline int cahsiercounter = 0;
  static inline int maxvariablestored = 0;
  static inline int pricelist = 0;
  static inline int cashiermodesuccesscount = 0;

  // Clears what one store visit leaves behind. The menu choices and the counters that
  // span the whole run (successscreen, the cashier queue) must survive it.
  static void reset();
  // Between two customers at the till: only the per-customer checkout state.
  static void resetforcashiermode();
};

// Every field above, in declared order.
const std::vector<sm::StaticField>& staticVariableFields();

// Puts every field back to its process-start value; the record is process-wide, so tests
// start from here.
void restoreInitialValues();
