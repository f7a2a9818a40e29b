#include "cameras/OrbitCam.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/World.h"
#include "support/TestWorld.h"

namespace {

using Rig = sm::test::QuietWorld;

float signedAngle(float degrees) {
  return degrees >= 180.0f ? degrees - 360.0f : degrees;
}

// Where the camera belongs for a tilt and yaw, looking at the target from `distance`.
sm::vec3 orbitPoint(sm::vec3 target, float distance, float tilt, float yaw) {
  const float p = glm::radians(tilt), w = glm::radians(yaw);
  return target +
         distance * sm::vec3(-std::sin(w) * std::cos(p), std::sin(p), -std::cos(w) * std::cos(p));
}

void expectNear(sm::vec3 a, sm::vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(OrbitCam, ClampAngleFoldsOnceThenClamps) {
  struct Case {
    float angle, min, max, expected;
  };
  // The last case has its limits the wrong way round: it gives the upper one, not a crash.
  const Case cases[] = {{85, -20, 80, 80},       {350, -20, 80, 80},     {-30, -20, 80, -20},
                        {45, -20, 80, 45},       {-400, -360, 360, -40}, {400, -360, 360, 40},
                        {-360, -360, 360, -360}, {360, -360, 360, 360},  {-800, -360, 360, -360},
                        {30, 50, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_FLOAT_EQ(OrbitCam::ClampAngle(c.angle, c.min, c.max), c.expected);
  }
}

TEST(OrbitCam, WithoutTargetStaysPutEvenWhenDragged) {
  Rig rig;
  sm::GameObject& cam = rig.world.createObject("Cam");
  cam.setPosition({1, 2, 3});
  cam.setEulerAngles({10, 20, 0});
  const sm::quat rotation = cam.rotation();
  cam.add<OrbitCam>();
  rig.world.input().secondaryHeld = true;
  for (int i = 0; i < 5; ++i) {
    rig.world.input().pointerDelta = {30, 15};
    rig.world.step(1.0f / 60);
  }
  expectNear(cam.position(), {1, 2, 3});
  EXPECT_NEAR(std::abs(glm::dot(cam.rotation(), rotation)), 1.0f, 1e-6f);
}

// Left alone, the camera keeps the yaw and tilt it started with and rides along with the
// target at `distance`, looking straight at it.
TEST(OrbitCam, FollowsAMovingTargetAtDistance) {
  Rig rig;
  sm::GameObject& target = rig.world.createObject("Target");
  target.setPosition({2, 0, 5});
  sm::GameObject& cam = rig.world.createObject("Cam");
  cam.setEulerAngles({30, 45, 0});
  auto* orbit = cam.add<OrbitCam>();
  orbit->target = &target;
  orbit->distance = 6;

  const sm::vec3 path[] = {{2, 0, 5}, {3, 0.5f, 7}, {-4, 1, 2}, {-4, 1, 2}};
  for (sm::vec3 p : path) {
    target.setPosition(p);
    rig.world.step(1.0f / 60);
    expectNear(cam.position(), orbitPoint(p, 6, 30, 45));
    expectNear(cam.forward(), glm::normalize(p - cam.position()));
  }
}

// The start tilt is taken as the engine reports it, in [0, 360): 350° is a slight upward
// look and stays one; only tilts really outside [-20, 80] are brought to the limit.
TEST(OrbitCam, StartTiltIsClampedToTheLimitsOnTheFirstFrame) {
  const std::pair<float, float> cases[] = {{85, 80},   {350, -10}, {340, -20},
                                           {330, -20}, {10, 10},   {80, 80}};
  for (auto [start, expected] : cases) {
    SCOPED_TRACE(start);
    Rig rig;
    sm::GameObject& target = rig.world.createObject("Target");
    sm::GameObject& cam = rig.world.createObject("Cam");
    cam.setEulerAngles({start, 0, 0});
    cam.add<OrbitCam>()->target = &target;
    rig.world.step(1.0f / 60);
    EXPECT_NEAR(signedAngle(cam.eulerAngles().x), expected, 1e-3f);
    expectNear(cam.position(), orbitPoint({0, 0, 0}, 5, expected, 0));
  }
}

// A long vertical drag builds up hundreds of degrees a frame; the tilt must stay pinned at
// the limit it is pushed against on every frame, never fold over to the other side.
TEST(OrbitCam, FastTiltDragHoldsAtTheLimit) {
  const std::pair<float, float> cases[] = {{-5, 80}, {5, -20}};  // pointer y, limit
  for (auto [pointerY, limit] : cases) {
    SCOPED_TRACE(pointerY);
    Rig rig;
    sm::GameObject& target = rig.world.createObject("Target");
    sm::GameObject& cam = rig.world.createObject("Cam");
    cam.add<OrbitCam>()->target = &target;
    rig.world.input().secondaryHeld = true;
    for (int i = 0; i < 200; ++i) {
      rig.world.input().pointerDelta = {0, pointerY};
      rig.world.step(1.0f / 60);
      if (i < 10) continue;  // still on its way to the limit
      ASSERT_NEAR(signedAngle(cam.eulerAngles().x), limit, 1e-3f) << "frame " << i;
    }
  }
}

// With smoothTime 2 a 0.5 s frame uses up the whole spin: the drag turns the camera in that
// frame and the next frame, with nothing held, leaves it where it is.
TEST(OrbitCam, HalfSecondFrameStopsTheSpinAtOnce) {
  Rig rig;
  sm::GameObject& target = rig.world.createObject("Target");
  sm::GameObject& cam = rig.world.createObject("Cam");
  cam.setEulerAngles({20, 0, 0});
  cam.add<OrbitCam>()->target = &target;
  rig.world.step(1.0f / 60);
  const sm::vec3 before = cam.position();

  rig.world.input().secondaryHeld = true;
  rig.world.input().pointerDelta = {0.5f, 0.1f};
  rig.world.step(0.5f);
  const sm::vec3 dragged = cam.position();
  EXPECT_GT(glm::length(dragged - before), 0.05f);

  rig.world.input().secondaryHeld = false;
  rig.world.input().pointerDelta = {40, 40};  // ignored without the button
  rig.world.step(0.5f);
  rig.world.step(1.0f / 60);
  expectNear(cam.position(), dragged);
}

// A finger's drag on the view (Input::lookDelta) turns the camera as the right-drag of the
// mouse does, with no button held; both at once add up.
TEST(OrbitCam, AFingersLookDragTurnsAsTheRightDragDoes) {
  auto turned = [](bool button, sm::vec2 mouse, sm::vec2 finger) {
    Rig rig;
    sm::GameObject& target = rig.world.createObject("Target");
    sm::GameObject& cam = rig.world.createObject("Cam");
    cam.setEulerAngles({20, 0, 0});
    cam.add<OrbitCam>()->target = &target;
    rig.world.step(1.0f / 60);
    for (int i = 0; i < 6; ++i) {
      rig.world.input().secondaryHeld = button;
      rig.world.input().pointerDelta = mouse;
      rig.world.input().lookDelta = finger;
      rig.world.step(1.0f / 60);
    }
    return cam.position();
  };
  const sm::vec3 still = turned(false, {0, 0}, {0, 0});
  const sm::vec3 byMouse = turned(true, {3, 1}, {0, 0});
  EXPECT_GT(glm::length(byMouse - still), 0.05f);
  expectNear(turned(false, {0, 0}, {3, 1}), byMouse);
  expectNear(turned(false, {3, 1}, {0, 0}), still);  // the mouse without its button
  expectNear(turned(true, {1.5f, 0.5f}, {1.5f, 0.5f}), byMouse);
}

// The same drag (4 px right over 0.2 s, then a coast) turns the camera by the same amount
// at 30 and at 60 frames a second; at 60 it is the tuned one: 120 × 0.02 degrees a pixel for
// a frame, coasting to 30 frames' worth with smoothTime 2, 288° in all.
TEST(OrbitCam, DragTurnsAlikeAtAnyFrameRate) {
  for (int fps : {30, 60}) {
    SCOPED_TRACE(fps);
    Rig rig;
    sm::GameObject& target = rig.world.createObject("Target");
    sm::GameObject& cam = rig.world.createObject("Cam");
    cam.setEulerAngles({0, 0, 0});
    cam.add<OrbitCam>()->target = &target;
    const float dt = 1.0f / fps;
    const int dragFrames = fps / 5;
    rig.world.input().secondaryHeld = true;
    for (int i = 0; i < dragFrames; ++i) {
      rig.world.input().pointerDelta = {4.0f / dragFrames, 0};
      rig.world.step(dt);
    }
    rig.world.input().secondaryHeld = false;
    for (int i = 0; i < 10 * fps; ++i) rig.world.step(dt);
    EXPECT_NEAR(cam.eulerAngles().y, 288.0f, 0.05f);
  }
}

}  // namespace
