/*
 * Takes customers through the cashier queue: the counter cube stops one and makes the goods in its
 * cart scannable, resume() releases it and sends the next a second later, and the destroy cube
 * retires it and points the cashier at its successor. Till builds the queue, and the tests call
 * the trigger handlers directly in place of walking. The static cahsiercounter holds the index of
 * the customer to send next and wraps to 0 after the last, so the current customer is the one
 * before it.
 */
#include <gtest/gtest.h>

#include "platform/Navigation.h"
#include "shopping/Collisionscript.h"
#include "state/StaticVariables.h"
#include "support/TestWorld.h"

namespace {

using sm::GameObject;
using SV = StaticVariables;

// Stand-ins, registered under the cashier level's class names only when the build has no
// such classes: the customers reach them by name, through their fields.
struct StandInCashier : sm::Component {
  // Set by registerStandIns. info() dereferences it, so no object of this type may be made before
  // registration, or at all when the build has its own class of that name.
  static inline const sm::ClassInfo* cls = nullptr;
  const sm::ClassInfo& info() const override { return *cls; }
  std::vector<sm::ObjectRef> customers;
  sm::Ref<Collisionscript> _collisionscript;
};
struct StandInScanning : sm::Component {
  static inline const sm::ClassInfo* cls = nullptr;
  const sm::ClassInfo& info() const override { return *cls; }
  sm::ObjectRef _cashierAI;
};

void registerStandIns() {
  if (!sm::findClass("CashierModeAI"))
    StandInCashier::cls =
        &sm::buildClass<StandInCashier>("CashierModeAI", [](sm::ClassBuilder<StandInCashier>& c) {
          c.field("customers", &StandInCashier::customers)
              .field("_collisionscript", &StandInCashier::_collisionscript);
        });
  if (!sm::findClass("DragObjectCashierMode"))
    StandInScanning::cls = &sm::buildClass<StandInScanning>(
        "DragObjectCashierMode", [](sm::ClassBuilder<StandInScanning>& c) {
          c.field("_cashierAI", &StandInScanning::_cashierAI);
        });
}

struct Till {
  Till() {
    registerStandIns();
    // The statics outlive a Till, so without this reset one test would start from the counters
    // left by another.
    restoreInitialValues();
    GameObject& holder = t->createObject("Script Holder");
    cashier = holder.addComponent(*sm::findClass("CashierModeAI"));
    cashier->setEnabled(false);  // only its fields take part here
    for (int i = 0; i < Collisionscript::kQueueLength; ++i) {
      GameObject& c = t->createObject("Customer " + std::to_string(i));
      c.setTag("Player");
      c.add<sm::NavMeshAgent>()->isStopped = false;
      // Created before the cart, which makes the cart child 1; the till test looks it up by that
      // index.
      t->createObject("Body", &c);
      GameObject& cart = t->createObject("Cart", &c);
      for (int k = 0; k < 3; ++k) t->createObject("Item " + std::to_string(k), &cart);
      t->createObject("Label", cart.child(0));  // nested under an item
      c.add<Collisionscript>();
      // Customers wait inactive in the queue, and being sent means being activated.
      c.setActive(false);
      customers().push_back(sm::ObjectRef(&c));
    }
    counterCube = &t->createObject("Counter Cube");
    destroyCube = &t->createObject("Destroy Cube");
  }
  std::vector<sm::ObjectRef>& customers() {
    auto* f = cashier->info().findField("customers");
    // The cast is valid only while the field is exactly a vector of ObjectRef. A reference is
    // returned, so push_back in the constructor fills the component's own list.
    return *static_cast<std::vector<sm::ObjectRef>*>(f->address(cashier));
  }
  GameObject& customer(int i) { return *customers()[i].get(); }
  Collisionscript* script(int i) { return customer(i).get<Collisionscript>(); }
  bool stopped(int i) { return customer(i).get<sm::NavMeshAgent>()->isStopped; }
  sm::Json field(sm::Component* c, const char* name) {
    auto* f = c->info().findField(name);
    // Reading through the field's own JSON writer lets a test compare values without knowing their
    // C++ type.
    return f->type->write(f->address(c));
  }
  // What the cashier controller does at the start: send the customer at `index`.
  void send(int index) {
    customer(index).setActive(true);
    // The counter moves on with the customer: sending 4 leaves 5, and sending 29, the last of
    // thirty, leaves 0.
    SV::cahsiercounter = index + 1 == Collisionscript::kQueueLength ? 0 : index + 1;
  }

  sm::test::TestWorld t;
  sm::Component* cashier = nullptr;
  GameObject* counterCube = nullptr;
  GameObject* destroyCube = nullptr;
};

TEST(Collisionscript, AtTheTillTheCartsGoodsAndEverythingBelowThemBecomeScannable) {
  Till till;
  till.send(4);
  till.script(4)->OnTriggerEnter(*till.counterCube);
  EXPECT_TRUE(till.stopped(4));
  EXPECT_TRUE(SV::cahsiermoving);
  // Counts the cart's direct children only. The nested Label is not a good, though it does appear
  // in temparray and gets a handler.
  EXPECT_EQ(SV::gameplayindicatorscount, 3);
  EXPECT_EQ(SV::maxvariablestored, 3);
  EXPECT_TRUE(till.t.log.contains("3"));
  GameObject* cart = till.customer(4).child(1);
  Collisionscript* s = till.script(4);
  EXPECT_EQ(s->cart.get(), cart);
  ASSERT_EQ(s->temparray.size(), 5u);  // the cart, three goods, one object nested in a good
  EXPECT_EQ(s->temparray[0].get(), cart);
  EXPECT_EQ(cart->get("DragObjectCashierMode"), nullptr);
  // Starts at 1 because entry 0 is the cart itself, which must stay without a handler.
  for (size_t i = 1; i < s->temparray.size(); ++i) {
    SCOPED_TRACE(i);
    sm::Component* handler = s->temparray[i]->get("DragObjectCashierMode");
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(till.field(handler, "_cashierAI").is_null());
  }
}

TEST(Collisionscript, ReleasedCustomerWalksOnAndTheNextComesASecondLater) {
  struct Case {
    int next;  // cahsiercounter before the release
    int current;
    int after;
  };
  // The last two cases cover the wrap. With the counter at 0 the current customer is 29 and
  // customer 0 is sent next; sending customer 29 takes the counter back to 0.
  for (Case k : {Case{5, 4, 6}, Case{0, 29, 1}, Case{29, 28, 0}}) {
    SCOPED_TRACE(k.next);
    Till till;
    till.send(k.current);
    EXPECT_EQ(Collisionscript::currentIndex(), k.current);
    till.script(k.current)->OnTriggerEnter(*till.counterCube);
    till.script(k.current)->resume();
    EXPECT_FALSE(till.stopped(k.current));
    // The next customer is due one second after the release, so it is absent at 0.9 s and present
    // at 1.1 s.
    till.t.seconds(0.9);
    EXPECT_FALSE(till.customer(k.next).activeSelf());
    till.t.seconds(0.2);
    EXPECT_TRUE(till.customer(k.next).activeSelf());
    EXPECT_FALSE(till.stopped(k.next));
    EXPECT_EQ(SV::cahsiercounter, k.after);
  }
}

TEST(Collisionscript, AtTheExitTheCustomerLeavesAndHandsTheControllerToTheNext) {
  Till till;
  till.send(3);
  Collisionscript* leaving = till.script(3);
  leaving->OnTriggerEnter(*till.counterCube);
  leaving->resume();
  till.t.seconds(1.1);  // customer 4 is on its way
  leaving->OnTriggerEnter(*till.destroyCube);
  EXPECT_FALSE(till.customer(3).activeSelf());
  EXPECT_EQ(till.customer(3).tag(), "Untagged");
  EXPECT_TRUE(till.stopped(3));
  EXPECT_EQ(till.field(till.cashier, "_collisionscript"),
            sm::componentRefToJson(sm::ComponentRefBase(till.script(4))));
  EXPECT_TRUE(till.t.log.contains("Customer 4"));  // the one now being served
  // The script is looked up again only after a frame has run, by which time it must be gone from
  // the customer that left.
  till.t.frames(1);
  EXPECT_EQ(till.script(3), nullptr);
  // Customer 4 was sent before the exit was reached, so leaving must not send another; that would
  // make this 6.
  EXPECT_EQ(SV::cahsiercounter, 5);
}

TEST(Collisionscript, ReachingTheExitBeforeTheNextIsSentStillSendsIt) {
  Till till;
  till.send(7);
  till.script(7)->resume();
  // Half the delay has passed, so the next customer is still pending when the exit is reached and
  // has to be sent at once.
  till.t.seconds(0.5);
  till.script(7)->OnTriggerEnter(*till.destroyCube);
  EXPECT_TRUE(till.customer(8).activeSelf());
  EXPECT_EQ(SV::cahsiercounter, 9);
  // Runs past the moment the original delay would have ended. A send left pending would raise the
  // counter to 10.
  till.t.seconds(1.0);
  EXPECT_EQ(SV::cahsiercounter, 9);  // once, not again later
}

}  // namespace
