#include "platform/Random.h"

#include <cmath>

namespace sm {

// The arithmetic of libstdc++'s uniform_real_distribution<float> written out, so the numbers
// a desktop run drew with it stay the same, and the browser's library draws them too.
float Random::range(float lo, float hi) {
  float unit = float(engine_()) * 0x1p-32f;
  if (unit >= 1.0f) unit = std::nextafter(1.0f, 0.0f);
  return unit * (hi - lo) + lo;
}

}  // namespace sm
