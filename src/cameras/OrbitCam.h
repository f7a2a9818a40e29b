// A camera on a sphere around `target`, looking at it. Holding the secondary pointer button
// and moving the pointer spins it round the target and tilts it within limits; on release
// the spin coasts to a stop.
#pragma once

#include "platform/Component.h"

class OrbitCam : public sm::Component {
  SM_COMPONENT(OrbitCam)
 public:
  sm::ObjectRef target;
  float distance = 5;
  float xSpeed = 120;
  float ySpeed = 120;
  float yMinLimit = -20;
  float yMaxLimit = 80;
  float distanceMin = 0.5f;  // kept for content; the orbit radius is `distance` alone
  float distanceMax = 15;
  float smoothTime = 2;

  // Folds an angle below -360 or above 360 once, then clamps it to [min, max].
  static float ClampAngle(float angle, float min, float max);

 private:
  void Start();
  void LateUpdate();

  float rotationYAxis = 0;  // yaw, degrees
  float rotationXAxis = 0;  // tilt, degrees; positive looks down
  // Degrees per 1/60 s: the pointer adds to them once a frame, and a frame moves the camera
  // by them scaled to its length.
  float velocityX = 0;
  float velocityY = 0;  // positive lowers the tilt
};
