// Space: x right, y up, z forward (where an unrotated camera looks). Euler angles are in
// degrees and applied z, then x, then y; a yaw w turns forward to (sin w, 0, cos w); a
// positive tilt (x) looks down. GLM's own look-at and Euler helpers assume other axes, so
// every conversion the game needs lives here.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sm {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

inline constexpr quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z

quat eulerToRotation(vec3 degrees);  // z, then x, then y
vec3 rotationToEuler(quat q);        // each angle in [0, 360)
// The rotation whose forward points at `direction` with its up as near `up` as can be;
// identity for a zero direction.
quat lookRotation(vec3 direction, vec3 up = vec3(0, 1, 0));
inline vec3 forwardOf(quat q) {
  return q * vec3(0, 0, 1);
}
inline vec3 rightOf(quat q) {
  return q * vec3(1, 0, 0);
}
inline vec3 upOf(quat q) {
  return q * vec3(0, 1, 0);
}
// Positions are equal when their squared distance is below 1e-10.
inline bool samePosition(vec3 a, vec3 b) {
  vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}
// The point straight below or above `p` on the floor plane y = 0.
inline vec3 onFloor(vec3 p) {
  return vec3(p.x, 0.0f, p.z);
}
// The fraction of the remaining way a glide covers in one frame: clamp(k * dt, 0, 1).
inline float glideFraction(float rate, float dt) {
  return glm::clamp(rate * dt, 0.0f, 1.0f);
}

}  // namespace sm
