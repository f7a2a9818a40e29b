/*
 * Steps counters and ring positions without signed overflow, whatever values come in.
 */
#include "state/Counters.h"

#include <cstdint>
#include <limits>

int saturatingAdd(int a, int b) {
  // Summed in 64 bits, where two ints always fit.
  const int64_t sum = int64_t{a} + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

int countUp(int& counter) {
  counter = saturatingAdd(counter, 1);
  return counter;
}

int nextInRing(int k, int length) {
  // Comparing with length - 1 avoids overflow in k + 1. In a ring of 3, 1 gives 2 and 2 gives 0.
  if (length <= 0 || k < 0 || k >= length - 1) return 0;
  return k + 1;
}

int previousInRing(int k, int length) {
  if (length <= 0 || k < 0 || k >= length) return -1;
  return k == 0 ? length - 1 : k - 1;
}
