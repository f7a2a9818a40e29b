/*
 * Checks what the player's contacts with the cart marker, goods, ATM and checkout set off, and
 * when. Some tests walk the player into real triggers; others call OnTriggerEnter and
 * OnTriggerExit directly to fix the order of contacts. A contact starts a chain of delayed steps,
 * so the waits bracket each one. The static gameplayindicatorscount selects the current marker and
 * selectedCart the cart, and colitemname with PickupButton carries the offer that a pick then
 * uses.
 */
#include <gtest/gtest.h>

#include "platform/IkPuppet.h"
#include "platform/World.h"
#include "shopping/DragObject.h"
#include "shopping/StoreRig.h"

namespace {

using sm::GameObject;
using sm::test::StoreRig;

TEST(CharacterCollisions, CartContactTurnsTheArrowThenOpensTheObjectiveThenHandsOverTheCart) {
  StoreRig rig(2, {"Red Tea", "Fish"});
  GameObject* first = rig.markers[0];
  rig.controller().OkObjectiveButton();
  rig.seconds(0.3);
  ASSERT_TRUE(rig.shown(rig.cartMarker));
  // The first good cannot be touched until the cart has been reached; the cart contact is what
  // switches this collider on.
  EXPECT_FALSE(first->get<sm::BoxCollider>()->enabled());

  rig.walkInto(*rig.cartMarker);
  EXPECT_FALSE(rig.shown(rig.cartMarker));
  EXPECT_EQ(rig.arrow->Lookatobject.get(), first);
  // Only the marker's x and z are kept. With the height at zero the target lies on the ground.
  EXPECT_EQ(rig.arrow->targetpos, sm::vec3(first->position().x, 0, first->position().z));
  EXPECT_TRUE(first->get<sm::MeshRenderer>()->enabled());
  EXPECT_TRUE(first->get<sm::BoxCollider>()->enabled());
  EXPECT_FALSE(rig.shown(first->child(0)));  // the first marker's child shows only after a pick
  EXPECT_FALSE(rig.shown(rig.markers[1]->child(0)));

  // The objective is due at 0.3 s, so it must still be absent at 0.25 s and present at 0.35 s.
  rig.seconds(0.25);
  EXPECT_NE(rig.main->ObjText->text, "Pickup the grocery items in the list");
  rig.seconds(0.1);  // 0.3 s after the contact
  EXPECT_EQ(rig.main->ObjText->text, "Pickup the grocery items in the list");
  EXPECT_TRUE(rig.shown(rig.main->Objectivescreen));
  EXPECT_FALSE(rig.shown(rig.main->joystick));
  EXPECT_FALSE(StaticVariables::Timecount);  // this objective does not hold the clock
  EXPECT_TRUE(rig.shown(rig.standingCart));

  // The standing cart is hidden and the pushed one shown in its place, so once the swap is done
  // just one of them is visible.
  rig.seconds(0.3);  // 0.6 s after the contact
  EXPECT_FALSE(rig.shown(rig.standingCart));
  EXPECT_TRUE(rig.shown(rig.pushedCart));
  auto* puppet = rig.cc->_ikpuppet.get();
  ASSERT_NE(puppet, nullptr);
  ASSERT_EQ(puppet->hands.size(), 2u);
  // The order of hands matters: index 0 is the left and index 1 the right, and hand(0) in the next
  // test relies on it.
  EXPECT_EQ(puppet->hands[0].get(), rig.world->findWithTag("Left Hand"));
  EXPECT_EQ(puppet->hands[1].get(), rig.world->findWithTag("Right Hand"));
  EXPECT_EQ(puppet->body.get(), rig.world->findWithTag("Body"));
  EXPECT_EQ(puppet->look.get(), rig.world->findWithTag("Look"));
  EXPECT_EQ(puppet->animator.get(), rig.player->get<sm::Animator>());
}

TEST(CharacterCollisions, PuppetKeepsTheHandsOnTheirTargetsAndIsNeverDoubled) {
  StoreRig rig(2);
  GameObject* left = rig.world->findWithTag("Left Hand");
  left->setPosition(sm::vec3(1, 1, 1));
  rig.cc->ActiveIKPuppet();
  // A repeated call must reuse the puppet already on the player; a second component would drive
  // the same hands twice.
  rig.cc->ActiveIKPuppet();
  EXPECT_EQ(rig.player->getAll<sm::IkPuppet>().size(), 1u);
  // A frame runs before the target moves, so the later check shows that the hand follows its
  // target and does not just keep the first position.
  rig.frames(1);
  auto* puppet = rig.cc->_ikpuppet.get();
  left->setPosition(sm::vec3(2, 1, 3));
  rig.frames(1);
  ASSERT_NE(puppet->hand(0), nullptr);
  EXPECT_TRUE(sm::samePosition(puppet->hand(0)->position(), sm::vec3(2, 1, 3)));
  EXPECT_TRUE(rig.player->get<sm::Animator>()->GetBool(sm::IkPuppet::kHoldingParameter));
}

TEST(CharacterCollisions, GoodsContactsOfferThePickupAndAnyLeaveWithdrawsIt) {
  StoreRig rig(2);
  GameObject& redTea = rig.world->createObject("Red Tea");
  GameObject& fish = rig.world->createObject("Fish");
  GameObject& shelf = rig.world->createObject("Shelf");
  auto& cc = rig.handler();

  // These objects have no colliders, and the handlers are called directly, so the offer here
  // depends on the object's name and the order of calls alone.
  cc.OnTriggerEnter(redTea);
  EXPECT_EQ(cc.colitemname, "Red Tea");
  EXPECT_TRUE(rig.shown(cc.PickupButton));
  cc.OnTriggerExit(shelf);  // leaving something else keeps the offer
  EXPECT_EQ(cc.colitemname, "Red Tea");
  cc.OnTriggerExit(redTea);
  EXPECT_EQ(cc.colitemname, "");
  EXPECT_FALSE(rig.shown(cc.PickupButton));

  // A, then B, then leaving A: still standing in B, B stays on offer.
  cc.OnTriggerEnter(redTea);
  cc.OnTriggerEnter(fish);
  EXPECT_EQ(cc.colitemname, "Fish");
  // Leaving the newest good falls back to the one still touched, so the handler has to remember
  // earlier contacts and not just the latest name.
  cc.OnTriggerExit(fish);
  EXPECT_EQ(cc.colitemname, "Red Tea");
  EXPECT_TRUE(rig.shown(cc.PickupButton));
  // Fish is entered again and becomes the newest contact. Leaving the older Red Tea must then
  // change nothing on screen.
  cc.OnTriggerEnter(fish);
  cc.OnTriggerExit(redTea);
  EXPECT_EQ(cc.colitemname, "Fish");
  EXPECT_TRUE(rig.shown(cc.PickupButton));
  cc.OnTriggerExit(fish);
  EXPECT_EQ(cc.colitemname, "");
  EXPECT_FALSE(rig.shown(cc.PickupButton));
}

TEST(CharacterCollisions, TheOfferStaysUntilThePlayersLastColliderLeavesTheMarker) {
  struct Case {
    const char* first;  // the collider that leaves first
    float z;            // where the player stands with only the other one in the marker
  };
  // The marker spans z 9.5 to 10.5 and the carried box, 0.3 deep, sits 0.7 behind the player. At
  // 9.6 the box covers 8.75 to 9.05 and is out while the player is in; at 11.1 it covers 10.25 to
  // 10.55 and is still in after the capsule has left.
  for (Case k : {Case{"the carried good", 9.6f}, Case{"the player's capsule", 11.1f}}) {
    SCOPED_TRACE(k.first);
    StoreRig rig(2, {"Red Tea", "Fish"});
    GameObject& marker = *rig.markers[0];  // 1 x 1 x 1 around (0, 0.5, 10)
    marker.get<sm::BoxCollider>()->setEnabled(true);
    GameObject& carried = rig.world->createObject("carried", rig.player);
    carried.setLocalPosition(sm::vec3(0, 0.5f, -0.7f));
    carried.add<sm::BoxCollider>()->size = sm::vec3(0.3f);
    auto standAt = [&](float z) {
      rig.player->setPosition(sm::vec3(marker.position().x, 0, z));
      rig.frames(2);
    };
    standAt(10.4f);  // both in
    EXPECT_TRUE(rig.world->physics().touching(carried, marker));
    EXPECT_TRUE(rig.shown(rig.cc->PickupButton));
    standAt(k.z);
    // The carried good should be touching only in the second case, where the capsule left first.
    // This confirms the geometry before the offer is judged.
    EXPECT_EQ(rig.world->physics().touching(carried, marker), k.z > 10.0f);
    EXPECT_TRUE(rig.shown(rig.cc->PickupButton));
    EXPECT_EQ(rig.cc->colitemname, "Red Tea");
    // Here the box covers 11.15 to 11.45, so both colliders are out and the offer has to end.
    standAt(12.0f);
    EXPECT_FALSE(rig.shown(rig.cc->PickupButton));
    EXPECT_EQ(rig.cc->colitemname, "");
  }
}

TEST(CharacterCollisions, APickedMarkerNoLongerHoldsTheOfferOfTheNext) {
  // The picked marker hides with the player in it, so its contacts end without an exit.
  StoreRig rig(2, {"Red Tea", "Fish"});
  auto& cc = rig.handler();
  rig.touchAndPick("Red Tea");
  GameObject& fish = *rig.markers[1];
  cc.OnTriggerEnter(fish);
  // If the picked Red Tea still counted as touched, leaving Fish would bring its name back as the
  // offer.
  cc.OnTriggerExit(fish);
  EXPECT_EQ(cc.colitemname, "");
  EXPECT_FALSE(rig.shown(cc.PickupButton));
}

TEST(CharacterCollisions, KnowsEveryGoodOfTheCatalogueAndNothingElse) {
  for (const GoodsRow& row : goodsCatalogue())
    EXPECT_TRUE(CharacterCollisions::isContactName(std::string(row.name))) << row.name;
  // Pins the size of the catalogue, so adding or removing a good means changing this number too.
  EXPECT_EQ(goodsCatalogue().size(), 45u);
  // The match is exact: different case, a trailing space or a "(Clone)" suffix makes a name
  // unknown.
  for (const char* other : {"", "red tea", "Red Tea ", "Red Tea(Clone)", "Shelf 1"})
    EXPECT_FALSE(CharacterCollisions::isContactName(other)) << other;

  StoreRig rig(2);
  GameObject& cherry = rig.world->createObject("Cherry Bottle");
  rig.cc->OnTriggerEnter(cherry);
  EXPECT_EQ(rig.cc->colitemname, "Cherry Bottle");
  EXPECT_TRUE(rig.shown(rig.cc->PickupButton));
}

TEST(CharacterCollisions, AtmContactOpensThePanelHalfASecondLaterEveryTime) {
  StoreRig rig(1);
  GameObject& atm = rig.world->createObject("atmcol1");
  atm.setTag("ATM");
  atm.add<sm::BoxCollider>()->isTrigger = true;
  atm.setPosition(sm::vec3(20, 0, 0));
  rig.controller().OkObjectiveButton();
  // The second round shows that closing the panel leaves the contact able to open it again.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    rig.walkInto(atm);
    // Checks at 0.4 s and 0.55 s bracket the half-second delay.
    rig.seconds(0.4);
    EXPECT_FALSE(rig.shown(rig.main->ATMScreen));
    rig.seconds(0.15);
    EXPECT_TRUE(rig.shown(rig.main->ATMBG));
    EXPECT_TRUE(rig.shown(rig.main->ATMScreen));
    EXPECT_TRUE(StaticVariables::Timecount);
    EXPECT_FALSE(rig.shown(rig.main->joystick));
    // The player has to leave the trigger first, or the next walkInto would not count as a new
    // contact.
    rig.walkAway();
    rig.controller().ATMClose();
    EXPECT_FALSE(StaticVariables::Timecount);
    rig.seconds(0.3);
  }
}

TEST(CharacterCollisions, CheckoutContactFadesWalksInAndHandsTheLastGoodToTheScanner) {
  StoreRig rig(2, {"Red Tea", "Fish"});
  // The cart comes first because its contact enables the first good's marker, which the picks
  // below depend on.
  rig.walkInto(*rig.cartMarker);
  rig.seconds(1);
  rig.touchAndPick("Red Tea");
  rig.touchAndPick("Fish");
  ASSERT_EQ(rig.cc->temps.size(), 2u);
  GameObject* checkout = rig.markers.back();
  ASSERT_EQ(rig.arrow->Lookatobject.get(), checkout);

  rig.walkInto(*checkout);
  EXPECT_FALSE(rig.shown(checkout));
  EXPECT_FALSE(rig.shown(rig.main->joystick));
  // At 0.95 s the screen is already almost fully black while the main camera is still on, so the
  // camera change that follows is hidden from the player.
  rig.seconds(0.95);
  EXPECT_GT(rig.main->BlackBg->get<sm::Image>()->alpha(), 0.99f);
  EXPECT_TRUE(rig.main->Maincam->enabled());

  rig.seconds(0.1);  // the walk-in, 1 s after the contact
  EXPECT_TRUE(sm::samePosition(rig.player->position(), checkout->position()));
  EXPECT_NEAR(rig.player->eulerAngles().y, 90, 1e-3);
  EXPECT_FALSE(rig.main->Maincam->enabled());
  EXPECT_TRUE(rig.main->cashcountercamera->enabled());
  EXPECT_TRUE(rig.shown(rig.main->cashcountercamera->gameObject().child(0)));
  EXPECT_FALSE(rig.shown(rig.main->Walker1));
  EXPECT_FALSE(rig.shown(rig.main->walker4));
  for (const sm::ObjectRef& good : rig.cc->temps)
    EXPECT_TRUE(good->get<sm::BoxCollider>()->isTrigger);

  // Unloading runs from the last good picked to the first, so index 1 of the two gets its turn
  // first.
  GameObject* last = rig.cc->temps[1].get();
  EXPECT_EQ(last->get<DragObject>(), nullptr);
  // The drag handler arrives about a second after the walk-in, and on this good alone; the other
  // must not be draggable before its turn.
  rig.seconds(1.0);
  EXPECT_NE(last->get<DragObject>(), nullptr);
  EXPECT_EQ(rig.cc->temps[0]->get<DragObject>(), nullptr);
}

TEST(CharacterCollisions, MissingMarkersCartsAndGoodsAreLoggedNotFollowed) {
  StoreRig rig(2);  // only the checkout marker
  // Both indexes point past what the rig holds. The contact still has to run through its steps,
  // logging each missing entry.
  StaticVariables::gameplayindicatorscount = 5;
  StaticVariables::selectedCart = 3;
  rig.walkInto(*rig.cartMarker);
  rig.seconds(1);
  EXPECT_TRUE(rig.world.log.contains("no marker 5"));
  EXPECT_TRUE(rig.world.log.contains("Cartoriginal has no entry 3"));
  EXPECT_TRUE(rig.world.log.contains("CartDummy has no entry 3"));

  // The good to unload is found at the count minus one, so a count of zero asks for index -1,
  // which must be logged and not used.
  StaticVariables::gameplayindicatorscount = 0;  // nothing carried: nothing to unload
  // Switched on by hand, since this test makes no picks that would lead to the checkout.
  rig.markers.back()->get<sm::BoxCollider>()->setEnabled(true);
  rig.walkInto(*rig.markers.back());
  rig.seconds(2.5);
  EXPECT_TRUE(rig.world.log.contains("no carried good -1 to unload"));
}

}  // namespace
