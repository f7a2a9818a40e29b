// A decoration that spins about the vertical axis at 100 degrees a second.
#pragma once

#include "platform/Component.h"

class Rotate : public sm::Component {
  SM_COMPONENT(Rotate)
 public:
  static constexpr float kDegreesPerSecond = 100.0f;
  void Start();
  void Update();

 private:
  sm::vec3 angle{0.0f};  // degrees, kept here so the spin does not drift through rotations
};
