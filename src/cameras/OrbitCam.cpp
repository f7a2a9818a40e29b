#include "cameras/OrbitCam.h"

#include <algorithm>
#include <cmath>

#include "platform/World.h"

SM_REGISTER(OrbitCam) {
  SM_FIELDS(c, target, distance, xSpeed, ySpeed, yMinLimit, yMaxLimit, distanceMin, distanceMax,
            smoothTime);
}

namespace {

// The reference frame length the velocities are tuned for.
constexpr float kFramesPerSecond = 60.0f;

}  // namespace

float OrbitCam::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  // Not std::clamp: content may set min above max, which must not be undefined.
  return std::min(std::max(angle, min), max);
}

void OrbitCam::Start() {
  const sm::vec3 euler = gameObject().eulerAngles();
  rotationYAxis = euler.y;
  // The engine reports a slight upward tilt as 350°; taken as it is, the clamp would pin it
  // to the highest tilt and the camera would jump to looking nearly straight down.
  rotationXAxis = euler.x >= 180.0f ? euler.x - 360.0f : euler.x;
  // A body on the camera needs no freezing: our rigid bodies move but never rotate.
}

void OrbitCam::LateUpdate() {
  sm::GameObject* t = target.get();
  if (!t) return;

  const sm::Input& input = world().input();
  // The mouse turns the view with its right button held; a finger with a drag that began on
  // nothing that answers (Input::lookDelta), so a thumb on the stick or a button never does.
  sm::vec2 drag = input.lookDelta;
  if (input.secondaryHeld) drag += input.pointerDelta;
  velocityX += xSpeed * drag.x * 0.02f;
  velocityY += ySpeed * drag.y * 0.02f;

  // Applying the velocities scaled to the frame's length makes a drag turn the camera by the
  // same amount at any frame rate; at 60 frames a second this is one velocity per frame.
  const float dt = world().deltaTime();
  const float frames = dt * kFramesPerSecond;
  rotationYAxis = std::fmod(rotationYAxis + velocityX * frames, 360.0f);
  if (rotationYAxis < 0.0f) rotationYAxis += 360.0f;  // keeps precision over long spins
  rotationXAxis -= velocityY * frames;
  // The tilt was within its limits before this frame, so a value past ±360 is a fast swipe
  // beyond a limit, not a wrapped angle: folding it would flip the camera to the far side of
  // its range instead of holding it at the limit.
  rotationXAxis = ClampAngle(std::clamp(rotationXAxis, -360.0f, 360.0f), yMinLimit, yMaxLimit);

  const sm::quat rotation = sm::eulerToRotation(sm::vec3(rotationXAxis, rotationYAxis, 0.0f));
  gameObject().setRotation(rotation);
  gameObject().setPosition(t->position() + rotation * sm::vec3(0.0f, 0.0f, -distance));

  const float keep = 1.0f - std::min(1.0f, dt * smoothTime);
  velocityX *= keep;
  velocityY *= keep;
}
