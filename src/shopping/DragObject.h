// The checkout behaviour of the store level. It sits on one carried good at a time: while
// unloading it glides the good onto its counter place, while scanning it lets the pointer
// drag the good over the scanner's glow, shows the scan picture, records the price into the
// bill and glides the good to the final place. Each instance hands itself on to the next
// good when its own is done.
#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "shopping/Checkout.h"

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

  // "Yellow Lemon(Clone)" -> "Yellow Lemon Scan Image".
  static std::string scanPictureName(const std::string& itemName);

 private:
  void unloadGlide();
  void finalGlide();
  void handOnTo(int index);

  ItemGrip grip_;  // the press's offset (mOffset) and screen depth (mZCoord)
  sm::vec3 temppos{0.0f};
  bool endStarted_ = false;      // the end of the scanning runs once
  bool reportedTarget_ = false;  // a missing glide target is logged once, not every frame
};
