// A shopper that walks its way points in turn, round and round, on the walkable surface.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Navigation.h"

class Patrol : public sm::Component {
  SM_COMPONENT(Patrol)
 public:
  std::vector<sm::ObjectRef> points;

  void Start();
  void Update();

 private:
  void GotoNextPoint();

  int destPoint = 0;
  sm::Ref<sm::NavMeshAgent> agent;
};
