#include "cameras/SmoothFollowCS.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "support/StoreLevel.h"
#include "support/TestWorld.h"

namespace {

struct Rig : sm::test::QuietWorld {
  Rig() {
    camera.setPosition({0, 9, -24});
    camera.setEulerAngles({28, 0, 0});
    follow = camera.add<SmoothFollowCS>();
  }
  sm::GameObject& addPlayer(sm::vec3 at, float yaw) {
    sm::GameObject& p = world.createObject("Player");
    p.setTag("Player");
    p.setPosition(at);
    p.setEulerAngles({0, yaw, 0});
    return p;
  }
  sm::GameObject& camera = world.createObject("Main Camera");
  SmoothFollowCS* follow = nullptr;
};

float horizontalDistance(sm::vec3 a, sm::vec3 b) {
  return glm::length(sm::vec2(a.x - b.x, a.z - b.z));
}

void expectLooksAt(const sm::GameObject& cam, sm::vec3 point) {
  const sm::vec3 want = glm::normalize(point - cam.position());
  EXPECT_NEAR(glm::dot(cam.forward(), want), 1.0f, 1e-5f);
  EXPECT_GT(cam.up().y, 0.0f);  // upright, not rolled over
  EXPECT_NEAR(cam.right().y, 0.0f, 1e-5f);
}

TEST(SmoothFollowCS, WaitsForAPlayerThenFollowsFromTheNextFrame) {
  Rig rig;
  sm::GameObject& other = rig.world.createObject("Shopper");
  other.setPosition({3, 0, 3});
  for (int i = 0; i < 10; ++i) rig.world.step(1.0f / 60);
  EXPECT_EQ(rig.camera.position(), sm::vec3(0, 9, -24));
  EXPECT_FALSE(rig.follow->target);

  sm::GameObject& player = rig.addPlayer({2, 0, 4}, 0);
  rig.world.step(1.0f / 60);
  EXPECT_EQ(rig.follow->target.get(), &player);
  EXPECT_NEAR(horizontalDistance(rig.camera.position(), player.position()), 10.0f, 1e-4f);
  EXPECT_LT(rig.camera.position().y, 9.0f);  // easing down toward 5 above the player
  EXPECT_GT(rig.camera.position().y, 5.0f);
  expectLooksAt(rig.camera, player.position());

  // A player that goes away (hidden or removed) leaves the camera where it was.
  player.setActive(false);
  const sm::vec3 held = rig.camera.position();
  rig.world.step(1.0f / 60);
  EXPECT_EQ(rig.camera.position(), held);
  EXPECT_FALSE(rig.follow->target);
}

// With rotationDamping 3 and heightDamping 2, a 0.5 s frame takes the whole way: the camera
// stands at the wanted heading and height at once.
TEST(SmoothFollowCS, HalfSecondFrameCatchesUpInOne) {
  Rig rig;
  sm::GameObject& player = rig.addPlayer({2, 1, 5}, 90);
  rig.world.step(0.5f);
  const sm::vec3 cam = rig.camera.position();
  EXPECT_NEAR(cam.x, 2 - 10, 1e-4f);
  EXPECT_NEAR(cam.y, 1 + 5, 1e-4f);
  EXPECT_NEAR(cam.z, 5, 1e-4f);
  EXPECT_NEAR(rig.camera.eulerAngles().y, 90, 1e-3f);
  expectLooksAt(rig.camera, player.position());
}

// The camera turns toward the player's heading along the shorter arc: a turn to 350° is
// -10°, and 0.1 s at rate 3 covers 30 % of it.
TEST(SmoothFollowCS, TurnsTheShortWayRound) {
  struct Case {
    float from, to, expected;
  };
  const Case cases[] = {{0, 350, 357}, {350, 0, 353}, {10, 200, 319}, {200, 10, 251}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    Rig rig;
    sm::GameObject& player = rig.addPlayer({0, 0, 0}, c.from);
    rig.world.step(0.5f);  // settled behind the player
    player.setEulerAngles({0, c.to, 0});
    rig.world.step(0.1f);
    EXPECT_NEAR(rig.camera.eulerAngles().y, c.expected, 1e-3f);
  }
}

// Whatever the height does (easing down from above, the player on a ramp) and however the
// player turns and the frames vary, the camera stays exactly `distance` away horizontally
// and looks at the player's position.
TEST(SmoothFollowCS, KeepsExactHorizontalDistanceEveryFrame) {
  Rig rig;
  rig.follow->distance = 5;
  rig.follow->height = 3.2f;
  sm::GameObject& player = rig.addPlayer({0, 0, -15}, 0);
  const float frames[] = {1.0f / 60, 1.0f / 30, 0.2f, 0.5f, 0.8f, 1.0f / 60};
  for (int i = 0; i < 120; ++i) {
    const float dt = frames[i % 6];
    const float t = i * 0.1f;
    player.setPosition({6 * std::sin(t), 0.05f * i, -15 + 0.2f * i});
    player.setEulerAngles({0, std::fmod(37.0f * i, 360.0f), 0});
    rig.world.step(dt);
    ASSERT_NEAR(horizontalDistance(rig.camera.position(), player.position()), 5.0f, 1e-4f)
        << "frame " << i;
    expectLooksAt(rig.camera, player.position());
  }
}

// The store's south wall stands 3 m behind the start points, nearer than the camera's
// distance: the camera comes in front of it rather than look over its top from outside. The
// player stands upright in view, feet to head, and the camera stays inside the room.
TEST(SmoothFollowCS, FramesThePlayerInsideTheStoreAtLevelStart) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    sm::test::StoreLevel store(level);
    ASSERT_TRUE(store.started);
    store.seconds(3);
    sm::GameObject* player = store.world().findWithTag("Player");
    sm::Camera* camera = sm::mainCamera(store.world());
    ASSERT_NE(player, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->gameObject().get<SmoothFollowCS>(), nullptr);

    const sm::vec3 at = camera->gameObject().position();
    EXPECT_LT(std::abs(at.x), 12.0f);
    EXPECT_LT(std::abs(at.z), 18.0f);
    const sm::vec2 screen = store.world().screenSize();
    for (float up : {0.0f, 1.84f}) {
      const sm::vec3 p = camera->worldToScreen(player->position() + sm::vec3(0, up, 0));
      EXPECT_GT(p.z, 0.0f) << up;
      EXPECT_GT(p.y, 0.1f * screen.y) << up;
      EXPECT_LT(p.y, 0.9f * screen.y) << up;
    }
  }
}

// A wall between the player and the camera's place: the camera comes in front of it at once,
// keeps its heading, and eases back out once the player walks clear of it. With the wall
// under the line of sight, only the probe above the player's head keeps the camera inside.
TEST(SmoothFollowCS, PulledInFrontOfAWallThatHidesThePlayer) {
  struct Case {
    float wallHeight, wallProbe;
    bool pulled;
  };
  const Case cases[] = {{6, 0, true}, {3, 0, false}, {3, 2.5f, true}, {1, 2.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.wallHeight << " m wall, probe " << c.wallProbe);
    Rig rig;
    rig.follow->rotationDamping = 0;
    rig.follow->distance = 4;
    rig.follow->height = 6;
    rig.follow->wallProbe = c.wallProbe;
    rig.follow->eyeHeight = 0.5f;
    rig.camera.setEulerAngles({45, 0, 0});
    sm::GameObject& wall = rig.world.createObject("Wall");
    wall.setPosition({0, c.wallHeight / 2, -2});
    wall.add<sm::BoxCollider>()->size = {10, c.wallHeight, 0.2f};
    sm::GameObject& player = rig.addPlayer({0, 0, 0}, 0);
    rig.world.step(0.5f);
    const sm::vec3 at = rig.camera.position();
    EXPECT_NEAR(at.x, 0, 1e-4f);
    if (c.pulled) {
      EXPECT_GT(at.z, -1.9f);  // on the player's side of the wall
    } else {
      EXPECT_NEAR(at.z, -4, 1e-4f);
    }
    // Walking away from the wall, the camera goes back to its whole distance.
    player.setPosition({0, 0, 5});
    for (int i = 0; i < 240; ++i) rig.world.step(1.0f / 60);
    EXPECT_NEAR(rig.camera.position().z, 1, 1e-3f);
  }
}

// The store's walking view: it opens behind the player as the level placed it, at its
// height at once, and with no turning of its own holds that heading while the player walks
// (a push is read against a view that stays put), at any frame rate.
TEST(SmoothFollowCS, OpensBehindThePlayerAndHoldsItsHeadingWhileItWalks) {
  for (float dt : {1.0f / 15, 1.0f / 60, 1.0f / 1000}) {
    SCOPED_TRACE(dt);
    Rig rig;
    rig.follow->rotationDamping = 0;
    rig.follow->settleAtStart = true;
    sm::GameObject& player = rig.addPlayer({0, 0, 0}, 120);
    rig.world.step(dt);
    EXPECT_NEAR(rig.camera.eulerAngles().y, 120, 1e-3f);
    EXPECT_NEAR(rig.camera.position().y, 5, 1e-4f);  // at its height at once, not easing down

    player.setEulerAngles({0, 200, 0});
    const int steps = int(2.0f / dt);
    for (int i = 0; i < steps; ++i) {
      player.setPosition(player.position() + sm::vec3(0, 0, 3.5f * dt));
      rig.world.step(dt);
    }
    for (int i = 0, n = int(4.0f / dt); i < n; ++i) rig.world.step(dt);
    EXPECT_NEAR(rig.camera.eulerAngles().y, 120, 1e-3f);
  }
}

// A wall close behind the player pulls the camera in low above it; looking past the player
// as it would further out, the frame loses the near end of the cart behind it. Kept
// whole, the look tips down just enough to hold both, the head still inside.
TEST(SmoothFollowCS, PulledInCloseItStillFramesThePlayerAndTheCartWhole) {
  for (float keep : {0.0f, 1.45f}) {
    SCOPED_TRACE(keep);
    Rig rig;
    auto* lens = rig.camera.add<sm::Camera>();
    lens->fieldOfView = 55;
    rig.follow->rotationDamping = 0;
    rig.follow->distance = 4.5f;
    rig.follow->height = 7;
    rig.follow->lookAhead = 2.5f;
    rig.follow->eyeHeight = 0.5f;
    rig.follow->wallProbe = 3;
    rig.follow->keepWhole = keep;
    rig.camera.setEulerAngles({45, 0, 0});
    sm::GameObject& wall = rig.world.createObject("Wall");
    wall.setPosition({0, 2.5f, -2.6f});
    wall.add<sm::BoxCollider>()->size = {10, 5, 0.2f};
    sm::GameObject& player = rig.addPlayer({0, 0, 0}, 0);
    rig.world.step(0.5f);
    ASSERT_GT(rig.camera.position().z, -2.5f);  // pulled in front of the wall
    const sm::vec2 screen = rig.world.screenSize();
    auto inFrame = [&](sm::vec3 p) {
      const sm::vec3 s = lens->worldToScreen(p);
      return s.z > 0 && s.y > 0 && s.y < screen.y && s.x > 0 && s.x < screen.x;
    };
    const sm::vec3 cartsNearEnd = player.position() + sm::vec3(0, 0, -1.45f);
    EXPECT_EQ(inFrame(cartsNearEnd), keep > 0);
    EXPECT_TRUE(inFrame(player.position()));
    EXPECT_TRUE(inFrame(player.position() + sm::vec3(0, 1.9f, 0)));
    EXPECT_GT(rig.camera.up().y, 0.0f);
  }
}

}  // namespace
