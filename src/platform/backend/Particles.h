// The live particles of a playing system, worked out from its clock alone: the same system
// at the same moment always shows the same sprites, with nothing kept between frames.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Scenery.h"

namespace sm {

struct Particle {
  uint32_t index;
  float age;    // seconds since it was emitted
  float life;   // 0 when emitted, 1 when it goes
  vec4 random;  // x in -1..1, y, z, w in 0..1; fixed for the particle
};

inline uint32_t particleHash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

template <class Fn>
void forEachParticle(const ParticleSystem& ps, Fn&& fn) {
  constexpr float kLifetime = 1.2f;
  constexpr uint32_t kMaxAlive = 400;
  if (!ps.isPlaying() || ps.rate <= 0) return;
  float t = ps.elapsed();
  float emitUntil = ps.loop ? t : std::min(t, ps.duration);
  auto last = static_cast<uint32_t>(std::max(0.0f, emitUntil * ps.rate));
  auto first = static_cast<uint32_t>(std::max(0.0f, (t - kLifetime) * ps.rate));
  if (last > first + kMaxAlive) first = last - kMaxAlive;
  auto seed = static_cast<uint32_t>(ps.serial() * 2654435761u);
  for (uint32_t i = first; i < last; ++i) {
    float age = t - i / ps.rate;
    if (age < 0 || age >= kLifetime) continue;
    uint32_t h = particleHash(i ^ seed);
    auto unit = [&](int k) { return float((particleHash(h + k) >> 8) & 0xffff) / 65535.0f; };
    fn(Particle{i, age, age / kLifetime, vec4(unit(0) * 2 - 1, unit(1), unit(2), unit(3))});
  }
}

}  // namespace sm
