// The scanner's green flash as it reads a good: the glow turns green with the beep for a
// moment, then back to its own colour. Added to the glow at its first flash.
#pragma once

#include "platform/Component.h"

class ScanFlash : public sm::Component {
  SM_COMPONENT(ScanFlash)
 public:
  static inline const sm::vec4 kReadColour{0.18f, 0.8f, 0.44f, 0.8f};
  float seconds = 0.4f;

  // Green from now for `seconds`, the glow drawn; again while flashing starts it over.
  void flash();
  bool flashing() const { return left_ > 0.0f; }
  void Update();

 private:
  bool remembered_ = false;
  sm::vec4 ownColour_{1.0f};
  float left_ = 0.0f;
};
