#include "shopping/PlayerMovement.h"

#include <cmath>

#include "platform/Physics.h"
#include "platform/Scenery.h"
#include "platform/Steering.h"
#include "platform/World.h"

SM_REGISTER(PlayerMovement) {
  SM_FIELDS(c, speed, turnSpeed, joystick);
}

void PlayerMovement::Update() {
  sm::Joystick* stick = joystick.get();
  // A hidden joystick means a panel holds the player: the keys are held with it.
  sm::vec2 input = stick ? stick->value() : sm::vec2(0.0f);
  sm::vec3 move = sm::stickToGround(world(), input);
  float amount = glm::length(move);
  auto* animator = gameObject().getInChildren<sm::Animator>(true);
  if (animator) animator->SetBool("Walk", amount > 0.05f);
  if (amount < 0.05f) return;

  const float dt = world().deltaTime();
  sm::vec3 delta = move * speed * dt;
  if (auto* controller = gameObject().get<sm::CharacterController>())
    controller->Move(delta);
  else
    gameObject().setPosition(gameObject().position() + delta);

  // Turn toward the walking direction at a bounded rate, the short way round.
  float want = glm::degrees(std::atan2(move.x, move.z));
  float have = gameObject().eulerAngles().y;
  float diff = std::remainder(want - have, 360.0f);
  float stepMax = turnSpeed * dt;
  float turn = std::fabs(diff) <= stepMax ? diff : std::copysign(stepMax, diff);
  gameObject().setEulerAngles(sm::vec3(0.0f, have + turn, 0.0f));
}
