// A guide that breathes so the eye finds it: swells about the scale its object started with
// and fades its meshes between two alphas, once every `period` seconds. The goal's ring, the
// ATM's beacon and the checkout's turn highlight use it.
#pragma once

#include "platform/Component.h"

class Pulse : public sm::Component {
  SM_COMPONENT(Pulse)
 public:
  float amplitude = 0.15f;      // share of the scale added at the peak (0 keeps the size)
  float period = 1.0f;          // seconds from one peak to the next
  float minAlpha = 1.0f;        // the meshes' alpha at the trough
  float maxAlpha = 1.0f;        // and at the peak
  bool horizontalOnly = false;  // swell across the floor only, keeping the height

  void Awake();
  void Update();
  // 0 at the trough, 1 at the peak; driven by frame time, so the same at any frame rate.
  float swell() const;

 private:
  void apply();
  sm::vec3 base_{1.0f};
  double time_ = 0;
};
