#include "platform/Math.h"

#include <cmath>

namespace sm {

quat eulerToRotation(vec3 degrees) {
  vec3 r = glm::radians(degrees);
  quat qx = glm::angleAxis(r.x, vec3(1, 0, 0));
  quat qy = glm::angleAxis(r.y, vec3(0, 1, 0));
  quat qz = glm::angleAxis(r.z, vec3(0, 0, 1));
  return qy * qx * qz;
}

static float wrapDegrees(float d) {
  float w = std::fmod(d, 360.0f);
  if (w < 0) w += 360.0f;
  if (w >= 360.0f - 1e-4f) w = 0.0f;
  return w;
}

vec3 rotationToEuler(quat q) {
  // Inverse of R = Ry * Rx * Rz; the matrix element m[col][row] in GLM's layout.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = -m[2][1];  // row 1, column 2
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return vec3(wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)),
              wrapDegrees(glm::degrees(z)));
}

quat lookRotation(vec3 direction, vec3 up) {
  float len = glm::length(direction);
  if (len < 1e-6f) return kIdentityRotation;
  vec3 f = direction / len;
  vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) {
    // Looking straight along `up`: any right axis will do, keep it stable.
    r = glm::cross(vec3(0, 0, 1), f);
    if (glm::dot(r, r) < 1e-10f) r = vec3(1, 0, 0);
  }
  r = glm::normalize(r);
  vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace sm
