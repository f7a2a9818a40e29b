#include "cameras/SmoothFollowCS.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/World.h"

SM_REGISTER(SmoothFollowCS) {
  SM_FIELDS(c, target, distance, height, heightDamping, rotationDamping, lookAhead, pullIn,
            eyeHeight, pullOutDamping, wallProbe, settleAtStart, keepWhole, wholeHeight,
            frameMargin);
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

// Walls and shelves: solid colliders that never move. The player with its cart, the
// shoppers walking about and the trigger volumes of the markers do not hide the view.
bool hidesThePlayer(const sm::GameObject& o) {
  for (const sm::GameObject* p = &o; p; p = p->parent()) {
    if (p->tag() == "Player" || p->get<sm::Rigidbody>() || p->get<sm::CharacterController>())
      return false;
  }
  const auto* box = o.get<sm::BoxCollider>();
  const auto* sphere = o.get<sm::SphereCollider>();
  return (box && !box->isTrigger) || (sphere && !sphere->isTrigger);
}

// Degrees below the horizontal at which `from` sees `point`, along the heading.
float angleBelow(sm::vec3 from, sm::vec3 heading, sm::vec3 point) {
  const sm::vec3 d = point - from;
  return glm::degrees(std::atan2(-d.y, glm::dot(d, heading)));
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
  const bool settle = settleAtStart && !settled_;
  settled_ = true;
  const float yaw =
      settle ? wantedYaw
             : lerpAngle(self.eulerAngles().y, wantedYaw, std::min(1.0f, rotationDamping * dt));
  const float currentHeight = pulled_ ? followHeight_ : self.position().y;
  const float h =
      settle ? wantedHeight
             : currentHeight + (wantedHeight - currentHeight) * std::min(1.0f, heightDamping * dt);
  followHeight_ = h;

  const float w = glm::radians(yaw);
  const sm::vec3 heading(std::sin(w), 0.0f, std::cos(w));
  sm::vec3 position = targetPosition - distance * heading;
  position.y = h;
  const sm::vec3 lookAt = targetPosition + lookAhead * heading;

  pulled_ = false;
  if (pullIn) {
    const sm::vec3 eye = targetPosition + sm::vec3(0.0f, eyeHeight, 0.0f);
    const sm::vec3 toCamera = position - eye;
    const float free = glm::length(toCamera);
    if (free > 1e-4f) {
      const sm::vec3 dir = toCamera / free;
      float allowed = 1.0f;
      sm::RaycastHit hit;
      // A little short of the wall, so the near plane does not cut into it.
      if (world().physics().raycast(eye, dir, free, &hit, hidesThePlayer))
        allowed = std::max(0.0f, hit.distance - 0.3f) / free;
      const sm::vec3 across(toCamera.x, 0.0f, toCamera.z);
      const float away = glm::length(across);
      if (wallProbe > 0.0f && away > 1e-4f &&
          world().physics().raycast(targetPosition + sm::vec3(0.0f, wallProbe, 0.0f), across / away,
                                    away, &hit, hidesThePlayer))
        allowed = std::min(allowed, std::max(0.0f, hit.distance - 0.3f) / away);
      if (allowed < reach_)
        reach_ = allowed;
      else
        reach_ += (allowed - reach_) * std::min(1.0f, pullOutDamping * dt);
      if (reach_ > 0.9999f) reach_ = 1.0f;
      if (reach_ < 1.0f) {
        position = eye + toCamera * reach_;
        pulled_ = true;
      }
    }
  }
  self.setPosition(position);
  sm::vec3 look = lookAt - position;
  const auto* camera = self.get<sm::Camera>();
  if (keepWhole > 0.0f && camera) {
    // The camera stands on the heading's line through the player, so the player is centred
    // across the frame; only the tilt needs keeping: the cart's near end above the frame's
    // foot, the head below its top.
    const float half = camera->fieldOfView * 0.5f - frameMargin;
    float tilt = angleBelow(position, heading, lookAt);
    tilt = std::min(
        tilt,
        angleBelow(position, heading, targetPosition + sm::vec3(0.0f, wholeHeight, 0.0f)) + half);
    tilt =
        std::max(tilt, angleBelow(position, heading, targetPosition - keepWhole * heading) - half);
    // Short of straight down, where the world's up no longer says which way the frame turns.
    tilt = glm::radians(std::clamp(tilt, -85.0f, 85.0f));
    look = std::cos(tilt) * heading - std::sin(tilt) * sm::vec3(0.0f, 1.0f, 0.0f);
  }
  self.setRotation(sm::lookRotation(look));
}
