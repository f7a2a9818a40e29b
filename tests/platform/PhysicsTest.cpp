#include "platform/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/World.h"

namespace sm {
namespace {

// Counts contact events and remembers whom they were with.
class PhysicsProbe : public Component {
  SM_COMPONENT(PhysicsProbe)
 public:
  int enters = 0, exits = 0, collisions = 0;
  std::vector<std::string> others;

  void OnTriggerEnter(GameObject& other) {
    ++enters;
    others.push_back(other.name());
  }
  void OnTriggerExit(GameObject&) { ++exits; }
  void OnCollisionEnter(GameObject& other) {
    ++collisions;
    others.push_back(other.name());
  }
};

SM_REGISTER(PhysicsProbe) {}

constexpr float kFrame = 0.02f;  // one fixed step a frame

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() { log.setEcho(false); }

  // The position is the centre of the box. There is no Rigidbody, so the box stays where it is
  // put.
  GameObject& box(const char* name, vec3 position, vec3 size, bool trigger = false) {
    GameObject& o = world.createObject(name);
    o.setPosition(position);
    auto* c = o.add<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return o;
  }
  // The top face lies at y = -0.5 + 1/2 = 0, so heights in the tests read as heights above the
  // floor.
  GameObject& floor() { return box("Floor", vec3(0, -0.5f, 0), vec3(40, 1, 40)); }
  // The position is that of the feet: a character standing on the floor has y = 0.
  CharacterController& player(vec3 position) {
    GameObject& o = world.createObject("Player");
    o.setPosition(position);
    return *o.add<CharacterController>();
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.step(kFrame);
  }

  Log log;
  std::unique_ptr<SaveStore> save = SaveStore::openInMemory();
  // Takes raw pointers to the store and the log, so both must be declared above it: members are
  // destroyed in reverse order, and the world goes first.
  World world{{"", save.get(), &log}};
};

TEST_F(PhysicsTest, CharacterWalkingThroughATriggerEntersAndExitsOnce) {
  floor();
  GameObject& zone = box("Zone", vec3(0, 1, 3), vec3(2, 2, 1), true);
  auto* zoneProbe = zone.add<PhysicsProbe>();
  CharacterController& cc = player(vec3(0));
  auto* playerProbe = cc.gameObject().add<PhysicsProbe>();

  for (int i = 0; i < 120; ++i) {  // 6 m in 0.05 m steps, across the 1 m deep zone
    // The overlap lasts at least 1 / 0.05 = 20 steps, so one enter also shows that a lasting
    // contact is not reported anew.
    cc.Move(vec3(0, 0, 0.05f));
    world.step(kFrame);
  }
  EXPECT_NEAR(cc.gameObject().position().z, 6.0f, 1e-3f);
  for (PhysicsProbe* p : {zoneProbe, playerProbe}) {
    EXPECT_EQ(p->enters, 1);
    EXPECT_EQ(p->exits, 1);
  }
  EXPECT_EQ(zoneProbe->others, std::vector<std::string>{"Player"});
  EXPECT_EQ(playerProbe->others, std::vector<std::string>{"Zone"});
}

TEST_F(PhysicsTest, ContactsOnAChildReachTheBodyItBelongsTo) {
  GameObject& zone = box("Zone", vec3(0, 0, 2), vec3(1), true);  // z from 1.5 to 2.5
  auto* zoneProbe = zone.add<PhysicsProbe>();
  GameObject& cart = world.createObject("Cart");
  // Kinematic, so that gravity leaves the cart where the test puts it; there is no floor here.
  cart.add<Rigidbody>()->isKinematic = true;
  auto* cartProbe = cart.add<PhysicsProbe>();
  GameObject& basket = world.createObject("Basket", &cart);
  basket.setLocalPosition(vec3(0, 0, 0.5f));
  basket.add<SphereCollider>()->radius = 0.25f;
  auto* basketProbe = basket.add<PhysicsProbe>();
  // Overlaps the basket, but two colliders of one body are no contact.
  GameObject& handle = world.createObject("Handle", &cart);
  handle.add<BoxCollider>();

  run(1);
  EXPECT_TRUE(cartProbe->others.empty());
  EXPECT_TRUE(basketProbe->others.empty());
  // The basket's centre is now at 0.95 + 0.5 = 1.45 and its front at 1.7, past 1.5; the handle's
  // front is at 1.45.
  cart.setPosition(vec3(0, 0, 0.95f));  // the basket reaches into the zone, the handle not
  run(1);
  EXPECT_EQ(basketProbe->others, std::vector<std::string>{"Zone"});
  EXPECT_EQ(cartProbe->others, std::vector<std::string>{"Zone"});
  // The zone is told of the object that holds the collider, not of the body above it, and just
  // once.
  EXPECT_EQ(zoneProbe->others, std::vector<std::string>{"Basket"});
}

TEST_F(PhysicsTest, HiddenOrDisabledContactsEndSilentlyAndComeBackAsNewEnters) {
  struct Case {
    const char* what;
    bool hideZone;        // else hide the player
    bool sameFrame;       // shown again before the next fixed step
    bool disableInstead;  // turn the zone's collider off instead of hiding
  };
  const Case cases[] = {
      {"zone hidden for a step", true, false, false},
      {"player hidden for a step", false, false, false},
      {"zone hidden and shown within a frame", true, true, false},
      {"zone collider disabled for a step", true, false, true},
  };
  for (const Case& c : cases) {
    GameObject& zone = box("Zone", vec3(0, 1, 0), vec3(3), true);
    auto* zoneProbe = zone.add<PhysicsProbe>();
    CharacterController& cc = player(vec3(0));
    // There is no floor, and a fall would carry the player out of the zone and end the contact by
    // itself.
    cc.useGravity = false;
    auto* playerProbe = cc.gameObject().add<PhysicsProbe>();
    run(1);
    ASSERT_EQ(zoneProbe->enters, 1) << c.what;

    auto set = [&](bool on) {
      if (c.disableInstead)
        zone.get<BoxCollider>()->setEnabled(on);
      else
        (c.hideZone ? zone : cc.gameObject()).setActive(on);
    };
    set(false);
    // Without these steps physics runs no step with the object hidden, yet the contact must still
    // count as broken and begin anew.
    if (!c.sameFrame) run(2);
    set(true);
    run(2);
    for (PhysicsProbe* p : {zoneProbe, playerProbe}) {
      EXPECT_EQ(p->exits, 0) << c.what;
      EXPECT_EQ(p->enters, 2) << c.what;
    }

    // The contact is live again here, so a touching partner is removed. The player is kept until
    // its probe has been read.
    world.destroy(&zone);
    run(1);
    EXPECT_EQ(playerProbe->exits, 0) << c.what << ": removed";
    world.destroy(&cc.gameObject());
    run(1);
  }
}

// Moving colliders meet each other through a sweep along x; whatever order they pass each
// other in, turned alike or not, the pairs touching are exactly those that overlap.
TEST_F(PhysicsTest, MovingCrowdTouchesExactlyThePairsThatOverlap) {
  constexpr int kCount = 14;
  std::vector<GameObject*> crowd;
  for (int i = 0; i < kCount; ++i) {
    GameObject& o = box("Walker", vec3(0), vec3(1), true);
    o.add<Rigidbody>()->isKinematic = true;
    if (i % 4 == 3) o.setEulerAngles(vec3(0, 30, 0));  // turned: the full test
    crowd.push_back(&o);
  }
  auto where = [](int i, int step) {
    // Each at its own pace, in two lanes, so the order along x keeps changing.
    float x = std::sin(float(step) * 0.05f * float(1 + i % 5) + float(i)) * 4.0f;
    return vec3(x, 0.5f, (i % 2) * 0.7f + float(i % 3) * 0.05f);
  };
  int touched = 0;
  for (int step = 0; step < 90; ++step) {
    for (int i = 0; i < kCount; ++i) crowd[i]->setPosition(where(i, step));
    run(1);
    for (int i = 0; i < kCount; ++i)
      for (int j = i + 1; j < kCount; ++j) {
        vec3 d = glm::abs(where(i, step) - where(j, step));
        bool overlap;
        if (i % 4 == 3 || j % 4 == 3) {
          // A turned box holds the circle its sides touch and is held by the one through its
          // corners: closer than the one, they overlap; farther than the other, they cannot.
          float apart = glm::length(vec2(d.x, d.z));
          if (apart > 0.98f && apart < 1.43f) continue;
          overlap = apart <= 0.98f;
        } else {
          if ((d.x > 0.98f && d.x < 1.02f) || (d.z > 0.98f && d.z < 1.02f)) continue;
          overlap = d.x < 1.0f && d.z < 1.0f;
        }
        EXPECT_EQ(world.physics().touching(*crowd[i], *crowd[j]), overlap)
            << "step " << step << ", walkers " << i << " and " << j;
        touched += overlap;
      }
  }
  EXPECT_GT(touched, 300);
}

TEST_F(PhysicsTest, FallingBodiesHitTheFloorOnceAndRestOnIt) {
  struct Case {
    const char* what;
    bool sphere;
    vec3 euler;
    float restHeight;  // of the centre
  };
  // The unit box on its edge rests at half its face diagonal: 0.5 * cos 45 + 0.5 * sin 45 = 0.707.
  // The turn of 30 degrees about the vertical does not change the height.
  const Case cases[] = {
      {"upright box", false, vec3(0), 0.5f},
      {"box on an edge", false, vec3(0, 30, 45), std::sqrt(0.5f)},
      {"sphere", true, vec3(0), 0.5f},
  };
  GameObject& ground = floor();
  // Lives through all the cases and is not reset, so it ends with one collision for each of the
  // three crates.
  auto* floorProbe = ground.add<PhysicsProbe>();
  for (const Case& c : cases) {
    GameObject& o = world.createObject("Crate");
    o.setPosition(vec3(0, 4, 0));
    o.setEulerAngles(c.euler);
    if (c.sphere)
      o.add<SphereCollider>();
    else
      o.add<BoxCollider>();
    auto* body = o.add<Rigidbody>();
    auto* probe = o.add<PhysicsProbe>();

    run(150);  // 3 s: falls 3.5 m in under 1 s, then rests
    EXPECT_EQ(probe->collisions, 1) << c.what;
    EXPECT_EQ(probe->others, std::vector<std::string>{"Floor"}) << c.what;
    EXPECT_NEAR(o.position().y, c.restHeight, 5e-3f) << c.what;
    EXPECT_NEAR(o.position().x, 0.0f, 1e-3f) << c.what;
    EXPECT_NEAR(body->velocity.y, 0.0f, 1e-3f) << c.what;
    world.destroy(&o);
    run(1);
  }
  EXPECT_EQ(floorProbe->collisions, 3);
}

TEST_F(PhysicsTest, CharacterSlidesAlongAWallAndNeverPassesThrough) {
  floor();
  box("Wall", vec3(1.5f, 1.5f, 0), vec3(1, 3, 20));         // face at x = 1
  box("Pane", vec3(-2.025f, 1.5f, 0), vec3(0.05f, 3, 20));  // thin, face at x = -2
  CharacterController& cc = player(vec3(0));
  GameObject& o = cc.gameObject();

  for (int i = 0; i < 50; ++i) {
    cc.Move(vec3(0.1f, 0, 0.1f));
    world.step(kFrame);
  }
  // The part along the wall survives whole; the part into it is gone.
  EXPECT_NEAR(o.position().x, 1.0f - cc.radius, 1e-3f);
  EXPECT_NEAR(o.position().z, 5.0f, 1e-3f);
  EXPECT_NEAR(o.position().y, 0.0f, 1e-3f);
  EXPECT_TRUE(cc.isGrounded());

  // Move returns the way really covered. Ten metres would end far behind the 1 m wall, so checking
  // the end point alone would not do.
  vec3 moved = cc.Move(vec3(10, 0, 0));  // one big step into the thick wall
  EXPECT_NEAR(glm::length(moved), 0.0f, 1e-3f);
  // The pane is 0.05 m thick and the move 20 m long, so the path has to be swept to find it.
  cc.Move(vec3(-20, 0, 0));  // and one across the room into the thin pane
  EXPECT_NEAR(o.position().x, -2.0f + cc.radius, 1e-3f);
  EXPECT_TRUE(cc.isGrounded()) << "a sideways move on the floor stays grounded";
}

TEST_F(PhysicsTest, CharacterStepsUpLedgesNoHigherThanItsStepOffset) {
  struct Case {
    float ledge;
    bool climbs;
  };
  floor();
  // The controller keeps its default step offset, which these heights place between 0.29 and 0.45.
  for (Case c : {Case{0.2f, true}, Case{0.29f, true}, Case{0.45f, false}}) {
    GameObject& ledge = box("Ledge", vec3(0, c.ledge / 2, 3), vec3(4, c.ledge, 2));  // z 2..4
    CharacterController& cc = player(vec3(0));
    run(2);
    for (int i = 0; i < 60; ++i) {
      cc.Move(vec3(0, 0, 0.05f));
      world.step(kFrame);
    }
    vec3 p = cc.gameObject().position();
    if (c.climbs) {
      EXPECT_NEAR(p.y, c.ledge, 1e-3f) << c.ledge;
      EXPECT_NEAR(p.z, 3.0f, 0.02f) << c.ledge;  // gravity rolls it back a little on the edge
      EXPECT_TRUE(cc.isGrounded()) << c.ledge;
    } else {
      EXPECT_NEAR(p.y, 0.0f, 1e-3f) << c.ledge;
      EXPECT_NEAR(p.z, 2.0f - cc.radius, 1e-3f) << c.ledge;
    }
    world.destroy(&ledge);
    world.destroy(&cc.gameObject());
    run(1);
  }
}

TEST_F(PhysicsTest, CharacterFallsOntoTheFloorAndStaysThere) {
  floor();
  CharacterController& cc = player(vec3(0, 6, 0));
  run(10);
  EXPECT_FALSE(cc.isGrounded());
  run(200);  // lands at about 11 m/s
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(cc.gameObject().position().y, 0.0f, 1e-3f);
}

TEST_F(PhysicsTest, RaycastHitsTheNearestShownColliderItStartsOutside) {
  GameObject& nearZone = box("Near", vec3(0, 0, 5), vec3(1), true);  // triggers count
  GameObject& turned = box("Turned", vec3(0, 0, 10), vec3(1));
  turned.setEulerAngles(vec3(0, 45, 0));  // a corner faces the ray
  GameObject& ball = world.createObject("Ball");
  ball.setPosition(vec3(0, 0, 20));
  ball.add<SphereCollider>()->radius = 1.0f;
  // The scale of 2 is on y, but the radius grows to 2 along the ray as well, so the front is at z
  // = 18.
  ball.setLocalScale(vec3(1, 2, 1));  // the largest axis scales the radius

  RaycastHit hit;
  // The direction has length 2, yet the distance comes back in world units: 4.5 is the front of
  // the box at 5.
  ASSERT_TRUE(world.physics().raycast(vec3(0), vec3(0, 0, 2), 100, &hit));
  EXPECT_EQ(hit.object, &nearZone);
  EXPECT_EQ(hit.collider, nearZone.get<BoxCollider>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
  // A ray from inside a collider does not hit it: a camera in a trigger volume still picks.
  ASSERT_TRUE(world.physics().raycast(vec3(0, 0, 5), vec3(0, 0, 1), 100, &hit));
  EXPECT_EQ(hit.object, &turned);

  nearZone.setActive(false);
  ASSERT_TRUE(world.physics().raycast(vec3(0), vec3(0, 0, 1), 100, &hit));
  EXPECT_EQ(hit.object, &turned);
  // The corner lies half a diagonal before the centre: 10 - 0.707 = 9.293.
  EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(0.5f), 1e-4f);

  turned.get<BoxCollider>()->setEnabled(false);
  ASSERT_TRUE(world.physics().raycast(vec3(0), vec3(0, 0, 1), 100, &hit));
  EXPECT_EQ(hit.object, &ball);
  EXPECT_NEAR(hit.distance, 18.0f, 1e-4f);

  EXPECT_FALSE(world.physics().raycast(vec3(0), vec3(0, 0, 1), 17.9f, &hit)) << "too short";
  EXPECT_FALSE(world.physics().raycast(vec3(0, 0, 20), vec3(0, 0, 1), 100, &hit))
      << "from inside the ball";
  EXPECT_FALSE(world.physics().raycast(vec3(0), vec3(0, 1, 0), 100, &hit));
}

// A short ray looks only at the grid's cells along it, a long one at every collider: cut to
// the short one's length, the long one must find the same collider, ties and filter alike.
TEST_F(PhysicsTest, ShortRaysFindWhatALongRayFindsWithinTheirReach) {
  for (int i = 0; i < 120; ++i) {
    float x = float(i % 12) * 1.7f - 10.0f, z = float(i / 12) * 2.3f - 11.0f;
    if (i % 3 == 0) {
      GameObject& ball = world.createObject(i % 2 ? "Ball" : "Skipped");
      ball.setPosition(vec3(x, 0.5f + float(i % 4) * 0.3f, z));
      ball.add<SphereCollider>()->radius = 0.3f + float(i % 5) * 0.1f;
    } else {
      GameObject& b = box(i % 2 ? "Crate" : "Skipped", vec3(x, 0.5f, z),
                          vec3(0.4f + float(i % 7) * 0.2f, 1.0f, 0.5f), i % 11 == 0);
      b.setEulerAngles(vec3(0, float(i * 37 % 90), 0));
    }
  }
  box("Twin", vec3(3, 0.5f, 3), vec3(0.5f));  // two at one place: the first made wins
  box("Twin", vec3(3, 0.5f, 3), vec3(0.5f));
  world.step(kFrame);
  auto notSkipped = +[](const GameObject& o) { return o.name() != "Skipped"; };
  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    float a = float(i) * 0.731f, up = float(i % 9 - 4) * 0.05f;
    vec3 origin(float(i % 17) - 8.0f, 0.6f, float(i % 13) - 6.0f);
    vec3 dir(std::cos(a), up, std::sin(a));
    float reach = 0.5f + float(i % 10);
    for (auto accept : {static_cast<bool (*)(const GameObject&)>(nullptr), notSkipped}) {
      RaycastHit shortHit, longHit;
      bool s = world.physics().raycast(origin, dir, reach, &shortHit, accept);
      bool l = world.physics().raycast(origin, dir, 1000.0f, &longHit, accept);
      bool within = l && longHit.distance <= reach;
      ASSERT_EQ(s, within) << "ray " << i;
      if (!s) continue;
      ++hits;
      EXPECT_EQ(shortHit.collider, longHit.collider) << "ray " << i;
      EXPECT_EQ(shortHit.distance, longHit.distance) << "ray " << i;
    }
  }
  EXPECT_GT(hits, 200);  // the rays do meet the field
}

TEST_F(PhysicsTest, OverlapsSolidIgnoresTriggersAndTheGivenTree) {
  GameObject& shelf = box("Shelf", vec3(0, 1, 0), vec3(2, 2, 1));
  box("Zone", vec3(5, 1, 0), vec3(2), true);
  GameObject& board = world.createObject("Board", &shelf);
  board.setLocalPosition(vec3(0, 0, 1));
  board.add<BoxCollider>()->size = vec3(2, 0.1f, 1);
  Physics& p = world.physics();
  // The shelf ends at x = 1. A ball of 0.25 at 1.2 reaches back to 0.95 and touches; at 1.3 it
  // stops at 1.05.
  EXPECT_TRUE(p.overlapsSolid(vec3(1.2f, 1, 0), 0.25f));
  EXPECT_FALSE(p.overlapsSolid(vec3(1.3f, 1, 0), 0.25f));
  EXPECT_FALSE(p.overlapsSolid(vec3(5, 1, 0), 0.5f)) << "triggers do not count";
  // This ball spans z from 1.0 to 1.4, clear of the shelf, which ends at 0.5, and within the
  // board's 0.5 to 1.5, so the board alone is hit.
  EXPECT_TRUE(p.overlapsSolid(vec3(0, 1, 1.2f), 0.2f));
  EXPECT_FALSE(p.overlapsSolid(vec3(0, 1, 1.2f), 0.2f, &shelf)) << "its child is ignored too";
}

// Moves that would overflow the contact sums: a speed of 1e20 times a frame, NaN, infinity,
// and an end past colliders' reach. Each is refused, the player stays where it was and a
// normal move afterwards still walks.
TEST_F(PhysicsTest, MovesThatCannotEndFiniteAreRefused) {
  floor();
  CharacterController& cc = player(vec3(0));
  run(10);
  const vec3 start = cc.gameObject().position();
  const float nan = std::nanf("");
  const vec3 cases[] = {
      vec3(1e20f * kFrame, 0, 0),
      vec3(1e20f, 1e20f, 1e20f),
      vec3(nan, 0, 0),
      vec3(0, 0, INFINITY),
      vec3(0, -INFINITY, 0),
      vec3(kFarthestCollider + 1, 0, 0),
      vec3(0, 0, -2 * kFarthestCollider),
  };
  for (vec3 delta : cases) {
    SCOPED_TRACE(std::to_string(delta.x) + " " + std::to_string(delta.y) + " " +
                 std::to_string(delta.z));
    EXPECT_EQ(cc.Move(delta), vec3(0.0f));
    EXPECT_EQ(cc.gameObject().position(), start);
  }
  run(5);  // gravity's own moves go on
  EXPECT_EQ(cc.gameObject().position(), start);
  EXPECT_NEAR(cc.Move(vec3(1, 0, 0)).x, 1.0f, 1e-3f);
  EXPECT_TRUE(log.contains("is refused"));
}

TEST_F(PhysicsTest, ABodyWhoseStepOverflowsIsStoppedNotNaN) {
  floor();
  GameObject& crate = box("Crate", vec3(0, 2, 0), vec3(1));
  auto* rb = crate.add<Rigidbody>();
  rb->velocity = vec3(1e38f, 0, 1e38f);
  run(3);
  const vec3 p = crate.position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_EQ(p.x, 0.0f);
  run(100);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);  // it fell and rests on the floor
}

#ifdef SM_SANITIZED
// The sanitizer build is where casts like the ones above are caught; gcc needs asking.
TEST(SanitizerBuild, CatchesAFloatCastPastAnInt) {
  volatile float huge = 1e20f;
  EXPECT_DEATH(
      {
        volatile int n = static_cast<int>(huge);
        (void)n;
      },
      "outside the range of representable values");
}
#endif

}  // namespace
}  // namespace sm
