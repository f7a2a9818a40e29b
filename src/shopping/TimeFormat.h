// The store level's countdown text. Seconds are cut, never rounded up, and hours are not
// split off: 3600 s reads 60:00.
#pragma once

#include <string>

// "mm:ss" from the whole seconds of `seconds`, truncated toward zero; a negative time
// keeps its sign in each part (-1 s reads 00:0-1).
std::string ToHourseMinutesSeconds(float seconds);

// The decimal text of `value`, with a "0" in front when it is 9 or less (so -1 gives 0-1).
std::string ToDualDigit(int value);

// At least two digits, zero-padded after the sign (7 gives 07, -5 gives -05, 125 gives
// 125): the countdown displays' "{n:00}".
std::string twoDigits(long long value);

// The whole part of `value`, truncated toward zero and held inside the int range (NaN
// gives 0), so a content time that is out of range cannot make the cast undefined.
long long wholeSeconds(double value, long long lo, long long hi);
