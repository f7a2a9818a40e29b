// The game state every scene shares for the whole run of the game. Nothing here is saved:
// what must outlive the process lives under the keys of state/PrefKeys.h.
#pragma once

#include <string>
#include <vector>

#include "state/StaticFields.h"

// When a field is put back to its start value besides restoreInitialValues():
//   kRun: never, it spans the whole run (the menu choices, counters across visits);
//   kVisit: by reset(), at the start of each store visit;
//   kCustomer: by resetforcashiermode(), between two customers at the till.
enum StaticSpan : unsigned { kRun = 0, kVisit = 1, kCustomer = 2 };

// Every shared field, once: X(type, name, value at process start, StaticSpan bits). The
// declarations, reset(), resetforcashiermode(), restoreInitialValues() and the field list
// all come from this table.
#define SM_STATIC_VARIABLES(X)                           \
  X(bool, startcount, false, kVisit)                     \
  X(int, LevelCounter, 1, kRun)                          \
  X(int, selectedBus, 0, kRun)                           \
  X(int, selectedCart, 0, kRun)                          \
  X(bool, iscomplete, false, kVisit)                     \
  X(bool, failed, false, kRun)                           \
  X(bool, Mapcamera, false, kVisit)                      \
  X(bool, Timeover, false, kVisit)                       \
  X(bool, openmap, false, kVisit)                        \
  X(bool, Timecount, false, kVisit)                      \
  X(int, numbercounter, 0, kVisit)                       \
  X(int, tempcounter, 0, kVisit)                         \
  X(int, gameplayindicatorscount, 0, kVisit | kCustomer) \
  X(bool, scancompleted, false, kVisit)                  \
  X(int, CustomerCount, 0, kRun)                         \
  X(bool, lerpistrue, false, kVisit | kCustomer)         \
  X(bool, lerpcheckagain, false, kVisit | kCustomer)     \
  X(bool, nowdrag, false, kVisit)                        \
  X(int, Phaseone, 0, kVisit | kCustomer)                \
  X(int, Arraycount, 0, kVisit)                          \
  X(int, Pricecheckcount, 0, kVisit)                     \
  X(int, successscreen, 0, kRun)                         \
  X(float, Totalprice, 0.0f, kVisit)                     \
  X(std::string, price1, std::string(), kVisit)          \
  X(std::string, price2, std::string(), kVisit)          \
  X(std::string, price3, std::string(), kVisit)          \
  X(std::string, price4, std::string(), kVisit)          \
  X(std::string, price5, std::string(), kVisit)          \
  X(bool, cahsiermoving, false, kRun)                    \
  X(int, cahsiercounter, 0, kRun)                        \
  X(int, maxvariablestored, 0, kCustomer)                \
  X(int, pricelist, 0, kRun)                             \
  X(int, cashiermodesuccesscount, 0, kRun)

struct StaticVariables {
#define SM_DECLARE_STATIC(type, name, initial, span) static inline type name = initial;
  SM_STATIC_VARIABLES(SM_DECLARE_STATIC)
#undef SM_DECLARE_STATIC

  // Clears what one store visit leaves behind (the kVisit fields). The menu choices and
  // the counters that span the whole run (successscreen, the cashier queue) survive it.
  static void reset();
  // Between two customers at the till: only the per-customer checkout state (kCustomer).
  static void resetforcashiermode();
};

// Every field above, in declared order.
const std::vector<sm::StaticField>& staticVariableFields();

// Puts every field back to its process-start value; the record is process-wide, so tests
// start from here.
void restoreInitialValues();
