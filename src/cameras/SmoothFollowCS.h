// A camera behind and above the object tagged "Player": it turns smoothly toward the
// player's heading, eases toward a height above the player, keeps a fixed horizontal
// distance behind and looks at the player's position.
#pragma once

#include "platform/Component.h"

class SmoothFollowCS : public sm::Component {
  SM_COMPONENT(SmoothFollowCS)
 public:
  sm::ObjectRef target;  // looked up anew every frame, so content need not set it
  float distance = 10;
  float height = 5;
  float heightDamping = 2;
  float rotationDamping = 3;

 private:
  void LateUpdate();
};
