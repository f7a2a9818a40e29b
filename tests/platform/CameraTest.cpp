/*
 * Checks the camera's mapping between world and screen against hand-worked points, then its
 * inverse, its matrices and its rays against that same mapping, so an error in the mapping shows
 * up first in the axis and edge tests. The last tests cover how a world picks its main camera and
 * orders those that draw. Screen points are in pixels of a 1280 x 720 view with y growing down,
 * and their z is the distance along the camera's forward.
 */
#include "platform/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/World.h"

namespace sm {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() { log.setEcho(false); }

  // Adds a new object on each call and leaves the earlier ones in place, so the order of calls is
  // also the hierarchy order that the last two tests rely on.
  Camera& cameraAt(vec3 position, vec3 euler, const char* name = "Cam") {
    GameObject& o = world.createObject(name);
    o.setPosition(position);
    o.setEulerAngles(euler);
    return *o.add<Camera>();
  }

  Log log;
  std::unique_ptr<SaveStore> save = SaveStore::openInMemory();
  World world{{"", save.get(), &log}};  // 1280 x 720
};

void expectNear(vec3 got, vec3 want, float tolerance, const char* what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST_F(CameraTest, ScreenAxesFollowTheSpaceConvention) {
  struct Case {
    const char* what;
    vec3 cameraEuler;
    vec3 point;
    // -1, 0, +1: left of / at / right of the centre; above / at / below (y grows down).
    int side, below;
  };
  const float s30 = std::sin(glm::radians(30.0f)), c30 = std::cos(glm::radians(30.0f));
  const Case cases[] = {
      {"straight ahead", vec3(0), vec3(0, 5, 10), 0, 0},
      {"up and right", vec3(0), vec3(2, 7, 10), 1, -1},
      {"down and left", vec3(0), vec3(-2, 3, 10), -1, 1},
      {"a positive tilt looks down", vec3(30, 0, 0), vec3(0, 5 - 10 * s30, 10 * c30), 0, 0},
      {"a yaw of 90 looks along +x", vec3(0, 90, 0), vec3(10, 5, 0), 0, 0},
      {"right of a yaw of 90 is -z", vec3(0, 90, 0), vec3(10, 5, -2), 1, 0},
  };
  for (const Case& c : cases) {
    Camera& cam = cameraAt(vec3(0, 5, 0), c.cameraEuler);
    vec3 s = cam.worldToScreen(c.point);
    // Anything within a hundredth of a pixel counts as the centre, so rounding in the sines does
    // not turn a 0 into a side.
    auto sign = [](float v) { return std::abs(v) < 1e-2f ? 0 : (v > 0 ? 1 : -1); };
    EXPECT_EQ(sign(s.x - 640.0f), c.side) << c.what << " x=" << s.x;
    EXPECT_EQ(sign(s.y - 360.0f), c.below) << c.what << " y=" << s.y;
    EXPECT_NEAR(s.z, 10.0f, 1e-3f) << c.what << ": every point is 10 ahead along the forward";
  }
}

TEST_F(CameraTest, ScreenEdgesMatchTheFieldOfView) {
  Camera& cam = cameraAt(vec3(0), vec3(0));
  // The angle is the vertical one: tan 45 is 1, so half the height is 10, and half the width is 10
  // * 1280 / 720, about 17.8.
  cam.fieldOfView = 90.0f;  // at distance 10 the view spans y in -10..10
  expectNear(cam.worldToScreen(vec3(0, 10, 10)), vec3(640, 0, 10), 1e-2f, "top edge");
  expectNear(cam.worldToScreen(vec3(10 * 1280.0f / 720.0f, -10, 10)), vec3(1280, 720, 10), 1e-2f,
             "bottom right corner");
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreen) {
  Camera& cam = cameraAt(vec3(3, 2, -5), vec3(20, 35, 10));
  cam.gameObject().setLocalScale(vec3(2, 3, 4));  // scale must not leak into the view
  for (vec3 p : {vec3(0), vec3(4, 1, 3), vec3(-6, 0.5f, 8), vec3(3, 2, 20)}) {
    vec3 s = cam.worldToScreen(p);
    // Depth is measured along forward and is not the straight distance to the point; screenToWorld
    // needs it in that form to find the way back.
    EXPECT_NEAR(s.z, glm::dot(p - cam.gameObject().position(), cam.gameObject().forward()), 1e-3f);
    expectNear(cam.screenToWorld(s), p, 1e-3f, "round trip");
  }
}

TEST_F(CameraTest, ProjectionAgreesWithWorldToScreen) {
  Camera& cam = cameraAt(vec3(1, 4, -3), vec3(25, -40, 0));
  glm::mat4 clip = cam.projection(1280.0f / 720.0f) * cam.view();
  for (vec3 p : {vec3(0), vec3(2, 1, 5), vec3(-3, 0, 2)}) {
    vec4 c = clip * vec4(p, 1.0f);
    ASSERT_GT(c.w, 0.0f) << "a point in front must have a positive w";
    vec3 ndc = vec3(c) / c.w;
    vec3 s = cam.worldToScreen(p);
    EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 1280.0f, s.x, 1e-2f);
    // Clip space has y growing up and the screen has it growing down, hence the minus: ndc.y = 1
    // gives pixel row 0.
    EXPECT_NEAR((0.5f - ndc.y * 0.5f) * 720.0f, s.y, 1e-2f);
  }
  // Depth runs from -1 at the near plane to 1 at the far plane.
  glm::mat4 proj = cam.projection(1.0f);
  // The points lie at positive z, so view space looks along +z.
  vec4 n = proj * vec4(0, 0, cam.nearClip, 1), f = proj * vec4(0, 0, cam.farClip, 1);
  EXPECT_NEAR(n.z / n.w, -1.0f, 1e-4f);
  EXPECT_NEAR(f.z / f.w, 1.0f, 1e-4f);
}

TEST_F(CameraTest, ScreenRayStartsAtTheNearPlaneAndPassesThroughThePoint) {
  Camera& cam = cameraAt(vec3(0, 6, -4), vec3(35, 15, 0));
  vec3 origin, dir;
  cam.screenRay(vec2(640, 360), &origin, &dir);
  expectNear(dir, cam.gameObject().forward(), 1e-4f, "centre ray");
  expectNear(origin, cam.gameObject().position() + cam.nearClip * dir, 1e-4f, "origin");

  vec3 target(2, 0, 5);
  vec3 s = cam.worldToScreen(target);
  cam.screenRay(vec2(s), &origin, &dir);
  vec3 toTarget = target - origin;
  // A zero cross product holds for opposite directions too, so the dot product below makes sure
  // the ray runs towards the target.
  expectNear(glm::cross(dir, toTarget), vec3(0), 1e-3f, "ray through the point");
  EXPECT_GT(glm::dot(dir, toTarget), 0.0f);
}

TEST_F(CameraTest, MainCameraIsTheFirstShownEnabledTaggedOne) {
  EXPECT_EQ(mainCamera(world), nullptr);
  cameraAt(vec3(0), vec3(0), "Untagged");
  EXPECT_EQ(mainCamera(world), nullptr) << "an untagged camera is never the main one";

  Camera& disabled = cameraAt(vec3(0), vec3(0), "Disabled");
  disabled.gameObject().setTag("MainCamera");
  disabled.setEnabled(false);
  Camera& hidden = cameraAt(vec3(0), vec3(0), "Hidden");
  hidden.gameObject().setTag("MainCamera");
  hidden.gameObject().setActive(false);
  GameObject& rig = world.createObject("Rig");
  Camera& underHidden = cameraAt(vec3(0), vec3(0), "UnderHidden");
  // Tagged and enabled itself, but under a hidden parent. Moving it below Rig also places it ahead
  // of Good, which counts once Rig is shown.
  underHidden.gameObject().setParent(&rig);
  underHidden.gameObject().setTag("MainCamera");
  rig.setActive(false);
  Camera& good = cameraAt(vec3(0), vec3(0), "Good");
  good.gameObject().setTag("MainCamera");
  Camera& later = cameraAt(vec3(0), vec3(0), "Later");
  later.gameObject().setTag("MainCamera");

  EXPECT_EQ(mainCamera(world), &good);
  rig.setActive(true);
  EXPECT_EQ(mainCamera(world), &underHidden) << "hierarchy order: Rig comes before Good";
}

TEST_F(CameraTest, DrawingCamerasSortByDepthThenHierarchy) {
  Camera& a = cameraAt(vec3(0), vec3(0), "A");
  Camera& b = cameraAt(vec3(0), vec3(0), "B");
  Camera& c = cameraAt(vec3(0), vec3(0), "C");
  Camera& off = cameraAt(vec3(0), vec3(0), "Off");
  a.depth = 2;
  b.depth = -1;
  c.depth = 2;
  off.gameObject().setActive(false);
  // A and C share depth 2, so hierarchy order puts A first; the inactive camera is left out.
  EXPECT_EQ(drawingCameras(world), (std::vector<Camera*>{&b, &a, &c}));
}

}  // namespace
}  // namespace sm
