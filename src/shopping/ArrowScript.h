// The store level's navigation arrow ("Ani_Arrow"): keeps turning toward the player's next
// goal, and keeps a ring round the goal on the floor. Retargeting only needs `Lookatobject`
// to change; the aim is recomputed every frame.
#pragma once

#include "platform/Component.h"

class ArrowScript : public sm::Component {
  SM_COMPONENT(ArrowScript)
 public:
  sm::ObjectRef Lookatobject;  // the current goal
  sm::vec3 targetpos{0.0f};    // the goal's position on the ground plane (height 0)
  // Shown round the goal while the goal is shown, hidden when there is none (a level's
  // step between two goals, level 1).
  sm::ObjectRef ring;

  void Start();
  void Update();

 private:
  void placeRing(const sm::GameObject* goal);
};
