/*
 * Runs the cashier's till as a player would, with taps, calculator keys, buttons and simulated
 * time, and checks the bar, the panels, the end of the shift, the ring of customers and the
 * content check. State passes between steps through the StaticVariables statics: Phaseone goes 0
 * while goods are unloaded, 1 while they are scanned, 2 at the total and back to 0 for the next
 * customer, while Timecount set to true stops the bar's clock. The bar drains 0.006 a second, a
 * figure that many of the expected values below are built from. Order matters: a customer has to
 * arrive before a bill is set or a verdict typed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cashier/TillWorld.h"
#include "state/PrefKeys.h"

namespace {

using sm::GameObject;
using sm::test::TillWorld;
using SV = StaticVariables;
using Op = void (CashierModeAI::*)();

constexpr float kFrame = TillWorld::kFrame;
const std::vector<sm::test::Good> kOneGood = {{"Fish", "11.5"}};

// The customer at the till and a bill of 17 set without scanning: the next keys are a verdict.
struct AtTheTotal : TillWorld {
  // The statics are written after arrive(), so nothing the arrival does to them can replace the
  // phase or the bill.
  AtTheTotal() {
    arrive();
    SV::Phaseone = 2;
    SV::Totalprice = 17;
  }
};

float fill(const TillWorld& w) {
  return w.bar->fillAmount;
}

// ---- The bar ----------------------------------------------------------------------------

TEST(CashierBar, AVerdictMovesTheBarWithinItsBoundsAndAnEmptyBarEndsTheShift) {
  // A right total adds 0.3 and a wrong one takes 0.35, both held within 0 and 1: 0.5 becomes 0.8,
  // and 0.2 - 0.35 = -0.15 ends at 0. Against the bill of 17, "17=" is right and "12-" is wrong.
  struct Case {
    const char* keys;
    float fill;
    bool paused;  // the pause panel open before the verdict
    float after;  // once the verdict has moved the bar
    bool endsNextFrame;
  };
  const Case cases[] = {
      {"17=", 0.8f, false, 1.0f, false},  // 1.1 held at full
      {"17=", 0.5f, false, 0.8f, false},
      {"12-", 0.2f, false, 0.0f, true},  // the drain runs under the notice, then 0.35 off
      {"12-", 0.2f, true, 0.0f, false},  // empty, but no game over while paused
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.keys) + " at " + std::to_string(k.fill) +
                 (k.paused ? " paused" : ""));
    AtTheTotal w;
    w.bar->fillAmount = k.fill;
    if (k.paused) w.ai->PauseButton();
    w.keys(k.keys);
    // Stops on the very frame that shows the verdict's picture, so the bar is read before any
    // later drain. The limit of 180 frames lets a verdict that never shows fail the checks below
    // instead of hanging.
    for (int i = 0; i < 180 && !w.ai->dollarblast->activeSelf() && !w.shown("pooremoji"); ++i)
      w.seconds(kFrame);
    EXPECT_FLOAT_EQ(fill(w), k.after);
    EXPECT_FALSE(w.shown("Reputationscreen"));
    // An emptied bar is noticed one frame after the verdict, so the game over screen has to be
    // absent just before this step and present just after it.
    w.seconds(kFrame);
    EXPECT_EQ(w.shown("Reputationscreen"), k.endsNextFrame);
    if (!k.paused) continue;
    // The verdict is still paused here. The reset for the next customer must neither lift the
    // pause nor refill the bar, because the first frame after resume() has to find it empty and
    // end the shift.
    w.seconds(2.0);  // past the reset for the next customer
    EXPECT_FALSE(w.shown("Reputationscreen"));
    w.ai->resume();
    w.seconds(kFrame);
    EXPECT_TRUE(w.shown("Reputationscreen"));
  }
}

TEST(CashierBar, DrainsByTimeWhateverTheFrameRate) {
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    SCOPED_TRACE(fps);
    TillWorld w;
    w.bar->fillAmount = 1.0f;
    // 300, 600 and 1440 steps all make 10 seconds, so the loss must be 10 * 0.006 = 0.06 each
    // time. A drain counted by frames would differ between the rates.
    for (int i = 0; i < int(10 * fps); ++i) w.world->step(1.0f / fps);
    EXPECT_NEAR(fill(w), 1.0f - 0.06f, 1e-4f);
  }
}

TEST(CashierBar, PauseAndSettingsHoldTheDrainUntilClosed) {
  struct Case {
    const char* panel;
    Op open, close;
  };
  const Case cases[] = {
      {"Pausescreen", &CashierModeAI::PauseButton, &CashierModeAI::resume},
      {"Settingscreen", &CashierModeAI::SettingButton, &CashierModeAI::CloseSettingsButton},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.panel);
    TillWorld w;
    w.bar->fillAmount = 0.5f;
    (w.ai->*k.open)();
    w.seconds(2.0);
    EXPECT_TRUE(w.shown(k.panel));
    // Compared exactly: a held bar must not lose even one frame's worth.
    EXPECT_EQ(fill(w), 0.5f);
    w.ai->RateLater();  // only closes the rate dialog
    w.seconds(1.0);
    EXPECT_EQ(fill(w), 0.5f);
    (w.ai->*k.close)();
    w.seconds(1.0);
    EXPECT_NEAR(fill(w), 0.5f - 0.006f, 1e-5f);
    // With no panel open the same call must not stop the clock either: a second second costs
    // another 0.006, 0.012 in all.
    w.ai->RateLater();
    w.seconds(1.0);
    EXPECT_NEAR(fill(w), 0.5f - 0.012f, 1e-5f);
  }
}

// Two holding panels open at once: closing one leaves the bar held by the other.
TEST(CashierBar, ClosingOnePanelLeavesTheOtherHoldingTheDrain) {
  struct Case {
    const char* under;
    Op close;
    bool firstVisit;
  };
  const Case cases[] = {
      {"instructions", &CashierModeAI::resume, true},  // paused over the how-to
      {"pause", &CashierModeAI::CloseSettingsButton, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.under);
    TillWorld w({{"Red Milk", "3"}}, k.firstVisit);
    // Long enough for the how-to of a first visit, which opens about one second in, to be the
    // lower of the two panels.
    w.seconds(1.2);
    if (!k.firstVisit) w.ai->PauseButton();
    Op second = k.firstVisit ? &CashierModeAI::PauseButton : &CashierModeAI::SettingButton;
    (w.ai->*second)();
    // Set once both panels are open, so the drain of the first 1.2 seconds does not enter into the
    // comparison.
    w.bar->fillAmount = 0.5f;
    (w.ai->*k.close)();
    w.seconds(1.0);
    EXPECT_EQ(fill(w), 0.5f);
  }
}

TEST(CashierBar, TheResetAfterAVerdictLeavesAnOpenPanelHoldingTheDrain) {
  // The panel opens one second after the verdict, between the keys and the gain. The gain must
  // still arrive, 0.5 + 0.3 = 0.8, and the reset must not start the clock under the open panel:
  // one second of drain would leave 0.794.
  for (Op open : {&CashierModeAI::PauseButton, &CashierModeAI::SettingButton}) {
    SCOPED_TRACE(open == &CashierModeAI::PauseButton ? "pause" : "settings");
    AtTheTotal w;
    w.bar->fillAmount = 0.5f;
    w.keys("17=");
    w.seconds(1.0);
    (w.ai->*open)();
    w.seconds(3.5);  // the bar's gain at 2 s, the reset for the next customer at 4 s
    EXPECT_EQ(SV::Phaseone, 0);
    EXPECT_FLOAT_EQ(fill(w), 0.8f);
    w.seconds(1.0);
    EXPECT_FLOAT_EQ(fill(w), 0.8f);
  }
}

// ---- Instructions and game over ---------------------------------------------------------

TEST(CashierInstructions, OnlyTheFirstVisitEverShowsThemAndTheyHoldTheBar) {
  for (bool firstVisit : {true, false}) {
    SCOPED_TRACE(firstVisit ? "first visit" : "later visit");
    TillWorld w(kOneGood, firstVisit);
    // The checks at 0.9 and 1.1 seconds bracket the moment the how-to opens, one second into the
    // visit.
    w.seconds(0.9);
    EXPECT_FALSE(w.shown("instructionsBG"));
    w.seconds(0.2);
    EXPECT_EQ(w.shown("instructionsBG"), firstVisit);
    const float before = fill(w);
    w.seconds(2.0);
    if (!firstVisit) {
      EXPECT_NEAR(fill(w), before - 0.012f, 1e-5f);
      continue;
    }
    EXPECT_EQ(fill(w), before);
    w.ai->CloseInstructionsBG();
    // Closing the how-to is what records the visit in the save, besides letting the drain go on.
    EXPECT_EQ(w.save->getInt(kIsrunningfirsttime), 1);
    w.seconds(1.0);
    EXPECT_NEAR(fill(w), before - 0.006f, 1e-5f);
    EXPECT_FALSE(w.shown("instructionsBG"));
  }
}

TEST(CashierGameOver, RateDialogOnlyUntilRatedAndTheShiftEndsOnce) {
  for (int rated : {0, 1}) {
    SCOPED_TRACE(rated);
    TillWorld w;
    w.save->setInt(kRateclicked, rated);
    // At 0.006 a second this lasts 1/120 of a second.
    w.bar->fillAmount = 0.00005f;  // less than one frame's drain
    w.seconds(kFrame);
    EXPECT_TRUE(w.shown("Reputationscreen"));
    EXPECT_EQ(w.shown("rateusdialogue"), rated == 0);
    EXPECT_TRUE(SV::Timecount);

    // Both are hidden by hand so that a second ending would show itself by opening them again.
    w.world->findAny("Reputationscreen")->setActive(false);
    w.world->findAny("rateusdialogue")->setActive(false);
    // Buttons that release the clock keep it stopped once the shift is over.
    for (Op release : {&CashierModeAI::resume, &CashierModeAI::CloseSettingsButton,
                       &CashierModeAI::CloseInstructionsBG}) {
      (w.ai->*release)();
      EXPECT_TRUE(SV::Timecount);
    }
    SV::Timecount = false;  // and a clock running anyway ends nothing twice
    w.seconds(1.0);
    EXPECT_FALSE(w.shown("Reputationscreen"));
    EXPECT_FALSE(w.shown("rateusdialogue"));
    EXPECT_EQ(fill(w), 0.0f);
  }
}

// ---- Serving customers ------------------------------------------------------------------

TEST(CashierServe, EverySecondRightTotalAsksForAFullScreenAd) {
  TillWorld w(kOneGood);
  std::vector<int> counts;
  // The right totals run 1, 1, 2, 3, 4 over these five customers, and an ad is logged at 2 and at
  // 4.
  for (bool right : {true, false, true, true, true}) {
    // Refilled for each customer, or the drain and the wrong total's 0.35 could add up and end the
    // shift midway.
    w.bar->fillAmount = 1.0f;
    w.serve(right);
    counts.push_back(w.logCount("inters"));
  }
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 1, 2}));  // wrong totals do not count
}

TEST(CashierServe, EveryCustomerAfterTheFirstStartsAtTheWideView) {
  TillWorld w(kOneGood);
  sm::Camera* cam = w.ai->cam.get();
  for (bool right : {true, false, true}) {
    w.bar->fillAmount = 1.0f;
    w.toTheTotal();
    w.seconds(1.5);
    EXPECT_LT(cam->fieldOfView, 65.0f);  // the calculator's view closes in
    w.payAndLeave(right);
    SCOPED_TRACE(right ? "after a right total" : "after a wrong total");
    EXPECT_EQ(SV::Phaseone, 0);
    // Compared exactly: the view has to be all the way back by the time the customer has left, not
    // still widening.
    EXPECT_EQ(cam->fieldOfView, CashierModeAI::kCustomerFieldOfView);
    w.seconds(1.0);  // the arrival view leaves the field of view alone
    EXPECT_EQ(cam->fieldOfView, CashierModeAI::kCustomerFieldOfView);
  }
}

// The index of the one price list shown, or -1 for none or several.
int shownPriceList(const TillWorld& w) {
  // -1 is no position in the ring, so a missing or doubled list cannot pass for the right one.
  int found = -1;
  for (size_t i = 0; i < w.ai->itemspricelist.size(); ++i)
    if (w.ai->itemspricelist[i]->activeSelf()) {
      if (found != -1) return -1;
      found = int(i);
    }
  return found;
}

TEST(CashierServe, TheRingWrapsAndEachServedCustomerSeesItsOwnPriceList) {
  TillWorld w(kOneGood);
  w.frame = 1.0f / 30.0f;
  // Taken before anything is unloaded: serving carries the good to the counter and on to the pile,
  // and a returning customer must have it back in this place.
  const sm::vec3 firstPlace = w.customer(0).child(1)->child(0)->localPosition();
  std::vector<int> shown, expected;
  for (int served = 1; served <= 61; ++served) {
    w.bar->fillAmount = 1.0f;
    const int ring = w.current();
    // With a ring of 30, customers 1, 31 and 61 all stand at position 0, so the run goes twice
    // round and starts a third lap.
    ASSERT_EQ(ring, (served - 1) % Collisionscript::kQueueLength);
    // The first customer is back for a second and a third time. Leaving had switched it off,
    // untagged it and removed its handler, so all of that must be restored. Its goods must carry
    // no checkout behaviour yet, since the arrival adds a fresh one.
    if (served == 31 || served == 61) {
      SCOPED_TRACE(served);
      GameObject& back = w.customer(ring);
      EXPECT_TRUE(back.activeSelf());
      EXPECT_EQ(back.tag(), "Player");
      EXPECT_NE(w.handler(ring), nullptr);
      GameObject* good = back.child(1)->child(0);
      EXPECT_TRUE(good->activeSelf());
      EXPECT_TRUE(sm::samePosition(good->localPosition(), firstPlace));
      EXPECT_TRUE(good->getAll<DragObjectCashierMode>().empty());
    }
    w.toTheTotal();
    ASSERT_EQ(SV::Phaseone, 2) << served;
    shown.push_back(shownPriceList(w));
    expected.push_back(ring);
    w.payAndLeave(true);
  }
  EXPECT_EQ(shown, expected);
  // 61 right totals make 61 / 2 = 30 ads, the odd one still waiting for its pair.
  EXPECT_EQ(w.logCount("inters"), 30);
}

TEST(CashierServe, LeavingTheShiftSendsACustomerOnTheNextVisit) {
  struct Case {
    const char* op;  // null: the shift left without either button
    bool sends;
    // A customer still walking reaches the till while the scene loads behind the loading
    // screen, after the button has put the ring back.
    bool arrivesDuringLoad = false;
  };
  for (const Case& k : {Case{nullptr, false}, Case{"Restart", true}, Case{"HomeButton", true},
                        Case{"Restart", true, true}, Case{"HomeButton", true, true}}) {
    SCOPED_TRACE(std::string(k.op ? k.op : "no button") +
                 (k.arrivesDuringLoad ? ", an arrival during the load" : ""));
    TillWorld w(kOneGood);
    w.serve();
    w.arrive();  // the second customer is at the till
    ASSERT_TRUE(SV::cahsiermoving);
    // cahsiercounter names the customer to send next, one ahead of the one at the till: position 1
    // is being served, so it reads 2 while pricelist reads 1.
    ASSERT_EQ(SV::cahsiercounter, 2);
    ASSERT_EQ(SV::pricelist, 1);
    if (k.op) {
      EXPECT_TRUE(w.world->call(*w.ai, k.op));
    }
    if (k.sends) {
      EXPECT_FALSE(SV::cahsiermoving);
      EXPECT_EQ(SV::cahsiercounter, 0);
      EXPECT_EQ(SV::pricelist, 0);
    }
    // Imitates the late arrival by setting what reaching the till sets. These values must not
    // survive into the next visit, or it would take a customer to be there already and send none.
    if (k.arrivesDuringLoad) {
      SV::cahsiermoving = true;
      SV::gameplayindicatorscount = 1;
    }
    w.ai->OnDestroy();  // the scene goes
    // The next visit's controller starts with the ring as this one left it.
    for (int i = 0; i < Collisionscript::kQueueLength; ++i) w.customer(i).setActive(false);
    w.ai->Start();
    EXPECT_EQ(w.customer(0).activeSelf(), k.sends);
    EXPECT_EQ(w.customer(0).tag() == "Player", k.sends);
  }
}

// ---- Content check ----------------------------------------------------------------------

TEST(CashierContent, BrokenTillsAreRefusedByName) {
  // Each case damages one thing in a fresh till and looks for a part of the message that names the
  // culprit. Names count from one, so customer(4) is "Customer 5".
  struct Case {
    const char* what;
    std::function<void(TillWorld&)> breakIt;
    const char* fragment;  // empty: accepted
  };
  auto destroy = [](TillWorld& w, GameObject* o) {
    w.world->destroy(o);
    w.seconds(kFrame);
  };
  const Case cases[] = {
      {"intact", [](TillWorld&) {}, ""},
      {"29 customers", [](TillWorld& w) { w.ai->customers.pop_back(); },
       "customers has 29 entries; the till serves a ring of 30"},
      {"a price list short", [](TillWorld& w) { w.ai->itemspricelist.pop_back(); },
       "itemspricelist has 29 entries"},
      {"an empty entry", [](TillWorld& w) { w.ai->customers[3] = {}; },
       "customers entry 3 is empty"},
      {"no cart", [&](TillWorld& w) { destroy(w, w.customer(4).child(1)); },
       "the customer \"Customer 5\" has no cart"},
      {"empty cart",
       [&](TillWorld& w) {
         GameObject* cart = w.customer(6).child(1);
         // Relies on destroyed children staying in the list until the next step. If they left at
         // once, childCount() would shrink under the loop and some would be skipped.
         for (size_t i = 0; i < cart->childCount(); ++i) w.world->destroy(cart->child(i));
         w.seconds(kFrame);
       },
       "the customer \"Customer 7\" brings an empty cart"},
      {"too few counter places", [](TillWorld& w) { w.ai->counterpos.resize(2); },
       "brings 3 goods and the counter has 2 places"},
      {"nested good",
       [](TillWorld& w) { w.world->createObject("Label", w.customer(8).child(1)->child(1)); },
       "the good \"Fish\" of the customer \"Customer 9\" has objects below it"},
      {"no scan picture", [&](TillWorld& w) { destroy(w, w.world->findAny("Orange Scan Image")); },
       "no scan picture \"Orange Scan Image\" for the good \"Orange\""},
      {"no price text",
       [&](TillWorld& w) { destroy(w, w.world->findAny("Red Milk Scan Image")->child(0)); },
       "the scan picture \"Red Milk Scan Image\" has no price text"},
      {"comma price",
       [](TillWorld& w) {
         // A lenient number parser would stop at the comma and bill 11, so the whole text has to
         // be a number.
         w.world->findAny("Fish Scan Image")->child(0)->get<sm::Text>()->text = "11,5";
       },
       "the price \"11,5\" of the good \"Fish\" is not a number"},
      {"empty price",
       [](TillWorld& w) {
         w.world->findAny("Fish Scan Image")->child(0)->get<sm::Text>()->text = "";
       },
       "the price \"\" of the good \"Fish\" is not a number"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TillWorld w;
    k.breakIt(w);
    const std::string problem = w.ai->CheckContent();
    // An empty fragment is found in any string, so the intact till needs a comparison of its own.
    if (*k.fragment == '\0') {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(k.fragment), std::string::npos) << problem;
    }
  }
}

}  // namespace
