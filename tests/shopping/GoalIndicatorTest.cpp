// The edge pointer: where its badge stands and where it points for a goal out of view, in
// front, beside and behind the camera, and the panels it keeps clear of.
#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/Ui.h"
#include "shopping/GoalIndicator.h"
#include "state/StaticVariables.h"
#include "support/TestWorld.h"

namespace {

using sm::vec2;
using sm::vec3;

const sm::UiRect kView{vec2(0.0f), vec2(1280.0f, 720.0f)};

TEST(EdgePointer, StandsOnTheEdgeTowardTheGoalAndMirrorsAGoalBehind) {
  struct Case {
    const char* what;
    vec3 goal;  // screen x, y; z in front of the camera
    bool off;
    vec2 position, direction;
  };
  const Case cases[] = {
      {"in view", {640, 360, 5}, false, {}, {}},
      {"right, in front", {3000, 360, 5}, true, {1216, 360}, {1, 0}},
      {"above, in front", {640, -900, 5}, true, {640, 64}, {0, -1}},
      // Projected through the eye, a goal behind and to the right lands on the left.
      {"behind, to the right", {-2000, 360, -5}, true, {1216, 360}, {1, 0}},
      {"behind, a little up", {640, 700, -5}, true, {640, 64}, {0, -1}},
      {"straight behind", {640, 360, -5}, true, {640, 656}, {0, 1}},
      {"in the camera's plane, at its centre", {640, 360, 0}, true, {640, 656}, {0, 1}},
      {"in the camera's plane, to the left", {-1e7f, 360, 0}, true, {64, 360}, {-1, 0}},
      {"not a number", {NAN, 0, 5}, true, {640, 656}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EdgePointer e = edgePointer(c.goal, kView, 64.0f);
    EXPECT_EQ(e.offScreen, c.off);
    if (!c.off) continue;
    EXPECT_NEAR(e.position.x, c.position.x, 0.5f);
    EXPECT_NEAR(e.position.y, c.position.y, 0.5f);
    EXPECT_NEAR(glm::dot(e.direction, c.direction), 1.0f, 1e-4f);
  }
  // A corner goal runs into the nearer edge, on the line from the centre.
  EdgePointer corner = edgePointer(vec3(640 + 2000, 360 + 2000, 5), kView, 64.0f);
  EXPECT_NEAR(corner.position.y, 656.0f, 0.5f);
  EXPECT_NEAR(corner.position.x, 640.0f + 296.0f, 0.5f);
}

TEST(EdgePointer, KeepsClearOfSidePanelsAndNamesTheNearestArrow) {
  sm::UiRect list{vec2(1000, 220), vec2(1260, 500)};
  sm::UiRect stick{vec2(80, 420), vec2(300, 640)};
  sm::UiRect lane = clearOfPanels(kView, {list, stick}, 8.0f);
  EXPECT_FLOAT_EQ(lane.max.x, 992.0f);
  EXPECT_FLOAT_EQ(lane.min.x, 308.0f);
  EXPECT_FLOAT_EQ(lane.min.y, 0.0f);

  EXPECT_EQ(arrowGlyph(vec2(1, 0)), "\u2192");
  EXPECT_EQ(arrowGlyph(vec2(0, 1)), "\u2193");  // down the screen
  EXPECT_EQ(arrowGlyph(vec2(-1, -1)), "\u2196");
  EXPECT_EQ(arrowGlyph(vec2(-1, 0.01f)), "\u2190");
  EXPECT_EQ(arrowGlyph(vec2(0.3f, -1)), "\u2191");
}

struct PointerWorld {
  PointerWorld() {
    restoreInitialValues();
    StaticVariables::LevelCounter = 1;
    // As the walking camera looks: from above, tilted down.
    sm::GameObject& camObj = t->createObject("Main Camera");
    camObj.setPosition(vec3(0, 5, 0));
    camObj.setEulerAngles(vec3(45, 0, 0));
    cam = camObj.add<sm::Camera>();
    sm::GameObject& canvasObj = t->createObject("Canvas");
    canvasObj.add<sm::Canvas>();
    stick = &t->createObject("joystick", &canvasObj);
    stick->add<sm::RectTransform>();
    sm::GameObject& root = t->createObject("Goal Pointer", &canvasObj);
    root.add<sm::RectTransform>()->size = vec2(1280, 720);
    badge = &t->createObject("Badge", &root);
    badgeRect = badge->add<sm::RectTransform>();
    badgeRect->size = vec2(72, 72);
    sm::GameObject& glyphObj = t->createObject("Arrow", badge);
    glyphObj.add<sm::RectTransform>();
    glyph = glyphObj.add<sm::Text>();
    goal = &t->createObject("ATM Beacon");
    pointer = root.add<GoalIndicator>();
    pointer->camera = sm::Ref<sm::Camera>(cam);
    pointer->joystick = sm::ObjectRef(stick);
    pointer->badge = sm::ObjectRef(badge);
    pointer->glyph = sm::Ref<sm::Text>(glyph);
    pointer->atmGoal = sm::ObjectRef(goal);
    pointer->goalHeight = 0.0f;
  }
  // The badge's centre in canvas pixels, where it is shown.
  vec2 at() const { return sm::screenRect(*badge).center(); }

  sm::test::TestWorld t;
  sm::Camera* cam;
  sm::GameObject* stick;
  sm::GameObject* badge;
  sm::RectTransform* badgeRect;
  sm::Text* glyph;
  sm::GameObject* goal;
  GoalIndicator* pointer;
};

TEST(GoalIndicator, PointsAtAGoalBesideOrBehindTheCameraAndHidesWhenItIsInView) {
  PointerWorld w;
  w.goal->setPosition(vec3(0, 0, 5));  // ahead on the floor
  w.t.frames(1);
  EXPECT_FALSE(w.badge->activeSelf());

  w.goal->setPosition(vec3(10, 5, 0));  // beside, to the right, in the camera's plane
  w.t.frames(1);
  ASSERT_TRUE(w.badge->activeSelf());
  EXPECT_NEAR(w.at().x, 1280.0f - w.pointer->margin, 1.0f);
  EXPECT_EQ(w.glyph->text, "\u2192");

  w.goal->setPosition(vec3(-3, 0, -10));  // on the floor behind, a little to the left
  w.t.frames(1);
  ASSERT_TRUE(w.badge->activeSelf());
  EXPECT_NEAR(w.at().y, 720.0f - w.pointer->margin, 1.0f);
  EXPECT_LT(w.at().x, 640.0f);
  EXPECT_EQ(w.glyph->text, "\u2193");  // mostly down: the way back

  w.cam->gameObject().setEulerAngles(vec3(45, 180, 0));  // the camera turns round: in view
  w.t.frames(1);
  EXPECT_FALSE(w.badge->activeSelf());
}

TEST(GoalIndicator, RunsInsideTheSafeArea) {
  PointerWorld w;
  // A phone's notch on the right, and its home bar below.
  w.t->setSafeInsets(sm::vec4(0, 0, 120, 40));
  const sm::Canvas& canvas = *sm::canvasOf(*w.badge);
  const vec2 safeMax = sm::windowToCanvas(*w.t, canvas, w.t->screenSize() - vec2(120, 40));
  w.goal->setPosition(vec3(10, 5, 0));  // beside, to the right
  w.t.frames(1);
  ASSERT_TRUE(w.badge->activeSelf());
  EXPECT_NEAR(w.at().x, safeMax.x - w.pointer->margin, 1.0f);
  w.goal->setPosition(vec3(-3, 0, -10));  // behind: the way back, down the screen
  w.t.frames(1);
  ASSERT_TRUE(w.badge->activeSelf());
  EXPECT_NEAR(w.at().y, safeMax.y - w.pointer->margin, 1.0f);
}

TEST(GoalIndicator, ShowsOnlyWhileThePlayerWalksTowardAShownGoal) {
  PointerWorld w;
  w.goal->setPosition(vec3(0, 0, -10));
  w.t.frames(1);
  ASSERT_TRUE(w.badge->activeSelf());

  w.stick->setActive(false);  // a panel is up: no walking, no pointer
  w.t.frames(1);
  EXPECT_FALSE(w.badge->activeSelf());
  w.stick->setActive(true);
  w.cam->setEnabled(false);  // the checkout's views
  w.t.frames(1);
  EXPECT_FALSE(w.badge->activeSelf());
  w.cam->setEnabled(true);
  w.goal->setActive(false);  // the cash is out: the beacon is gone
  w.t.frames(1);
  EXPECT_FALSE(w.badge->activeSelf());

  // From level 2 on the arrow's goal is followed, not the ATM's beacon.
  StaticVariables::LevelCounter = 2;
  w.goal->setActive(true);
  w.t.frames(1);
  EXPECT_FALSE(w.badge->activeSelf());
}

}  // namespace
