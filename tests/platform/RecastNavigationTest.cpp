#include <gtest/gtest.h>

#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "support/StoreLevel.h"
#include "support/TestWorld.h"

namespace {

using sm::vec3;

sm::GameObject& solidBox(sm::World& w, const char* name, vec3 pos, vec3 scale,
                         const char* tag = nullptr) {
  sm::GameObject& o = w.createObject(name);
  o.setPosition(pos);
  o.setLocalScale(scale);
  o.add<sm::BoxCollider>();
  if (tag) o.setTag(tag);
  return o;
}

float pathLength(vec3 from, const std::vector<vec3>& corners) {
  float len = 0;
  for (vec3 c : corners) {
    len += glm::distance(from, c);
    from = c;
  }
  return len;
}

TEST(RecastNavigation, PathsGoAroundShelvesAndPointsSnapOffThem) {
  sm::test::TestWorld w;
  solidBox(*w, "Floor", {0, -0.5f, 0}, {20, 1, 20}, "Walkable");
  solidBox(*w, "Shelf", {0, 1, 0}, {8, 2, 1});
  std::string error;
  auto nav = sm::makeRecastSurface(*w, &error);
  ASSERT_NE(nav, nullptr) << error;

  std::vector<vec3> corners;
  ASSERT_TRUE(nav->findPath({0, 0, -4}, {0, 0, 4}, &corners));
  EXPECT_LT(glm::distance(corners.back(), vec3(0, 0, 4)), 0.2f);
  EXPECT_GT(pathLength({0, 0, -4}, corners), 9.0f);  // around the 8 m shelf, not through it
  for (vec3 c : corners) EXPECT_FALSE(std::abs(c.x) < 4.0f && std::abs(c.z) < 0.5f);

  vec3 snapped;
  ASSERT_TRUE(nav->nearestPoint({1, 0, 0}, 3.0f, &snapped));
  EXPECT_GE(std::abs(snapped.z), 0.5f + 0.25f);  // out of the shelf and its agent margin
  EXPECT_NEAR(snapped.y, 0.0f, 0.2f);
  EXPECT_FALSE(nav->nearestPoint({40, 0, 40}, 1.0f, &snapped));
  EXPECT_FALSE(nav->findPath({0, 0, -4}, {40, 0, 40}, &corners));
}

TEST(RecastNavigation, ASceneWithoutFloorSaysSoAndFallsBack) {
  sm::test::TestWorld w;
  solidBox(*w, "Crate", {0, 0, 0}, {1, 1, 1});
  std::string error;
  EXPECT_EQ(sm::makeRecastSurface(*w, &error), nullptr);
  EXPECT_NE(error.find("\"Walkable\""), std::string::npos);
  (void)w->navigation();  // falls back, with one line
  EXPECT_TRUE(w.log.contains("using the walkable boxes"));
}

// A mesh is built over a bounded span, as its memory grows with the square of it: a floor
// near the bound is built, one too big or a box far out is refused by name, and the scene
// falls back to its walkable boxes.
TEST(RecastNavigation, ASpanTooBigForMemoryIsRefusedByName) {
  struct Case {
    float floor;           // metres square
    float crateAt;         // a crate this far out along x and z; 0: none
    const char* farthest;  // nullptr: built
  };
  const Case cases[] = {
      {140, 0, nullptr},
      {590, 0, "Floor"},
      {20, 400, "Far Crate"},
      {20, 1e30f, "Far Crate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.floor) + " m, crate at " + std::to_string(c.crateAt));
    sm::test::TestWorld w;
    solidBox(*w, "Floor", {0, -0.5f, 0}, {c.floor, 1, c.floor}, "Walkable");
    solidBox(*w, "Shelf", {0, 1, 0}, {8, 2, 1});
    if (c.crateAt) solidBox(*w, "Far Crate", {c.crateAt, 0.5f, c.crateAt}, {1, 1, 1});
    std::string error;
    auto nav = sm::makeRecastSurface(*w, &error);
    if (!c.farthest) {
      EXPECT_NE(nav, nullptr) << error;
      continue;
    }
    EXPECT_EQ(nav, nullptr);
    EXPECT_NE(error.find("153 m square"), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("\"") + c.farthest + "\" reaches farthest"), std::string::npos)
        << error;
    vec3 p;
    EXPECT_TRUE(w->navigation().nearestPoint({3, 0, 3}, 1.0f, &p));  // the fallback
  }
}

TEST(RecastNavigation, TheStoreIsWalkableFromTheEntranceToTheCheckout) {
  sm::test::StoreLevel s(2);
  s.seconds(0.1);
  std::vector<vec3> corners;
  sm::NavSurface& nav = s.world().navigation();
  vec3 entrance = s.world().findWithTag("Player")->position();
  ASSERT_TRUE(nav.findPath(entrance, {6, 0, -9.5f}, &corners));
  ASSERT_TRUE(nav.findPath(entrance, {8, 0, 12}, &corners));  // the far end of an aisle
  EXPECT_FALSE(s.session.log().contains("using the walkable boxes"));
}

}  // namespace

// A mesh is reused for the same static boxes; a box moved between two builds must still
// give the mesh of where it now stands.
TEST(RecastNavigation, AMovedBoxChangesThePathThroughTheGap) {
  auto pathThroughGap = [](float rightWallX, std::vector<vec3>* corners) {
    sm::test::TestWorld w;
    solidBox(*w, "Floor", {0, -0.5f, 0}, {20, 1, 20}, "Walkable");
    solidBox(*w, "Left wall", {-5.5f, 1, 0}, {9, 2, 1});
    solidBox(*w, "Right wall", {rightWallX, 1, 0}, {9, 2, 1});
    std::string error;
    auto nav = sm::makeRecastSurface(*w, &error);
    EXPECT_NE(nav, nullptr) << error;
    return nav && nav->findPath({0, 0, -4}, {0, 0, 4}, corners);
  };
  std::vector<vec3> open, again, closed;
  ASSERT_TRUE(pathThroughGap(5.5f, &open));  // a 2 m gap at x = 0
  EXPECT_LT(pathLength({0, 0, -4}, open), 8.5f);
  ASSERT_TRUE(pathThroughGap(5.5f, &again));
  EXPECT_EQ(open, again);
  // The right wall moved over the gap: round the wall's end now, or no way at all.
  if (pathThroughGap(4.0f, &closed)) {
    EXPECT_GT(pathLength({0, 0, -4}, closed), 10.0f);
  }
  ASSERT_TRUE(pathThroughGap(5.5f, &again));
  EXPECT_EQ(open, again);
}
