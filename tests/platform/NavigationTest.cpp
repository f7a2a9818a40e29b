/*
 * Tests path finding and walking on a small floor with one shelf, built from box colliders in a
 * real World. The surface tests ask for paths and nearest points directly; the agent test steps
 * the world at 60 steps a second and watches position, speed and facing. Expected values follow
 * from the geometry: the shelf's half sizes, a clearance of 0.3 m and the agent's speed.
 */
#include "platform/Navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Physics.h"
#include "platform/World.h"

namespace sm {
namespace {

// A 20 x 20 m floor (top at y = 0) with a 4 m long, 1 m deep shelf across the middle.
class NavigationTest : public ::testing::Test {
 protected:
  NavigationTest() {
    log.setEcho(false);
    GameObject& floor = box("Floor", vec3(0, -0.5f, 0), vec3(20, 1, 20));
    // The tag sets the floor apart from the shelf, which has none and is expected to block the
    // way.
    floor.setTag("Walkable");
    shelf = &box("Shelf", vec3(0, 1, 0), vec3(4, 2, 1));  // x -2..2, z -0.5..0.5
  }

  GameObject& box(const char* name, vec3 position, vec3 size) {
    GameObject& o = world.createObject(name);
    o.setPosition(position);
    o.add<BoxCollider>()->size = size;
    return o;
  }

  // How far a ground point is inside the shelf's footprint (> 0 inside).
  float intoShelf(vec3 p) const { return std::min(2.0f - std::abs(p.x), 0.5f - std::abs(p.z)); }

  // The order of these members matters: the world is given the addresses of the save store and the
  // log, so they are built before it and destroyed after it.
  Log log;
  std::unique_ptr<SaveStore> save = SaveStore::openInMemory();
  World world{{"", save.get(), &log}};
  GameObject* shelf = nullptr;
};

// Sums the straight pieces between corners; an empty list or a single corner gives 0.
float pathLength(const std::vector<vec3>& corners) {
  float d = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) d += glm::distance(corners[i - 1], corners[i]);
  return d;
}

TEST_F(NavigationTest, PathGoesAroundTheShelfAndIsPulledStraight) {
  auto surface = makeWalkableBoxSurface(world);
  std::vector<vec3> corners;
  // The points lie on opposite sides of the shelf and the line between them crosses it, so a
  // direct path is no valid answer.
  ASSERT_TRUE(surface->findPath(vec3(0.3f, 0, -3), vec3(-0.2f, 0, 3), &corners));
  ASSERT_GE(corners.size(), 3u);
  EXPECT_LE(corners.size(), 4u) << "string pulling leaves one or two corners at the shelf end";
  EXPECT_NEAR(glm::distance(corners.front(), vec3(0.3f, 0, -3)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(corners.back(), vec3(-0.2f, 0, 3)), 0.0f, 1e-3f);
  for (size_t i = 1; i < corners.size(); ++i)
    for (float t = 0; t <= 1.0f; t += 0.01f) {
      vec3 p = glm::mix(corners[i - 1], corners[i], t);
      // Negative means outside: at (2.3, 0, 0) the result is min(-0.3, 0.5) = -0.3. Sampling along
      // the segments catches one that cuts a corner although both its ends are clear.
      EXPECT_LT(intoShelf(p), -0.1f) << "segment " << i << " at " << t;
      EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    }
  // Round either end at the 0.3 m clearance: about 7.7 m; a grid staircase is longer.
  EXPECT_LT(pathLength(corners), 8.0f);
}

TEST_F(NavigationTest, NearestPointSnapsOutOfShelvesOntoTheFreeFloor) {
  auto surface = makeWalkableBoxSurface(world);
  vec3 p;
  // The point is inside the shelf, 0.3 m from its front face and 1 m from its end, so the shortest
  // way out is along z and x stays 1.
  ASSERT_TRUE(surface->nearestPoint(vec3(1.0f, 0.0f, 0.2f), 2.0f, &p));
  EXPECT_NEAR(p.x, 1.0f, 1e-3f);
  // With the 0.3 m clearance the edge of free floor is z = 0.8; a tolerance of 0.25 either way
  // allows 0.55 to 1.05.
  EXPECT_GE(p.z, 0.5f + 0.3f - 0.25f) << "outside the footprint and most of the clearance";
  EXPECT_LE(p.z, 0.5f + 0.3f + 0.25f) << "but no further than a cell beyond it";
  EXPECT_NEAR(p.y, 0.0f, 1e-5f);

  ASSERT_TRUE(surface->nearestPoint(vec3(5, 1.5f, 5), 2.0f, &p));
  EXPECT_NEAR(glm::distance(p, vec3(5, 0, 5)), 0.0f, 1e-3f) << "free floor: straight down";
  // The floor ends at x = 10, far beyond the 5 m search distance.
  EXPECT_FALSE(surface->nearestPoint(vec3(30, 0, 0), 5.0f, &p)) << "20 m off the floor";

  shelf->setActive(false);
  // Called after the change and before the next query. The same point is now on free floor and
  // comes back unmoved.
  surface->invalidate();
  ASSERT_TRUE(surface->nearestPoint(vec3(1.0f, 0.0f, 0.2f), 2.0f, &p));
  EXPECT_NEAR(glm::distance(p, vec3(1.0f, 0.0f, 0.2f)), 0.0f, 1e-3f);
}

TEST_F(NavigationTest, AgentWalksItsPathAndFacesWhereItGoes) {
  GameObject& shopper = world.createObject("Shopper");
  shopper.setPosition(vec3(0, 0, -3));
  auto* agent = shopper.add<NavMeshAgent>();
  agent->speed = 2.0f;
  world.step(1.0f / 60);  // Start

  agent->SetDestination(vec3(0, 0, 3));
  // SetDestination just files the request; the path is found during the next step.
  EXPECT_TRUE(agent->pathPending());
  world.step(1.0f / 60);
  EXPECT_FALSE(agent->pathPending());
  ASSERT_TRUE(agent->hasPath());
  float before = agent->remainingDistance();
  // The straight line is 6 m, so a larger value shows that the distance is measured along the
  // corners.
  EXPECT_GT(before, 6.5f);

  float closest = 10.0f;
  // Eight seconds at 2 m/s would cover 16 m, about twice the way round; the loop normally ends
  // when arrival clears the path.
  for (int i = 0; i < 60 * 8 && agent->hasPath(); ++i) {
    world.step(1.0f / 60);
    vec3 p = shopper.position();
    closest = std::min(closest, -intoShelf(p));
    EXPECT_LE(glm::length(agent->velocity()), agent->speed + 1e-3f);
    if (i == 30) {
      EXPECT_LT(agent->remainingDistance(), before);
      vec3 v = agent->velocity();
      float yaw = shopper.eulerAngles().y;
      // Yaw is measured from +z towards +x, hence atan2(x, z). remainder folds the difference into
      // -180..180, so 359 and -1 degrees count as equal.
      EXPECT_NEAR(std::remainder(yaw - glm::degrees(std::atan2(v.x, v.z)), 360.0f), 0.0f, 1.0f);
    }
  }
  EXPECT_NEAR(glm::distance(shopper.position(), vec3(0, 0, 3)), 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.0f);
  EXPECT_GT(closest, 0.1f) << "never brushes the shelf";

  // Stopped agents keep their path but do not move; a stopping distance ends the walk early.
  agent->stoppingDistance = 1.0f;
  agent->SetDestination(vec3(5, 0, 3));
  agent->isStopped = true;
  // Half a second at 2 m/s would have moved it 1 m, so standing still is a real result.
  for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
  EXPECT_NEAR(glm::distance(shopper.position(), vec3(0, 0, 3)), 0.0f, 1e-3f);
  agent->isStopped = false;
  // Three seconds allow 6 m, more than the 4 m it has to go.
  for (int i = 0; i < 180; ++i) world.step(1.0f / 60);
  // The goal is x = 5 and the stopping distance 1, so it halts at x = 4 with 1 m still remaining.
  EXPECT_NEAR(shopper.position().x, 4.0f, 1e-3f);
  EXPECT_NEAR(agent->remainingDistance(), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace sm
