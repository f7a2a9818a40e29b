#include "shopping/PlayerMovement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Camera.h"
#include "platform/World.h"
#include "support/StoreLevel.h"

namespace {

// Pushing one way must walk one way: with the camera swinging behind the character and the
// push read relative to it, a held "right" became an ever-turning circle.
TEST(PlayerMovement, HeldPushWalksAStraightLineWhereItPointsOnScreen) {
  struct Case {
    sm::vec2 stick;
    float fps;
  };
  const Case cases[] = {{{1, 0}, 30},  {{1, 0}, 60},  {{1, 0}, 144},
                        {{-1, 0}, 60}, {{0, -1}, 60}, {{0, -1}, 144}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "stick " << c.stick.x << "," << c.stick.y << " at " << c.fps << " fps");
    sm::test::StoreLevel store(2);
    ASSERT_TRUE(store.started);
    store.seconds(0.5);
    ASSERT_TRUE(store.press("OkObjectiveButton"));
    store.seconds(0.5);
    sm::World& world = store.world();
    sm::GameObject* player = world.findWithTag("Player");
    ASSERT_NE(player, nullptr);
    // Move the player clear of the walls and shelves, so only the steering bends its path.
    player->setPosition(sm::vec3(0, player->position().y, -12));
    store.seconds(0.5);

    const sm::vec3 start = player->position();
    float worst = 0;
    std::vector<sm::vec3> path;
    world.input().stick = c.stick;
    for (int i = 0, n = int(c.fps * 1.5f); i < n; ++i) {
      world.step(1.0f / c.fps);
      world.input().stick = c.stick;
      sm::Camera* cam = sm::mainCamera(world);
      ASSERT_NE(cam, nullptr);
      // Where the push points on screen, as a direction on the ground from the player.
      const sm::vec3 p = player->position();
      path.push_back(p);
      const sm::vec3 s0 = cam->worldToScreen(start);
      const sm::vec3 s1 = cam->worldToScreen(p);
      const sm::vec2 onScreen(s1.x - s0.x, s0.y - s1.y);  // screen y grows downward
      if (glm::length(onScreen) > 20.0f) {
        const float cosine = glm::dot(glm::normalize(onScreen), c.stick);
        worst = std::max(worst, std::acos(std::clamp(cosine, -1.0f, 1.0f)));
      }
    }
    world.input().stick = sm::vec2(0);
    const sm::vec3 end = player->position();
    EXPECT_GT(glm::length(sm::vec2(end.x - start.x, end.z - start.z)), 4.0f);
    EXPECT_LT(glm::degrees(worst), 20.0f);  // the walk on screen goes the way pushed
    const sm::vec2 chord = glm::normalize(sm::vec2(end.x - start.x, end.z - start.z));
    float bend = 0;
    for (const sm::vec3& q : path) {
      const sm::vec2 d(q.x - start.x, q.z - start.z);
      bend = std::max(bend, std::abs(d.x * chord.y - d.y * chord.x));
    }
    EXPECT_LT(bend, 0.1f);  // metres off the straight line in the store
  }
}

}  // namespace
