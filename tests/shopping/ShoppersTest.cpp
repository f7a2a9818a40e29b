/*
 * Checks walkers, a good dropped into a cart, a spinning decoration and a timed removal by
 * stepping simulated time and reading back positions, goals and lifetimes. Each test builds its
 * own world, adds the component under test with its values, and then runs frames. The two walker
 * tests share one floor, since goals have to be found on walkable ground. The cart test also
 * resets the game's static values first, because those outlive a world.
 */
#include <gtest/gtest.h>

#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "shopping/Destroy.h"
#include "shopping/ItemCollision.h"
#include "shopping/MainScript.h"
#include "shopping/Patrol.h"
#include "shopping/Rotate.h"
#include "shopping/WanderingAI.h"
#include "state/StaticVariables.h"
#include "support/TestWorld.h"

namespace {

using sm::GameObject;
using sm::vec3;

// A flat walkable floor, 40 m square, top at y = 0.
GameObject& floor(sm::World& w) {
  GameObject& f = w.createObject("Floor");
  f.setTag("Walkable");
  // The box is 1 m thick and centred at y = -0.5, so its top is at -0.5 + 0.5 = 0. It reaches from
  // -20 to 20 along x and z.
  f.setPosition(vec3(0, -0.5f, 0));
  f.add<sm::BoxCollider>()->size = vec3(40, 1, 40);
  return f;
}

TEST(Patrol, VisitsItsPointsInTurnAndStandsStillWithoutAny) {
  sm::test::TestWorld t;
  floor(*t);
  GameObject& walker = t->createObject("Walker");
  auto* agent = walker.add<sm::NavMeshAgent>();
  agent->speed = 6.0f;
  // Full speed comes after 6 / 100 = 0.06 s, so a leg of 5 to 7 m takes about a second and five
  // goals fit well inside the 20 s cap.
  agent->acceleration = 100.0f;
  auto* patrol = walker.add<Patrol>();
  const vec3 spots[] = {vec3(5, 0, 0), vec3(5, 0, 5), vec3(0, 0, 5)};
  for (const vec3& p : spots) {
    GameObject& point = t->createObject("point");
    point.setPosition(p);
    patrol->points.push_back(sm::ObjectRef(&point));
  }
  std::vector<int> visited;
  for (int frame = 0; frame < 60 * 20 && visited.size() < 5; ++frame) {
    t.frames(1);
    // A goal is held for many frames, so it is recorded only when it differs from the last one
    // recorded. The fourth entry proves the wrap from the last point back to the first.
    for (int i = 0; i < 3; ++i)
      if (sm::samePosition(agent->destination, spots[i]) &&
          (visited.empty() || visited.back() != i))
        visited.push_back(i);
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1}));

  GameObject& idle = t->createObject("Idle");
  // Off the origin, so that heading for a zero goal would show as movement.
  idle.setPosition(vec3(-3, 0, -3));
  idle.add<sm::NavMeshAgent>();
  idle.add<Patrol>();
  t.seconds(1.0);
  EXPECT_TRUE(sm::samePosition(idle.position(), vec3(-3, 0, -3)));
}

TEST(WanderingAI, HeadsForWalkablePointsWithinItsRadiusAtItsInterval) {
  sm::test::TestWorld t;
  floor(*t);
  GameObject& walker = t->createObject("Wanderer");
  auto* agent = walker.add<sm::NavMeshAgent>();
  agent->speed = 0.0f;  // stays put, so every goal is measured from the same point
  walker.setPosition(vec3(2, 0, 2));
  auto* wander = walker.add<WanderingAI>();
  wander->wanderRadius = 3.0f;
  wander->wanderTimer = 1.0f;
  // Enabled again with the values set, as content sets them before the walker shows.
  wander->setEnabled(false);
  wander->setEnabled(true);

  std::vector<vec3> goals;
  std::vector<uint64_t> frames;
  // Far below the floor, so the first goal counts as a change.
  vec3 last(-100.0f);
  for (int i = 0; i < 60 * 20; ++i) {
    t.frames(1);
    if (!sm::samePosition(agent->destination, last)) {
      last = agent->destination;
      goals.push_back(last);
      frames.push_back(t->frameCount());
    }
  }
  // One goal a second for 20 s gives about 20; one fewer leaves room for intervals that end a
  // frame late.
  ASSERT_GE(goals.size(), 19u);
  EXPECT_EQ(frames.front(), 1u);  // the first goal comes on the first frame
  for (size_t i = 0; i < goals.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(goals[i].y, 0.0f, 1e-3f);  // on the floor's top
    EXPECT_LE(glm::length(goals[i] - vec3(2, 0, 2)), 3.0f + 1e-3f);
    if (i > 0) {
      EXPECT_NEAR(double(frames[i] - frames[i - 1]), 60.0, 1.0);
    }
  }

  vec3 p;
  // The floor ends at 20, so a 3 m sphere around 200 holds nothing walkable and the search has to
  // report failure.
  EXPECT_FALSE(WanderingAI::RandomNavSphere(*t, vec3(200, 0, 200), 3.0f, &p));
}

TEST(ItemCollision, AGoodInTheCartJoinsThePlayerAndStopsBeingABodyAtFirstContact) {
  restoreInitialValues();
  sm::test::TestWorld t;
  GameObject& player = t->createObject("Player");
  player.setTag("Player");
  player.setPosition(vec3(0, 0, 0));
  GameObject& holder = t->createObject("Script Holder");
  auto* main = holder.add<MainScript>();
  main->setEnabled(false);
  main->Player = sm::ObjectRef(&player);
  GameObject& cartFloor = t->createObject("Cart floor", &player);
  cartFloor.setLocalPosition(vec3(0, 0.5f, 1));
  // The top of this slab is at 0.5 + 0.05 = 0.55 and the good's underside starts at 1.2 - 0.1 =
  // 1.1, so it falls 0.55 m. That takes well under the 1.5 s run below.
  cartFloor.add<sm::BoxCollider>()->size = vec3(1, 0.1f, 1);

  GameObject& good = t->createObject("Fish(Clone)");
  good.setPosition(vec3(0, 1.2f, 1));
  good.add<sm::BoxCollider>()->size = vec3(0.2f);
  good.add<sm::Rigidbody>();
  auto* item = good.add<ItemCollision>();
  t.frames(1);
  EXPECT_EQ(good.parent(), &player);
  EXPECT_TRUE(sm::samePosition(good.position(), vec3(0, 1.2f, 1)));  // kept where it was

  t.seconds(1.5);
  EXPECT_EQ(good.get<sm::Rigidbody>(), nullptr);
  EXPECT_FALSE(item->enabled());
  vec3 offset = good.position() - player.position();
  player.setPosition(vec3(7, 0, -3));
  t.seconds(0.5);
  EXPECT_TRUE(sm::samePosition(good.position() - player.position(), offset));
  EXPECT_EQ(good.parent(), &player);
}

TEST(Rotate, SpinsAHundredDegreesASecondWhateverTheFrameRate) {
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
    SCOPED_TRACE(dt);
    sm::test::TestWorld t;
    GameObject& deco = t->createObject("Coin");
    deco.setEulerAngles(vec3(20, 10, 0));
    deco.add<Rotate>();
    t.frames(1, dt);  // Start records the angles, then the first frame turns
    t.seconds(0.9, dt);
    // Counted from the frames really run, because 0.9 s is not a whole number of frames at 144 a
    // second (129.6).
    float turned = (t->frameCount()) * dt * 100.0f;
    vec3 e = deco.eulerAngles();
    EXPECT_NEAR(e.x, 20.0f, 1e-2f);
    // The remainder folds the difference into -180 to 180, so angles a full turn apart compare as
    // equal.
    EXPECT_NEAR(std::remainder(e.y - (10.0f + turned), 360.0f), 0.0f, 1e-2f);
  }
}

TEST(Destroy, RemovesItsObjectOneSecondAfterItStarts) {
  sm::test::TestWorld t;
  GameObject& burst = t->createObject("Burst");
  t->createObject("Spark", &burst);
  burst.add<Destroy>();
  // A reference that turns false once the object is gone; a plain pointer would dangle after the
  // removal.
  sm::ObjectRef ref(&burst);
  t.seconds(0.9);
  EXPECT_TRUE(ref);
  t.seconds(0.2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(t->find("Spark"), nullptr);
}

}  // namespace
