/*
 * Drives the picking of goods on a small test rig and checks what one pick changes in the store.
 * Touching a good's marker records its name, and the button then copies the good's template to its
 * spawn point, ticks the list, raises two static counters and moves the arrow to the next marker.
 * The markers are the goods in the order given, with the checkout last. A press that cannot pick
 * anything has to leave the counters alone.
 */
#include <gtest/gtest.h>

#include "platform/World.h"
#include "shopping/StoreRig.h"

namespace {

using sm::GameObject;
using sm::test::StoreRig;

// Child 1 of the picture is the tick; the good must have a picture, as the lookup is not checked.
GameObject* tick(StoreRig& rig, const std::string& good) {
  return rig.world->find(good + " Image")->child(1);
}

TEST(Pickup, APickTicksTheListCountsAndMovesTheArrowOn) {
  StoreRig rig(2, {"Purple Grapes", "Red Tea"});
  rig.walkInto(*rig.cartMarker);
  rig.seconds(1);
  // Read after the cart is taken, so that only clicks made by the pick itself are counted.
  int clicks = rig.clicks();
  rig.touchAndPick("Purple Grapes");

  EXPECT_EQ(rig.clicks(), clicks + 1);
  GameObject* copy = rig.world->find("Purple Grapes(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(sm::samePosition(copy->position(), rig.main->spawnpos5->position()));
  EXPECT_EQ(copy->rotation(), sm::kIdentityRotation);
  EXPECT_TRUE(rig.shown(tick(rig, "Purple Grapes")));
  EXPECT_FALSE(rig.shown(tick(rig, "Red Tea")));
  EXPECT_FALSE(rig.shown(rig.markers[0]));
  EXPECT_EQ(StaticVariables::gameplayindicatorscount, 1);
  EXPECT_EQ(StaticVariables::Arraycount, 1);
  EXPECT_TRUE(rig.logged("indicator count is 1"));
  GameObject* next = rig.markers[1];
  EXPECT_EQ(rig.arrow->Lookatobject.get(), next);
  // The arrow takes the marker's place with the height set to zero, so it aims along the floor
  // however high the shelf is.
  EXPECT_EQ(rig.arrow->targetpos, sm::vec3(next->position().x, 0, next->position().z));
  EXPECT_TRUE(next->get<sm::MeshRenderer>()->enabled());
  EXPECT_TRUE(next->get<sm::BoxCollider>()->enabled());
  EXPECT_TRUE(rig.shown(next->child(0)));
  ASSERT_EQ(rig.cc->temps.size(), 1u);
  EXPECT_EQ(rig.cc->temps[0].get(), copy);
  // The name is cleared after the pick, so a second press has no good to take.
  EXPECT_EQ(rig.cc->colitemname, "");
  EXPECT_FALSE(rig.shown(rig.cc->PickupButton));
}

TEST(Pickup, EachGoodIsCopiedFromItsOwnTemplateAtItsSpawnPoint) {
  struct Case {
    const char* good;
    int spawn;
  };
  const Case cases[] = {
      {"Bone Meat", 1},     {"Chaamp", 1},          {"Prawns", 1},      {"Fish", 1},
      {"Red Cherry", 2},    {"Yellow Lemon", 3},    {"Green Apple", 4}, {"Red Kefir", 5},
      {"Cherry Bottle", 5}, {"Green Fruit Pack", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.good);
    // A new rig for each good makes it the current goal, with the counters back at their start.
    StoreRig rig(2, {c.good});
    rig.touchAndPick(c.good);
    GameObject* copy = rig.world->find(std::string(c.good) + "(Clone)");
    ASSERT_NE(copy, nullptr);
    sm::ObjectRef* spawns[] = {&rig.main->spawnpos1, &rig.main->spawnpos2, &rig.main->spawnpos3,
                               &rig.main->spawnpos4, &rig.main->spawnpos5};
    // Spawn points are numbered from 1 in the table and from 0 in the array: "Red Kefir" has 5 and
    // reads index 4.
    EXPECT_TRUE(sm::samePosition(copy->position(), (*spawns[c.spawn - 1])->position()));
  }
}

TEST(Pickup, APressWithoutAGoodOnlyClicks) {
  StoreRig rig(2, {"Fish"});
  // One name stands for no contact at all, the other for a contact that is not a good.
  for (const char* name : {"", "Shelf 3"}) {
    rig.cc->colitemname = name;
    int clicks = rig.clicks();
    rig.cc->PickuppButton();
    EXPECT_EQ(rig.clicks(), clicks + 1);
    EXPECT_EQ(StaticVariables::gameplayindicatorscount, 0);
    EXPECT_EQ(StaticVariables::Arraycount, 0);
    EXPECT_TRUE(rig.cc->temps.empty());
  }
}

TEST(Pickup, AfterTheLastGoodTheArrowPointsAtTheCheckoutAndTempsHoldsTheCopies) {
  StoreRig rig(3, {"Fish", "Orange", "Blue Milk"});
  for (const char* good : {"Fish", "Orange", "Blue Milk"}) rig.touchAndPick(good);
  EXPECT_EQ(StaticVariables::Arraycount, 3);
  // With three goods the count of 3 is also the index of the fourth marker, the checkout.
  EXPECT_EQ(rig.arrow->Lookatobject.get(), rig.markers.back());
  EXPECT_TRUE(rig.markers.back()->get<sm::BoxCollider>()->enabled());
  ASSERT_EQ(rig.cc->temps.size(), 3u);
  std::vector<std::string> names;
  for (const auto& t : rig.cc->temps) names.push_back(t->name());
  // The copies are kept in the order they were picked.
  EXPECT_EQ(names, (std::vector<std::string>{"Fish(Clone)", "Orange(Clone)", "Blue Milk(Clone)"}));
}

TEST(Pickup, NothingIsPickedOnceTheCheckoutMarkerIsCurrent) {
  // An extra good taken with the list complete would hide the checkout marker for good.
  StoreRig rig(2, {"Fish"});
  rig.touchAndPick("Fish");
  GameObject& extra = rig.world->createObject("Orange");
  // The contact is reported by hand, since this good has no marker on the list to walk into.
  rig.cc->OnTriggerEnter(extra);
  rig.cc->PickuppButton();
  EXPECT_EQ(StaticVariables::gameplayindicatorscount, 1);
  EXPECT_EQ(StaticVariables::Arraycount, 1);
  EXPECT_EQ(rig.world->find("Orange(Clone)"), nullptr);
  EXPECT_TRUE(rig.shown(rig.markers.back()));
  EXPECT_EQ(rig.arrow->Lookatobject.get(), rig.markers.back());
  EXPECT_FALSE(rig.shown(rig.cc->PickupButton));
  EXPECT_TRUE(rig.world.log.contains("\"Orange\" stays on the shelf"));
}

TEST(Pickup, AGoodWithoutATemplateChangesNothing) {
  StoreRig rig(2, {"Fish"});
  // An empty reference takes the template away while the marker and the list entry stay.
  rig.main->Fishprefab = sm::ObjectRef();
  rig.touchAndPick("Fish");
  EXPECT_EQ(StaticVariables::gameplayindicatorscount, 0);
  // The marker stays as the current goal, since nothing was taken from it.
  EXPECT_TRUE(rig.shown(rig.markers[0]));
  EXPECT_TRUE(rig.world.log.contains("no template or spawn point for \"Fish\""));
}

}  // namespace
