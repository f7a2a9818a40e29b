// The world's random numbers: one stream a world, each started from the same seed, so two
// runs from the same start and the same inputs draw the same numbers, in one process or
// many, under any standard library.
#pragma once

#include <cstdint>
#include <random>

namespace sm {

class Random {
 public:
  static constexpr uint32_t kSeed = 20240611u;  // every world's

  explicit Random(uint32_t seed = kSeed) : engine_(seed) {}
  // Uniform in [lo, hi); one draw from the stream.
  float range(float lo, float hi);

 private:
  std::mt19937 engine_;  // the standard fixes its numbers, unlike the library's distributions
};

}  // namespace sm
