/*
 * Formats times as text, with wholeSeconds making the conversion from floating point to integer
 * well defined for the minute and second parts.
 */
#include "shopping/TimeFormat.h"

#include <cmath>
#include <cstdio>
#include <limits>

long long wholeSeconds(double value, long long lo, long long hi) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t <= static_cast<double>(lo)) return lo;
  // The largest long long rounds up to 2^63 as a double, so equality must be caught here before
  // the cast.
  if (t >= static_cast<double>(hi)) return hi;
  return static_cast<long long>(t);
}

std::string twoDigits(long long value) {
  char buf[32];
  if (value < 0) {
    // Through unsigned, so the lowest value has a magnitude too.
    const unsigned long long magnitude = 0ull - static_cast<unsigned long long>(value);
    std::snprintf(buf, sizeof buf, "-%02llu", magnitude);
  } else {
    std::snprintf(buf, sizeof buf, "%02lld", value);
  }
  return buf;
}

std::string ToDualDigit(int value) {
  std::string text = std::to_string(value);
  return value <= 9 ? "0" + text : text;
}

std::string ToHourseMinutesSeconds(float seconds) {
  constexpr long long lo = std::numeric_limits<int>::min();
  constexpr long long hi = std::numeric_limits<int>::max();
  // The int limits let the cast keep its value. For 125.9 s this gives 125 / 60 = 2, and the
  // remainder below gives 5, so the text is 02:05.
  const int minutes = static_cast<int>(wholeSeconds(seconds, lo, hi)) / 60;
  const int secs = static_cast<int>(wholeSeconds(std::fmod(seconds, 60.0f), lo, hi));
  return ToDualDigit(minutes) + ":" + ToDualDigit(secs);
}
