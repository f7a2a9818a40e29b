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

// Where a particle of a system in the scene (not on a canvas) is: burst up and out of
// `origin` and falling back, tumbling as it goes.
struct WorldParticle {
  vec3 at;
  quat spin;
  float size;  // metres across
};
inline WorldParticle worldParticle(const Particle& p, vec3 origin) {
  vec3 v(p.random.x * 1.6f, 2.6f + p.random.y * 2.2f, (p.random.z * 2 - 1) * 1.6f);
  WorldParticle w;
  w.at = origin + v * p.age + vec3(0, -4.9f, 0) * p.age * p.age;
  w.spin = eulerToRotation(vec3(p.random.w * 360 + p.age * 500, p.random.z * 360 + p.age * 300, 0));
  w.size = 0.14f * (1.0f - 0.5f * p.life);
  return w;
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
