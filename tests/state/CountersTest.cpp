/*
 * Checks that counters stop at the int limits instead of overflowing and that ring steps always
 * land on a defined result.
 */
#include "state/Counters.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Counters, StepsHoldAtTheIntLimitsAndRingsStartOverInRange) {
  struct Case {
    int k, next, previous;
  };
  constexpr int kRing = 30;
  const Case cases[] = {
      {0, 1, kRing - 1}, {5, 6, 4},        {kRing - 1, 0, kRing - 2}, {kRing, 0, -1},
      {-1, 0, -1},       {INT_MIN, 0, -1}, {INT_MAX, 0, -1},
  };
  // In a ring of 30, 29 steps on to 0 and 0 steps back to 29. An index outside 0 to 29 gives 0
  // forwards and -1 backwards.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(nextInRing(c.k, kRing), c.next);
    EXPECT_EQ(previousInRing(c.k, kRing), c.previous);
  }
  // An empty ring has no valid index and gives the same two results.
  EXPECT_EQ(nextInRing(3, 0), 0);
  EXPECT_EQ(previousInRing(0, 0), -1);

  int counter = INT_MAX;
  EXPECT_EQ(countUp(counter), INT_MAX);
  counter = -1;
  EXPECT_EQ(countUp(counter), 0);
  EXPECT_EQ(saturatingAdd(INT_MIN, -2), INT_MIN);
  EXPECT_EQ(saturatingAdd(INT_MAX, 1), INT_MAX);
  EXPECT_EQ(saturatingAdd(-3, 1), -2);
}

}  // namespace
