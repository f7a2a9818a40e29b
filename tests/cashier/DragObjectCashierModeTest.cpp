#include <gtest/gtest.h>

#include <vector>

#include "cashier/TillWorld.h"
#include "shopping/OutOfTurn.h"

namespace {

using sm::GameObject;
using sm::test::TillWorld;
using SV = StaticVariables;

constexpr float kFrame = TillWorld::kFrame;
const std::vector<sm::test::Good> kOneGood = {{"Fish", "11.5"}};

float distance(const GameObject* a, const GameObject* b) {
  return glm::length(a->position() - b->position());
}

TEST(TillCheckout, OneGoodGoesFromTheCartToTheTotal) {
  TillWorld w(kOneGood);
  w.arrive();
  // The old amount must be gone by the time the first price is added: the total below is 11.5, not
  // 110.5.
  SV::Totalprice = 99;  // what the last customer left on the bill
  GameObject* fish = w.cartGoods()[0];
  w.tap(fish);
  w.seconds(kFrame);
  ASSERT_EQ(SV::gameplayindicatorscount, 1);  // still on its way to the counter
  EXPECT_EQ(SV::Phaseone, 0);
  for (int i = 0; i < 120 && SV::gameplayindicatorscount == 1; ++i) w.seconds(kFrame);
  EXPECT_EQ(SV::Phaseone, 1);  // the landing frame starts the scanning
  EXPECT_TRUE(sm::samePosition(fish->position(), w.ai->counterpos[0]->position()));

  w.scan(fish);
  EXPECT_FLOAT_EQ(SV::Totalprice, 11.5f);
  EXPECT_EQ(SV::price1, "11.5");
  // The scan holds the phase for a little over 3 s: still 1 after 3.0 s, and 2 once 3.1 s and a
  // frame have passed.
  w.seconds(3.0);
  EXPECT_EQ(SV::Phaseone, 1);
  w.seconds(0.1 + kFrame);
  EXPECT_EQ(SV::Phaseone, 2);
  EXPECT_TRUE(w.shown("pricetext"));
}

TEST(TillCheckout, UnloadingFillsTheCounterFromTheFarEndInTheOrderOfTheTaps) {
  TillWorld w;
  w.arrive();
  const std::vector<GameObject*> goods = w.cartGoods();
  GameObject* cart = w.customer(w.current()).child(1);
  // Not in cart order: the place follows the taps.
  const std::vector<GameObject*> taps = {goods[2], goods[0], goods[1]};
  // With three goods the first tap lands at counterpos[2], the second at counterpos[1] and the
  // last at counterpos[0].
  for (size_t i = 0; i < taps.size(); ++i) {
    SCOPED_TRACE(taps[i]->name());
    w.unloadOne(taps[i]);
    EXPECT_TRUE(
        sm::samePosition(taps[i]->position(), w.ai->counterpos[taps.size() - 1 - i]->position()));
    // The last good is left out because its landing starts the scanning, which gives all the goods
    // a checkout behaviour again.
    if (i + 1 < taps.size()) {
      // Landed: nothing more to press on it until every good is on the counter.
      EXPECT_TRUE(taps[i]->getAll<DragObjectCashierMode>().empty());
      EXPECT_EQ(SV::Phaseone, 0);
    }
  }
  EXPECT_EQ(SV::Phaseone, 1);
  for (GameObject* good : goods) {
    SCOPED_TRACE(good->name());
    const auto behaviours = good->getAll<DragObjectCashierMode>();
    // Exactly one each: a leftover from the unloading would make a good answer twice to the same
    // press.
    ASSERT_EQ(behaviours.size(), 1u);
    EXPECT_EQ(behaviours[0]->namee, "");  // fresh: not pressed yet
    EXPECT_EQ(behaviours[0]->_collscript.get(), w.handler(w.current()));
    EXPECT_EQ(behaviours[0]->_cashierAI.get(), w.ai);
  }
  EXPECT_TRUE(cart->getAll<DragObjectCashierMode>().empty());
}

TEST(TillCheckout, EveryPassOverTheGlowAfterAScanCountsAgain) {
  TillWorld w;  // Red Milk 3, Fish 11.5, Orange 2
  w.arrive();
  w.unload();
  const std::vector<GameObject*> goods = w.cartGoods();
  w.scan(goods[1]);
  w.seconds(0.5);
  w.checkout(goods[1])->OnTriggerEnter(*w.glow);  // out of the glow and back within one scan
  EXPECT_EQ(SV::gameplayindicatorscount, 1);
  // Together with the 0.5 s above this makes 3.2 s, enough for the first scan to finish, so the
  // next pass counts as a new one.
  w.seconds(2.7);
  w.scan(goods[1]);  // the same good once more
  EXPECT_EQ(SV::gameplayindicatorscount, 2);
  EXPECT_EQ(SV::Pricecheckcount, 2);
  EXPECT_EQ(SV::price1, "11.5");
  EXPECT_EQ(SV::price2, "11.5");
  // The fish is billed twice, 2 × 11.5 = 23; the milk later brings it to 26.
  EXPECT_FLOAT_EQ(SV::Totalprice, 23.0f);
  w.seconds(3.2);
  EXPECT_EQ(SV::Phaseone, 1);
  w.scan(goods[0]);
  w.seconds(3.2);
  EXPECT_EQ(SV::Phaseone, 2);  // three scans for three goods, the orange never scanned
  EXPECT_FLOAT_EQ(SV::Totalprice, 26.0f);
}

TEST(TillCheckout, AGoodOverTheGlowOnItsWayToTheCounterIsNotBilled) {
  TillWorld w;
  w.arrive();
  const std::vector<GameObject*> goods = w.cartGoods();
  GameObject* fish = goods[1];
  // The handlers are called directly to put the glow between press and release while Phaseone is
  // still 0, when touching it must neither bill the good nor light anything.
  w.checkout(fish)->OnMouseDown();
  w.checkout(fish)->OnTriggerEnter(*w.glow);
  w.checkout(fish)->OnMouseUp();
  EXPECT_EQ(SV::Pricecheckcount, 0);
  EXPECT_FLOAT_EQ(SV::Totalprice, 0.0f);
  EXPECT_FALSE(w.glow->get<sm::MeshRenderer>()->enabled());
  EXPECT_FALSE(w.world->findAny("Fish Scan Image")->get<sm::Image>()->enabled());
  for (int i = 0; i < 120 && SV::gameplayindicatorscount == 3; ++i) w.seconds(kFrame);
  EXPECT_EQ(SV::gameplayindicatorscount, 2);  // unloaded as any other
  w.unloadOne(goods[0]);
  w.unloadOne(goods[2]);
  ASSERT_EQ(SV::Phaseone, 1);
  w.scanAll();
  EXPECT_EQ(SV::Pricecheckcount, 3);
  // 3 + 11.5 + 2: the early touch has added no second fish.
  EXPECT_FLOAT_EQ(SV::Totalprice, 16.5f);
  EXPECT_EQ(SV::Phaseone, 2);
}

TEST(TillCheckout, PressesWaitForTheGlideAndAPressedGoodFollowsTheNextScan) {
  TillWorld w;
  w.arrive();
  const std::vector<GameObject*> goods = w.cartGoods();
  const sm::vec3 milkAt = goods[0]->position(), orangeAt = goods[2]->position();
  w.tap(goods[1]);
  w.seconds(kFrame);
  ASSERT_EQ(SV::gameplayindicatorscount, 3);  // the fish glides
  // Both taps fall into the fish's glide and must leave no trace: the goods keep their places, and
  // an empty namee shows that the press was not taken.
  w.tap(goods[0]);
  w.tap(goods[2]);
  for (int i = 0; i < 120 && SV::gameplayindicatorscount == 3; ++i) w.seconds(kFrame);
  w.seconds(0.5);
  EXPECT_EQ(SV::gameplayindicatorscount, 2);
  EXPECT_TRUE(sm::samePosition(goods[0]->position(), milkAt));
  EXPECT_TRUE(sm::samePosition(goods[2]->position(), orangeAt));
  for (GameObject* waiting : {goods[0], goods[2]}) {
    ASSERT_NE(w.checkout(waiting), nullptr) << waiting->name();
    EXPECT_EQ(w.checkout(waiting)->namee, "");
  }

  // A refused press does not use the good up; both can still be unloaded afterwards.
  w.unloadOne(goods[0]);
  w.unloadOne(goods[2]);
  ASSERT_EQ(SV::Phaseone, 1);
  GameObject* finalpos = w.ai->finalpos.get();
  const sm::vec3 orangeOnCounter = goods[2]->position();
  w.tap(goods[1]);  // pressed and dropped on the counter, not scanned
  w.scan(goods[0]);
  w.seconds(0.5);
  w.tap(goods[2]);  // during the scan: refused
  w.seconds(2.7);
  // The fish travels to finalpos along with the milk, but only the milk counts as scanned.
  EXPECT_EQ(SV::gameplayindicatorscount, 1);
  EXPECT_LT(distance(goods[0], finalpos), 1e-3f);
  EXPECT_LT(distance(goods[1], finalpos), 1e-3f);
  EXPECT_TRUE(sm::samePosition(goods[2]->position(), orangeOnCounter));
}

// A finger put on a good while another glided was refused; lifted after the glide had
// landed, it used to lock every good for a glide no good would make.
TEST(TillCheckout, APressRefusedDuringAGlideLocksNothingWhenLetGoAfterIt) {
  TillWorld w;
  w.arrive();
  const std::vector<GameObject*> goods = w.cartGoods();
  w.tap(goods[1]);
  w.seconds(kFrame);
  ASSERT_TRUE(SV::lerpistrue);
  w.checkout(goods[0])->OnMouseDown();  // refused: the fish glides
  for (int i = 0; i < 120 && SV::gameplayindicatorscount == 3; ++i) w.seconds(kFrame);
  ASSERT_EQ(SV::gameplayindicatorscount, 2);
  w.checkout(goods[0])->OnMouseDrag();
  w.checkout(goods[0])->OnMouseUp();
  w.seconds(0.5);
  EXPECT_FALSE(SV::lerpistrue);
  w.unloadOne(goods[0]);
  EXPECT_EQ(SV::gameplayindicatorscount, 1);
}

// A press refused while another good glides says so: the pressed good shakes with the
// swipe cue, and is back where it lay once the shake is over.
TEST(TillCheckout, APressRefusedDuringAGlideShakesTheGoodWithACue) {
  TillWorld w;
  auto* swipe = w.world->createObject("swipe", &w.audio->gameObject()).add<sm::AudioSource>();
  swipe->clip = "swipe";
  w.audio->swipe = sm::Ref<sm::AudioSource>(swipe);
  w.arrive();
  const std::vector<GameObject*> goods = w.cartGoods();
  w.tap(goods[1]);
  w.seconds(kFrame);
  ASSERT_TRUE(SV::lerpistrue);
  const sm::vec3 rest = goods[0]->position();
  w.checkout(goods[0])->OnMouseDown();
  EXPECT_EQ(swipe->playCount, 1);
  ASSERT_NE(goods[0]->get<OutOfTurn>(), nullptr);
  EXPECT_TRUE(goods[0]->get<OutOfTurn>()->shaking());
  w.seconds(0.1);
  EXPECT_FALSE(sm::samePosition(goods[0]->position(), rest));
  w.seconds(0.5);
  EXPECT_FALSE(goods[0]->get<OutOfTurn>()->shaking());
  EXPECT_TRUE(sm::samePosition(goods[0]->position(), rest));
  EXPECT_EQ(w.checkout(goods[0])->namee, "");
}

// A good tapped short of the scanner glides to the pile with the next scan, and may pass
// through the glow on its way: counted there, the count went past the customer's goods and
// the calculator never came.
TEST(TillCheckout, AGoodGlidingToThePileThroughTheGlowIsNotScanned) {
  TillWorld w;
  w.arrive();
  const std::vector<GameObject*> goods = w.cartGoods();
  for (GameObject* good : goods) w.unloadOne(good);
  ASSERT_EQ(SV::Phaseone, 1);
  w.tap(goods[1]);  // let go short of the scanner
  w.scan(goods[0]);
  w.seconds(2.3);  // the scan picture gone, both glide to the pile
  ASSERT_TRUE(SV::lerpistrue);
  w.checkout(goods[1])->OnTriggerEnter(*w.glow);
  EXPECT_EQ(SV::gameplayindicatorscount, 1);
  w.seconds(1.0);
  w.scan(goods[2]);
  w.seconds(3.2);
  w.scan(goods[1]);  // from the pile, as the player drags it
  w.seconds(3.2);
  EXPECT_EQ(SV::gameplayindicatorscount, 3);
  EXPECT_EQ(SV::Phaseone, 2);
}

TEST(TillCheckout, TheSameGoodShowsItsScanPictureForEveryCustomer) {
  TillWorld w(kOneGood);
  GameObject* picture = w.world->findAny("Fish Scan Image");
  // The picture is shared by all customers who bring a fish, so the second round shows whether the
  // first one left it ready for use.
  for (int customer = 0; customer < 2; ++customer) {
    SCOPED_TRACE(customer);
    w.arrive();
    w.unload();
    w.scan(w.cartGoods()[0]);
    EXPECT_TRUE(picture->get<sm::Image>()->enabled());
    EXPECT_TRUE(picture->child(0)->activeSelf());
    EXPECT_TRUE(picture->child(1)->activeSelf());
    EXPECT_FLOAT_EQ(SV::Totalprice, 11.5f);
    w.seconds(2.2);
    EXPECT_FALSE(picture->get<sm::Image>()->enabled());
    EXPECT_FALSE(picture->child(0)->activeSelf());
    EXPECT_FALSE(picture->child(1)->activeSelf());
    // Hiding switches off the Image and the two children but leaves the picture object itself
    // active.
    EXPECT_TRUE(picture->activeSelf());
    w.seconds(1.0);
    ASSERT_EQ(SV::Phaseone, 2);
    w.payAndLeave();
  }
}

}  // namespace
