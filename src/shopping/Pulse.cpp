/*
 * Swells the object and fades its meshes on one cosine wave: Update advances the clock, swell maps
 * it to 0..1, and apply writes scale and alpha.
 */
#include "shopping/Pulse.h"

#include <cmath>
#include <vector>

#include "platform/Scenery.h"
#include "platform/World.h"

SM_REGISTER(Pulse) {
  SM_FIELDS(c, amplitude, period, minAlpha, maxAlpha, horizontalOnly);
}

void Pulse::Awake() {
  // Captured before the first apply, which scales from it each time, so the swell never compounds.
  base_ = gameObject().localScale();
  apply();
}

float Pulse::swell() const {
  // A zero, negative or NaN period holds the peak instead of dividing by it.
  if (!(period > 0.0f)) return 1.0f;
  const double turns = time_ / period;
  return 0.5f - 0.5f * static_cast<float>(std::cos(2.0 * M_PI * (turns - std::floor(turns))));
}

void Pulse::Update() {
  time_ += world().deltaTime();
  // Kept within one period, so a guide left shining for hours keeps its precision.
  if (period > 0.0f && time_ > period) time_ = std::fmod(time_, static_cast<double>(period));
  apply();
}

void Pulse::apply() {
  const float s = swell();
  const float k = 1.0f + amplitude * s;
  gameObject().setLocalScale(horizontalOnly ? sm::vec3(base_.x * k, base_.y, base_.z * k)
                                            : base_ * k);
  if (minAlpha != 1.0f || maxAlpha != 1.0f)
    sm::setMeshAlpha(gameObject(), minAlpha + (maxAlpha - minAlpha) * s);
}
