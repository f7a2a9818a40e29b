// A shopper that wanders: every `wanderTimer` seconds it heads for a random walkable point
// within `wanderRadius` of where it stands.
#pragma once

#include "platform/Component.h"
#include "platform/Navigation.h"

class WanderingAI : public sm::Component {
  SM_COMPONENT(WanderingAI)
 public:
  float wanderRadius = 0.0f;  // metres
  float wanderTimer = 0.0f;   // seconds between new goals

  void OnEnable();
  void Update();

  // A point drawn uniformly in the ball of radius `dist` around `origin`, moved to the
  // nearest walkable point within `dist` of it. False when there is none.
  static bool RandomNavSphere(sm::World& world, sm::vec3 origin, float dist, sm::vec3* out);

 private:
  [[maybe_unused]] sm::ObjectRef target;
  sm::Ref<sm::NavMeshAgent> agent;
  float timer = 0.0f;
};
