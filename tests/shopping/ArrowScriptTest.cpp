#include <gtest/gtest.h>

#include "platform/Scenery.h"
#include "shopping/ArrowScript.h"
#include "state/StaticVariables.h"
#include "support/TestWorld.h"

namespace {

using sm::vec3;

struct ArrowWorld {
  explicit ArrowWorld(int level, int picked = 0) {
    restoreInitialValues();
    StaticVariables::LevelCounter = level;
    StaticVariables::gameplayindicatorscount = picked;
    cart = &t->createObject("Cart marker");
    cart->setTag("Cart Indicator");
    cart->setPosition(vec3(4, 2, 0));
    shelf = &t->createObject("Shelf marker");
    shelf->setPosition(vec3(0, 3, -6));
    arrowObj = &t->createObject("Ani_Arrow");
    arrowObj->setPosition(vec3(0, 1, 0));
    mesh = t->createObject("mesh", arrowObj).add<sm::MeshRenderer>();
    mesh->setEnabled(false);
    ringObj = &t->createObject("Goal Ring");
    ringObj->setActive(false);
    arrow = arrowObj->add<ArrowScript>();
    arrow->ring = sm::ObjectRef(ringObj);
  }
  // The arrow's forward on the ground, which must point from it to the goal.
  vec3 heading() const {
    vec3 f = arrowObj->forward();
    return glm::normalize(vec3(f.x, 0, f.z));
  }

  sm::test::TestWorld t;
  sm::GameObject* cart;
  sm::GameObject* shelf;
  sm::GameObject* arrowObj;
  sm::MeshRenderer* mesh;
  sm::GameObject* ringObj;
  ArrowScript* arrow;
};

TEST(ArrowScript, FromLevelTwoPointsAtTheCartMarkerThenAtWhateverIsTheGoal) {
  ArrowWorld w(2);
  w.t.frames(1);
  EXPECT_EQ(w.arrow->Lookatobject.get(), w.cart);
  EXPECT_TRUE(w.mesh->enabled());
  EXPECT_TRUE(sm::samePosition(w.arrow->targetpos, vec3(4, 0, 0)));  // height dropped
  EXPECT_NEAR(glm::dot(w.heading(), vec3(1, 0, 0)), 1.0f, 1e-4f);

  w.arrow->Lookatobject = sm::ObjectRef(w.shelf);
  w.t.frames(1);
  EXPECT_TRUE(sm::samePosition(w.arrow->targetpos, vec3(0, 0, -6)));
  EXPECT_NEAR(glm::dot(w.heading(), vec3(0, 0, -1)), 1.0f, 1e-4f);
  w.shelf->setPosition(vec3(-5, 1, 0));  // a goal that moves is followed
  w.t.frames(1);
  EXPECT_NEAR(glm::dot(w.heading(), vec3(-1, 0, 0)), 1.0f, 1e-4f);

  w.t->destroy(w.shelf);  // a goal that goes away leaves the arrow as it was
  w.t.frames(2);
  EXPECT_NEAR(glm::dot(w.heading(), vec3(-1, 0, 0)), 1.0f, 1e-4f);
}

TEST(ArrowScript, KeepsTheRingOnTheFloorRoundAShownGoalOnly) {
  ArrowWorld w(2);
  w.t.frames(1);
  ASSERT_TRUE(w.ringObj->activeSelf());
  EXPECT_NEAR(glm::distance(w.ringObj->position(), vec3(4, 0.03f, 0)), 0.0f, 1e-4f);
  w.arrow->Lookatobject = sm::ObjectRef(w.shelf);
  w.t.frames(1);
  EXPECT_NEAR(glm::distance(w.ringObj->position(), vec3(0, 0.03f, -6)), 0.0f, 1e-4f);
  w.shelf->setActive(false);  // reached, and the next goal not named yet (or the last)
  w.t.frames(1);
  EXPECT_FALSE(w.ringObj->activeSelf());
  EXPECT_FALSE(w.mesh->enabled());  // nothing to point at: no arrow over the checkout
  w.shelf->setActive(true);
  w.t.frames(1);
  EXPECT_TRUE(w.ringObj->activeSelf());
  EXPECT_TRUE(w.mesh->enabled());

  ArrowWorld one(1);  // the ATM visit has no arrow and no ring
  one.arrow->Lookatobject = sm::ObjectRef(one.cart);
  one.t.frames(2);
  EXPECT_FALSE(one.ringObj->activeSelf());
}

TEST(ArrowScript, AtLevelOneOrWithGoodsPickedItNeitherShowsNorTurnsOnItsOwn) {
  ArrowWorld one(1);
  one.arrow->Lookatobject = sm::ObjectRef(one.cart);
  one.t.frames(2);
  EXPECT_FALSE(one.mesh->enabled());
  EXPECT_EQ(one.arrowObj->rotation(), sm::kIdentityRotation);

  ArrowWorld later(3, 2);  // mid-level: the goal is set by whoever moved the arrow on
  later.t.frames(1);
  EXPECT_EQ(later.arrow->Lookatobject.get(), nullptr);
  EXPECT_FALSE(later.mesh->enabled());
}

}  // namespace
