// Cameras. The main camera is the first enabled camera, on a shown object tagged
// "MainCamera"; pointer contacts with 3D objects go through it.
#pragma once

#include "platform/Component.h"

namespace sm {

class Camera : public Component {
  SM_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 500.0f;
  int depth = 0;  // drawing order: lower draws first
  vec4 background{0.55f, 0.7f, 0.85f, 1.0f};
  bool clearColour = true;  // false: draws over the cameras before it

  glm::mat4 view() const;
  glm::mat4 projection(float aspect) const;
  // Pixels from the top left; z is the distance in front of the camera.
  vec3 worldToScreen(vec3 world) const;
  vec3 screenToWorld(vec3 screen) const;  // z: distance in front of the camera
  // The ray through a screen point, from the near plane.
  void screenRay(vec2 screen, vec3* origin, vec3* direction) const;
};

Camera* mainCamera(const World& world);
// All enabled cameras on shown objects, in drawing order (depth, then hierarchy order).
std::vector<Camera*> drawingCameras(const World& world);
// Turns a referenced camera on or off; one that is gone is left alone.
void enableCamera(const Ref<Camera>& camera, bool on);

}  // namespace sm
