/*
 * Converts between stick values and ground directions, both ways through one pair of flat axes
 * taken from the main camera. The axes are perpendicular unit vectors, so the way back needs just
 * two dot products.
 */
#include "platform/Steering.h"

#include "platform/Camera.h"
#include "platform/World.h"

namespace sm {

static void groundAxes(const World& world, vec3* right, vec3* forward) {
  *forward = vec3(0, 0, 1);
  *right = vec3(1, 0, 0);
  if (Camera* cam = mainCamera(world)) {
    vec3 f = cam->gameObject().forward();
    f.y = 0;
    // Looking straight down: fall back on the camera's up as "away from the viewer".
    if (glm::dot(f, f) < 1e-6f) {
      f = cam->gameObject().up();
      f.y = 0;
    }
    // With no camera, or no usable flat direction, the world axes set at the top stay in force.
    if (glm::dot(f, f) > 1e-6f) {
      *forward = glm::normalize(f);
      *right = vec3(forward->z, 0, -forward->x);
    }
  }
}

vec3 stickToGround(const World& world, vec2 stick) {
  vec3 right, forward;
  groundAxes(world, &right, &forward);
  // For a camera facing +x, forward is (1, 0, 0) and right is (0, 0, -1), so stick (0, 1) walks
  // along +x.
  return right * stick.x + forward * stick.y;
}

vec2 groundToStick(const World& world, vec3 direction) {
  direction.y = 0;
  if (glm::dot(direction, direction) < 1e-10f) return vec2(0.0f);
  direction = glm::normalize(direction);
  vec3 right, forward;
  groundAxes(world, &right, &forward);
  vec2 s(glm::dot(direction, right), glm::dot(direction, forward));
  float len = glm::length(s);
  return len > 1e-6f ? s / len : vec2(0.0f);
}

}  // namespace sm
