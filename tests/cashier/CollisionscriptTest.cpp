#include <gtest/gtest.h>
#include <climits>

#include "cashier/TillWorld.h"

namespace {

using sm::GameObject;
using SV = StaticVariables;

// The till with customer `index` sent in place of the first one, each cart holding three
// goods and one object nested in a good.
struct Till : sm::test::TillWorld {
  Till() {
    for (int i = 0; i < Collisionscript::kQueueLength; ++i)
      world->createObject("Label", customer(i).child(1)->child(0));
  }
  void send(int index) {
    customer(current()).setActive(false);
    customer(index).setActive(true);
    SV::cahsiercounter = index + 1 == Collisionscript::kQueueLength ? 0 : index + 1;
  }
  Collisionscript* script(int i) { return handler(i); }
  bool stopped(int i) { return customer(i).get<sm::NavMeshAgent>()->isStopped; }
};

TEST(Collisionscript, AtTheTillTheCartsGoodsAndEverythingBelowThemBecomeScannable) {
  Till till;
  till.send(4);
  till.script(4)->OnTriggerEnter(*till.counterCube);
  EXPECT_TRUE(till.stopped(4));
  EXPECT_TRUE(SV::cahsiermoving);
  EXPECT_EQ(SV::gameplayindicatorscount, 3);
  EXPECT_EQ(SV::maxvariablestored, 3);
  EXPECT_TRUE(till.log.contains("3"));
  GameObject* cart = till.customer(4).child(1);
  Collisionscript* s = till.script(4);
  EXPECT_EQ(s->cart.get(), cart);
  ASSERT_EQ(s->temparray.size(), 5u);  // the cart, three goods, one object nested in a good
  EXPECT_EQ(s->temparray[0].get(), cart);
  EXPECT_EQ(cart->get<DragObjectCashierMode>(), nullptr);
  for (size_t i = 1; i < s->temparray.size(); ++i) {
    SCOPED_TRACE(i);
    auto* checkout = s->temparray[i]->get<DragObjectCashierMode>();
    ASSERT_NE(checkout, nullptr);
    EXPECT_EQ(checkout->_cashierAI.get(), till.ai);
    EXPECT_EQ(checkout->_collscript.get(), s);
  }
}

TEST(Collisionscript, ReleasedCustomerWalksOnAndTheNextComesASecondLater) {
  struct Case {
    int next;  // cahsiercounter before the release
    int current;
    int after;
  };
  for (Case k : {Case{5, 4, 6}, Case{0, 29, 1}, Case{29, 28, 0}}) {
    SCOPED_TRACE(k.next);
    Till till;
    till.send(k.current);
    EXPECT_EQ(Collisionscript::currentIndex(), k.current);
    till.script(k.current)->OnTriggerEnter(*till.counterCube);
    till.script(k.current)->resume();
    EXPECT_FALSE(till.stopped(k.current));
    till.seconds(0.9);
    EXPECT_FALSE(till.customer(k.next).activeSelf());
    till.seconds(0.2);
    EXPECT_TRUE(till.customer(k.next).activeSelf());
    EXPECT_FALSE(till.stopped(k.next));
    EXPECT_EQ(SV::cahsiercounter, k.after);
  }
}

// However often the customer at the till is released, one customer follows it.
TEST(Collisionscript, ACustomerIsReleasedOnce) {
  Till till;
  till.send(4);
  Collisionscript* served = till.script(4);
  served->OnTriggerEnter(*till.counterCube);
  served->resume();
  till.seconds(0.5);
  served->resume();
  till.seconds(1.1);
  served->resume();
  till.seconds(1.1);
  EXPECT_EQ(SV::cahsiercounter, 6);
  EXPECT_TRUE(till.customer(5).activeSelf());
  EXPECT_FALSE(till.customer(6).activeSelf());
  EXPECT_TRUE(till.log.contains("Customer 5 is already on its way out"));
}

TEST(Collisionscript, AtTheExitTheCustomerLeavesAndHandsTheControllerToTheNext) {
  Till till;
  till.send(3);
  Collisionscript* leaving = till.script(3);
  leaving->OnTriggerEnter(*till.counterCube);
  leaving->resume();
  till.seconds(1.1);  // customer 4 is on its way
  leaving->OnTriggerEnter(*till.destroyCube);
  EXPECT_FALSE(till.customer(3).activeSelf());
  EXPECT_EQ(till.customer(3).tag(), "Untagged");
  EXPECT_TRUE(till.stopped(3));
  EXPECT_EQ(till.ai->_collisionscript.get(), till.script(4));
  EXPECT_TRUE(till.log.contains("Customer 5"));  // the one now being served
  till.seconds(till.kFrame);
  EXPECT_EQ(till.script(3), nullptr);
  EXPECT_EQ(SV::cahsiercounter, 5);
}

TEST(Collisionscript, ReachingTheExitBeforeTheNextIsSentStillSendsIt) {
  Till till;
  till.send(7);
  till.script(7)->resume();
  till.seconds(0.5);
  till.script(7)->OnTriggerEnter(*till.destroyCube);
  EXPECT_TRUE(till.customer(8).activeSelf());
  EXPECT_EQ(SV::cahsiercounter, 9);
  till.seconds(1.0);
  EXPECT_EQ(SV::cahsiercounter, 9);  // once, not again later
}

}  // namespace

namespace {

// The queue position is shared state a script may set anywhere: out of the ring, the till
// shows no customer and no price list (and says so) instead of reading past the arrays, and
// the next send-off starts the ring over.
TEST(Collisionscript, AQueuePositionOutOfTheRingReadsNothingAndStartsOver) {
  for (int counter : {-1, INT_MIN, Collisionscript::kQueueLength, INT_MAX}) {
    SCOPED_TRACE(counter);
    Till till;
    SV::cahsiercounter = counter;
    EXPECT_EQ(Collisionscript::currentIndex(), -1);
    till.ai->showPriceList();
    EXPECT_TRUE(till.log.contains("no price list for customer -1"));
    till.script(0)->resume2();
    EXPECT_EQ(SV::cahsiercounter, 0);
  }
}

}  // namespace
