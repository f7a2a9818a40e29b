// A stand-in for a full-body inverse-kinematics rig: the characters have no skeleton, so the
// puppet keeps one hand anchor per hand target glued to that target (it stays on the cart
// handle however the body walks), tells the animator that the hands are holding something
// (the body's arms then reach forward onto the handle, their model's "hold" pose), and keeps
// the body and gaze points for the backend to lean and turn toward.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Scenery.h"

namespace sm {

class IkPuppet : public Component {
  SM_COMPONENT(IkPuppet)
 public:
  Ref<Animator> animator;
  ObjectRef body;                // where the body leans to
  ObjectRef look;                // what the head looks at
  std::vector<ObjectRef> hands;  // hand targets, left first

  static constexpr const char* kHoldingParameter = "Holding";

  // The hand object that follows hands[i], made on the first frame the target exists; null
  // for an index without a live target.
  GameObject* hand(size_t i) const;
  // Unit direction from the puppet to the look target, or zero without one.
  vec3 gazeDirection() const;

  void LateUpdate();
  void OnDestroy();

 private:
  GameObject* handFor(size_t i);
  std::vector<ObjectRef> handObjects_;
};

}  // namespace sm
