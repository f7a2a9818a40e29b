#include <gtest/gtest.h>

#include <climits>

#include "platform/Camera.h"
#include "shopping/Checkout.h"
#include "state/StaticVariables.h"
#include "support/TestWorld.h"

namespace {

// A good under a turned, scaled cart glides onto a counter place at every frame rate the game
// runs at, and arrives: at a thousand frames a second each step is a few micrometres, where
// float rounding alone could hold it short of the place for ever.
TEST(Checkout, AGlideArrivesAtEveryFrameRate) {
  for (float fps : {15.0f, 60.0f, 144.0f, 1000.0f}) {
    SCOPED_TRACE(fps);
    sm::test::TestWorld t;
    sm::GameObject& cart = t->createObject("Cart");
    cart.setPosition({2.856f, 0.0f, -8.3f});
    cart.setEulerAngles({0.0f, 90.0f, 0.0f});
    cart.setLocalScale(sm::vec3(1.3f));
    sm::GameObject& good = t->createObject("Red Milk", &cart);
    good.setLocalPosition({0.13f, 0.62f, -0.21f});
    const sm::vec3 place{1.7f, 0.97f, -7.82f};
    bool arrived = false;
    for (int frame = 0; frame < int(5 * fps) && !arrived; ++frame) {
      t->step(1.0f / fps);
      arrived = glideTowards(*t, good, place, 30.0f);
    }
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(sm::samePosition(good.position(), place));
  }
}

// The scan count is shared state a script may set anywhere: below the first slot or at the
// int limit a scan bills nothing and writes no slot, and the count holds instead of wrapping.
TEST(Checkout, AScanCountOutOfRangeBillsNothing) {
  struct Case {
    int before, after;
    bool logged;
  };
  for (Case c : {Case{-5, -4, true}, Case{INT_MIN, INT_MIN + 1, true}, Case{-1, 0, true},
                 Case{kBilledScans, kBilledScans + 1, false}, Case{INT_MAX, INT_MAX, false}}) {
    SCOPED_TRACE(c.before);
    restoreInitialValues();
    sm::Log log;
    log.setEcho(false);
    StaticVariables::Totalprice = 3.0f;
    StaticVariables::Pricecheckcount = c.before;
    EXPECT_EQ(billScan("$2.50", log), c.after);
    EXPECT_EQ(StaticVariables::Pricecheckcount, c.after);
    EXPECT_EQ(StaticVariables::Totalprice, 3.0f);
    EXPECT_EQ(log.contains("is out of range; the scan is not billed"), c.logged);
    for (const std::string* slot : {&StaticVariables::price1, &StaticVariables::price5})
      EXPECT_EQ(*slot, "");
  }
  restoreInitialValues();
}

// The till's scanner view, with a good on the pile beyond the scanner's glow: held in its own
// plane the good passes behind the glow wherever the pointer goes; held in the glow's plane it
// lands on it, also when the camera was still gliding into the view at the press. The good
// keeps its place beside the pointer on the screen either way, and a plane behind the camera
// is refused.
TEST(Checkout, AGoodIsDraggedInThePlaneOfWhereItIsToGo) {
  sm::test::TestWorld t;
  sm::GameObject& eye = t->createObject("Till Camera");
  eye.setTag("MainCamera");
  eye.setEulerAngles({31.517f, 90.0f, 0.0f});
  sm::Camera* cam = eye.add<sm::Camera>();
  const sm::vec3 view{0.8f, 1.77f, -7.1f}, gliding{0.5f, 1.95f, -7.3f};
  sm::GameObject& good = t->createObject("Red Milk");
  good.setPosition({2.6f, 0.97f, -6.95f});
  sm::GameObject& glow = t->createObject("Scanning Glow");
  glow.setPosition({1.9f, 1.15f, -7.0f});
  sm::GameObject& behind = t->createObject("Behind");
  behind.setPosition({-0.5f, 1.77f, -7.1f});
  auto pointAt = [&](sm::vec2 p) {
    t->input().pushPointer({sm::PointerEvent::Kind::Move, p});
    t.frames(1);
  };
  const sm::vec2 grip(12.0f, -8.0f);  // pressed beside the good's foot
  struct Case {
    const sm::GameObject* aim;
    bool meetsTheGlow;
  };
  for (sm::vec3 pressedFrom : {view, gliding})
    for (Case c : {Case{nullptr, false}, Case{&glow, true}, Case{&behind, false}}) {
      SCOPED_TRACE(c.aim ? c.aim->name() : "no aim");
      SCOPED_TRACE(pressedFrom == view ? "pressed in the view" : "pressed while gliding in");
      eye.setPosition(pressedFrom);
      pointAt(sm::vec2(cam->worldToScreen(good.position())) + grip);
      const float ownDepth = cam->worldToScreen(good.position()).z;
      ItemGrip held;
      ASSERT_TRUE(held.grab(*t, good, c.aim));
      eye.setPosition(view);
      const sm::vec3 glowOnScreen = cam->worldToScreen(glow.position());
      pointAt(sm::vec2(glowOnScreen) + grip);
      sm::vec3 to;
      ASSERT_TRUE(held.target(*t, &to));
      const sm::vec3 screen = cam->worldToScreen(to);
      EXPECT_NEAR(screen.x, glowOnScreen.x, 0.01f);
      EXPECT_NEAR(screen.y, glowOnScreen.y, 0.01f);
      if (c.meetsTheGlow)
        EXPECT_LT(glm::distance(to, glow.position()), 1e-4f);
      else
        EXPECT_NEAR(screen.z, ownDepth, 1e-4f);
    }
}

// Low on the screen the scanner's plane runs inside the counter: a good dragged there with the
// counter top as its floor stands on the top under the pointer, in sight, instead.
TEST(Checkout, AGoodIsNotDraggedBelowItsFloor) {
  sm::test::TestWorld t;
  sm::GameObject& eye = t->createObject("Till Camera");
  eye.setTag("MainCamera");
  eye.setPosition({0.8f, 1.77f, -7.1f});
  eye.setEulerAngles({31.517f, 90.0f, 0.0f});
  sm::Camera* cam = eye.add<sm::Camera>();
  sm::GameObject& good = t->createObject("Red Milk");
  good.setPosition({2.0f, 0.97f, -7.82f});
  sm::GameObject& glow = t->createObject("Scanning Glow");
  glow.setPosition({1.9f, 1.15f, -7.0f});
  auto pointAt = [&](sm::vec2 p) {
    t->input().pushPointer({sm::PointerEvent::Kind::Move, p});
    t.frames(1);
  };
  const sm::vec2 low = sm::vec2(cam->worldToScreen(good.position())) + sm::vec2(20.0f, 260.0f);
  for (float floor : {ItemGrip::kNoFloor, 0.97f}) {
    SCOPED_TRACE(floor);
    pointAt(sm::vec2(cam->worldToScreen(good.position())));
    ItemGrip held;
    ASSERT_TRUE(held.grab(*t, good, &glow, floor));
    pointAt(low);
    sm::vec3 to;
    ASSERT_TRUE(held.target(*t, &to));
    EXPECT_NEAR(cam->worldToScreen(to).x, low.x, 0.01f);
    EXPECT_NEAR(cam->worldToScreen(to).y, low.y, 0.01f);
    if (floor == ItemGrip::kNoFloor)
      EXPECT_LT(to.y, 0.8f);  // inside the counter
    else
      EXPECT_NEAR(to.y, 0.97f, 1e-4f);
  }
}

}  // namespace
