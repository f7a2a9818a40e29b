#include "cameras/SmoothFollowCS.h"

#include <algorithm>
#include <cmath>

#include "platform/World.h"

SM_REGISTER(SmoothFollowCS) {
  c.field("target", &SmoothFollowCS::target)
      .field("distance", &SmoothFollowCS::distance)
      .field("height", &SmoothFollowCS::height)
      .field("heightDamping", &SmoothFollowCS::heightDamping)
      .field("rotationDamping", &SmoothFollowCS::rotationDamping);
}

namespace {

// Along the shorter arc, so a heading crossing 0°/360° does not send the camera the long
// way round.
float lerpAngle(float from, float to, float t) {
  float d = std::fmod(to - from, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return from + d * t;
}

}  // namespace

void SmoothFollowCS::LateUpdate() {
  // The player may be replaced or shown later (a character change, a scene set-up step).
  sm::GameObject* player = world().findWithTag("Player");
  target = player;
  if (!player) return;

  const sm::vec3 targetPosition = player->position();
  const float wantedYaw = player->eulerAngles().y;
  const float wantedHeight = targetPosition.y + height;

  sm::GameObject& self = gameObject();
  const float dt = world().deltaTime();
  const float yaw =
      lerpAngle(self.eulerAngles().y, wantedYaw, std::min(1.0f, rotationDamping * dt));
  const float currentHeight = self.position().y;
  const float h =
      currentHeight + (wantedHeight - currentHeight) * std::min(1.0f, heightDamping * dt);

  const float w = glm::radians(yaw);
  sm::vec3 position = targetPosition - distance * sm::vec3(std::sin(w), 0.0f, std::cos(w));
  position.y = h;
  self.setPosition(position);
  self.setRotation(sm::lookRotation(targetPosition - position));
}
