/*
 * Checks the text made from times and small numbers, including negative, infinite and not-a-number
 * input.
 */
#include "shopping/TimeFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Minutes are not wrapped into hours, so 6005 s gives 100 minutes and 5 seconds. The infinite case
// shows INT_MAX / 60 = 35791394 whole minutes.
TEST(TimeFormat, CountdownCutsSecondsAndKeepsHoursInMinutes) {
  const std::pair<float, const char*> cases[] = {
      {59.99f, "00:59"},
      {60.0f, "01:00"},
      {0.0f, "00:00"},
      {0.99f, "00:00"},
      {179.6f, "02:59"},
      {210.0f, "03:30"},
      {3600.0f, "60:00"},
      {6005.0f, "100:05"},
      {-1.0f, "00:0-1"},  // a negative time keeps its sign per part
      {std::numeric_limits<float>::infinity(), "35791394:00"},
      {std::nanf(""), "00:00"},
  };
  for (auto [seconds, text] : cases) EXPECT_EQ(ToHourseMinutesSeconds(seconds), text) << seconds;
}

// Padding depends on the value, not the text's width, so -12 also gets a zero in front.
TEST(TimeFormat, DualDigitPadsEverythingUpToNine) {
  const std::pair<int, const char*> cases[] = {{5, "05"},    {0, "00"},   {9, "09"},    {10, "10"},
                                               {125, "125"}, {-1, "0-1"}, {-12, "0-12"}};
  for (auto [value, text] : cases) EXPECT_EQ(ToDualDigit(value), text) << value;
}

}  // namespace
