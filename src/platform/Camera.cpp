#include "platform/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/World.h"

namespace sm {

SM_REGISTER(Camera) {
  SM_FIELDS(c, fieldOfView, nearClip, farClip, depth, background, clearColour);
}

namespace {
// A zero-sized window (minimised, or not yet laid out) must not turn every point into NaN.
vec2 usableScreen(const World& world) {
  return glm::max(world.screenSize(), vec2(1.0f));
}

// Half the view's extent at distance 1 in front of the camera, horizontally and vertically.
vec2 halfExtent(const Camera& cam, vec2 screen) {
  float fov = glm::clamp(cam.fieldOfView, 1e-3f, 179.0f);
  float h = std::tan(glm::radians(fov) * 0.5f);
  return vec2(h * screen.x / screen.y, h);
}
}  // namespace

glm::mat4 Camera::view() const {
  const GameObject& o = gameObject();
  glm::mat4 pose = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::projection(float aspect) const {
  float fov = glm::clamp(fieldOfView, 1e-3f, 179.0f);
  float nearZ = std::max(nearClip, 1e-5f);
  float farZ = std::max(farClip, nearZ * 1.001f);
  return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspect, 1e-6f), nearZ, farZ);
}

vec3 Camera::worldToScreen(vec3 world) const {
  vec2 screen = usableScreen(this->world());
  vec3 local = vec3(view() * vec4(world, 1.0f));
  // A point in the camera's own plane has no screen position; keep it finite and on the
  // side it is on.
  float z = local.z;
  float depthForDivide = std::abs(z) < 1e-6f ? std::copysign(1e-6f, z) : z;
  vec2 ndc = vec2(local) / (depthForDivide * halfExtent(*this, screen));
  return vec3((ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, z);
}

vec3 Camera::screenToWorld(vec3 screenPoint) const {
  vec2 screen = usableScreen(world());
  vec2 ndc(screenPoint.x / screen.x * 2.0f - 1.0f, 1.0f - screenPoint.y / screen.y * 2.0f);
  vec2 xy = ndc * halfExtent(*this, screen) * screenPoint.z;
  const GameObject& o = gameObject();
  return o.position() + o.rotation() * vec3(xy, screenPoint.z);
}

void Camera::screenRay(vec2 screenPoint, vec3* origin, vec3* direction) const {
  vec3 nearPoint = screenToWorld(vec3(screenPoint, nearClip));
  vec3 farPoint = screenToWorld(vec3(screenPoint, nearClip + 1.0f));
  if (origin) *origin = nearPoint;
  if (direction) *direction = glm::normalize(farPoint - nearPoint);
}

namespace {
// Shown and enabled cameras in hierarchy order (an object's own in the order they were
// added), from the world's list of cameras rather than a walk of every object.
std::vector<std::pair<std::pair<uint32_t, uint64_t>, Camera*>> liveCameras(const World& world,
                                                                           bool mainOnly) {
  std::vector<std::pair<std::pair<uint32_t, uint64_t>, Camera*>> out;
  for (Component* c : world.componentsOf(Camera::staticInfo())) {
    auto* cam = static_cast<Camera*>(c);
    const GameObject& o = cam->gameObject();
    if (cam->isDestroyed() || !cam->isActiveAndEnabled() || (mainOnly && o.tag() != "MainCamera"))
      continue;
    uint32_t order = world.hierarchyOrder(o);
    if (order != World::kNotInScene) out.push_back({{order, cam->serial()}, cam});
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}
}  // namespace

Camera* mainCamera(const World& world) {
  auto cams = liveCameras(world, true);
  return cams.empty() ? nullptr : cams.front().second;
}

std::vector<Camera*> drawingCameras(const World& world) {
  std::vector<Camera*> out;
  for (auto& [order, cam] : liveCameras(world, false)) out.push_back(cam);
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

void enableCamera(const Ref<Camera>& camera, bool on) {
  if (Camera* c = camera.get()) c->setEnabled(on);
}

}  // namespace sm
