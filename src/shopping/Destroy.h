// Removes its own object one second after it starts (a burst, a passing effect).
#pragma once

#include "platform/Component.h"

class Destroy : public sm::Component {
  SM_COMPONENT(Destroy)
 public:
  static constexpr float kDelaySeconds = 1.0f;
  void Start();

 private:
  sm::Routine removeLater();
};
