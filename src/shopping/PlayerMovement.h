// Walks the player by the movement stick (the on-screen joystick, keys or a gamepad),
// relative to the main camera, and turns the character to face where it walks.
#pragma once

#include "platform/Component.h"
#include "platform/Ui.h"

class PlayerMovement : public sm::Component {
  SM_COMPONENT(PlayerMovement)
 public:
  float speed = 3.5f;        // metres a second at full stick
  float turnSpeed = 720.0f;  // degrees a second
  sm::Ref<sm::Joystick> joystick;
  void Update();
};
