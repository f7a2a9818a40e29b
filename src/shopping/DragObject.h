// The checkout behaviour of the store level. It sits on one carried good at a time: while
// unloading it glides the good onto its counter place, while scanning it lets the pointer
// drag the good over the scanner's glow, shows the scan picture, records the price into the
// bill and glides the good to the final place. Each instance hands itself on to the next
// good when its own is done.
#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"

namespace sm {
class Log;
}
class MainScript;
class CharacterCollisions;

class DragObject : public sm::Component {
  SM_COMPONENT(DragObject)
 public:
  sm::Ref<MainScript> _mainScript;
  sm::Ref<CharacterCollisions> _charactercollision;
  float lerptime = 10.0f;
  std::string scanname;
  sm::ObjectRef temp;  // the scan picture found at the last scan

  void Awake();
  void Update();
  void OnMouseDown();
  void OnMouseDrag();
  void OnMouseUp();
  void OnTriggerEnter(sm::GameObject& other);

  // Delayed calls of the scan step.
  void quickfalsedrag();
  void callscansound();
  void falsedrag();

  // A price text as a single-precision number, "." as decimal separator whatever the
  // locale; a text that is not a number counts as 0, and `log` (when given) says so.
  static float readPrice(std::string_view text, sm::Log* log = nullptr);
  // Whether a price text reads as a number ("." as the decimal point, whatever the locale).
  static bool readsAsPrice(std::string_view text);
  // The sum of the first `count` (at most five) price texts, in scan order.
  static float sumPrices(int count);
  // "Yellow Lemon(Clone)" -> "Yellow Lemon Scan Image".
  static std::string scanPictureName(const std::string& itemName);

 private:
  bool pointerWorldPoint(sm::vec3* out) const;
  void unloadGlide();
  void finalGlide();
  void handOnTo(int index);

  sm::vec3 mOffset{0.0f};
  float mZCoord = 0.0f;
  sm::vec3 temppos{0.0f};
  bool endStarted_ = false;      // the end of the scanning runs once
  bool reportedTarget_ = false;  // a missing glide target is logged once, not every frame
};
