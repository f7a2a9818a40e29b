// The checkout behaviour of the store level. It sits on one carried good at a time: while
// unloading it glides the good onto its counter place, while scanning it lets the pointer
// drag the good over the scanner's glow, shows the scan picture, records the price into the
// bill and glides the good to the final place. Each instance hands itself on to the next
// good when its own is done.
#pragma once

#include <string>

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

  // The sum of the first `count` price texts, read as single-precision numbers in scan
  // order; a text that is not a number counts as 0 (and is logged when `log` is given).
  static float sumPrices(int count, sm::Log* log = nullptr);
  // "Yellow Lemon(Clone)" -> "Yellow Lemon Scan Image".
  static std::string scanPictureName(const std::string& itemName);

 private:
  sm::vec3 pointerWorldPoint() const;
  void unloadStep();
  void finalStep();

  sm::vec3 mOffset{0.0f};
  float mZCoord = 0.0f;
  sm::vec3 temppos{0.0f};
  bool endStarted_ = false;
};
