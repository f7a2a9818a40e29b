#include <gtest/gtest.h>

#include <climits>

#include "shopping/Checkout.h"
#include "state/StaticVariables.h"
#include "support/TestWorld.h"

namespace {

// A good under a turned, scaled cart glides onto a counter place at every frame rate the game
// runs at, and arrives: at a thousand frames a second each step is a few micrometres, where
// float rounding alone could hold it short of the place for ever.
TEST(Checkout, AGlideArrivesAtEveryFrameRate) {
  for (float fps : {15.0f, 60.0f, 144.0f, 1000.0f}) {
    SCOPED_TRACE(fps);
    sm::test::TestWorld t;
    sm::GameObject& cart = t->createObject("Cart");
    cart.setPosition({2.856f, 0.0f, -8.3f});
    cart.setEulerAngles({0.0f, 90.0f, 0.0f});
    cart.setLocalScale(sm::vec3(1.3f));
    sm::GameObject& good = t->createObject("Red Milk", &cart);
    good.setLocalPosition({0.13f, 0.62f, -0.21f});
    const sm::vec3 place{1.7f, 0.97f, -7.82f};
    bool arrived = false;
    for (int frame = 0; frame < int(5 * fps) && !arrived; ++frame) {
      t->step(1.0f / fps);
      arrived = glideTowards(*t, good, place, 30.0f);
    }
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(sm::samePosition(good.position(), place));
  }
}

// The scan count is shared state a script may set anywhere: below the first slot or at the
// int limit a scan bills nothing and writes no slot, and the count holds instead of wrapping.
TEST(Checkout, AScanCountOutOfRangeBillsNothing) {
  struct Case {
    int before, after;
    bool logged;
  };
  for (Case c : {Case{-5, -4, true}, Case{INT_MIN, INT_MIN + 1, true}, Case{-1, 0, true},
                 Case{kBilledScans, kBilledScans + 1, false}, Case{INT_MAX, INT_MAX, false}}) {
    SCOPED_TRACE(c.before);
    restoreInitialValues();
    sm::Log log;
    log.setEcho(false);
    StaticVariables::Totalprice = 3.0f;
    StaticVariables::Pricecheckcount = c.before;
    EXPECT_EQ(billScan("$2.50", log), c.after);
    EXPECT_EQ(StaticVariables::Pricecheckcount, c.after);
    EXPECT_EQ(StaticVariables::Totalprice, 3.0f);
    EXPECT_EQ(log.contains("is out of range; the scan is not billed"), c.logged);
    for (const std::string* slot : {&StaticVariables::price1, &StaticVariables::price5})
      EXPECT_EQ(*slot, "");
  }
  restoreInitialValues();
}

}  // namespace
