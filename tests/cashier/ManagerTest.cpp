#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "cashier/RegisterWorld.h"
#include "cashier/TillWorld.h"
#include "platform/JsonText.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/Checkout.h"
#include "shopping/MainScript.h"
#include "state/PrefKeys.h"

namespace {

using sm::test::RegisterWorld;

// The bill as the scanning forms it: each price text read in single precision, summed in
// single precision in scan order.
float billOf(std::initializer_list<const char*> prices) {
  float bill = 0;
  for (const char* p : prices) {
    float price = 0;
    std::from_chars(p, p + std::strlen(p), price);
    bill += price;
  }
  return bill;
}

TEST(CalculatorKeys, KeySequencesGiveTheirDisplays) {
  struct Case {
    const char* keys;
    const char* entry;
    const char* result;
    const char* op;
  };
  const Case cases[] = {
      {"", "0", "0", ""},
      {"12+5=", "5", "17", "="},
      {"0.", "0.", "0", ""},
      {".", "0.", "0", ""},
      {"05", "5", "0", ""},
      {"00", "0", "0", ""},
      {"0.05", "0.05", "0", ""},
      {"12+5", "5", "12", "+"},   // a new number replaces the entry after an operator
      {"2+3++", "3", "5", "+"},   // the second "+" in a row does nothing
      {"12+5==", "5", "5", "="},  // a repeated "=" takes the last typed number
      {"6x7=", "7", "42", "="},
      {"9-12=", "12", "-3", "="},
      {"2÷3=", "3", "0.666666666666667", "="},
      {"50%", "50", "0.5", ""},
      {"5±", "5", "-5", ""},
      {"±", "0", "0", ""},           // never "-0"
      {"12+50%=", "50", "62", "="},  // "%" leaves the entry, which "=" then reads
      {"5±+", "5", "5", "+"},
      {"7÷0=", "ERROR", "7", "="},
      {"7÷0=3", "3", "0", ""},  // the key after "ERROR" clears first
      {"7÷0=+", "0", "0", ""},
      {"12+5c", "0", "0", ""},
      {"0.5.", "0.5.", "0", ""},
      {"0.5.+", "0.5.", "0", ""},  // not a number: operators do nothing
      {"0.5.%", "0.5.", "0", ""},
      {"1234567890123456", "123456789012345", "0", ""},
      {"999999999999999+1=", "1", "1E+15", "="},
      {"100000000000000+0=", "0", "100000000000000", "="},
      {"0.01%", "0.01", "0.0001", ""},
      {"0.001%", "0.001", "1E-05", ""},
      {"1÷3=", "3", "0.333333333333333", "="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    RegisterWorld r;
    r.addCalculator();
    r.keys(c.keys);
    EXPECT_EQ(r.entry(), c.entry);
    EXPECT_EQ(r.result(), c.result);
    EXPECT_EQ(r.op(), c.op);
  }
}

TEST(CalculatorKeys, OverflowShowsErrorLikeADivisionByZero) {
  RegisterWorld r;
  r.addCalculator();
  std::string keys = "999999999999999";
  for (int i = 0; i < 20; ++i) keys += "x999999999999999";
  r.keys(keys);
  std::string lastFinite = r.result();
  r.keys("=");
  EXPECT_EQ(r.entry(), "ERROR");
  EXPECT_EQ(r.result(), lastFinite);
  r.keys("4");
  EXPECT_EQ(r.entry(), "4");
  EXPECT_EQ(r.result(), "0");
}

TEST(CalculatorKeys, CaptionsOutsideTheKeyTable) {
  RegisterWorld r;
  sm::World& w = *r.world;
  Manager& m = r.addCalculator();
  r.keys("5");
  w.call(m, "buttonTapped", "Quit");  // only the first character counts
  EXPECT_EQ(r.op(), "Q");
  EXPECT_EQ(r.result(), "5");
  r.keys("3=");
  EXPECT_TRUE(r.log.contains("unknown: Q"));
  EXPECT_EQ(r.result(), "0");  // the unknown operator left the result as it was

  w.call(m, "buttonTapped", "");  // an empty caption is no key at all
  EXPECT_EQ(r.result(), "0");
  EXPECT_EQ(r.op(), "=");
}

TEST(CalculatorKeys, PointIsTheSeparatorWhateverTheLocale) {
  std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale here";
  RegisterWorld r;
  r.addCalculator();
  StaticVariables::Totalprice = billOf({"1.5", "1.25"});
  r.keys("1.5+1.25=");
  std::string result = r.result();
  bool paid = StaticVariables::Timecount;
  r.keys("c0.1%");
  std::string percent = r.result();
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(result, "2.75");
  EXPECT_TRUE(paid);
  EXPECT_EQ(percent, "0.001");
}

// ---- Store level -------------------------------------------------------------------------

// The store level's side of the checkout: the player's handler with its cash drawer, and the
// level controller with the try-again notice and the fade picture.
struct StoreRegister : RegisterWorld {
  StoreRegister() : RegisterWorld("Customer Mode") {
    StaticVariables::LevelCounter = 2;
    sm::World& w = *world;
    audio = &addSoundController();
    sm::GameObject& holder = w.createObject("Script Holder");
    controller = holder.add<MainScript>();
    tryAgain = &w.createObject("Tryagain");
    tryAgain->setActive(false);
    controller->Tryagain = tryAgain;
    blackBg = &w.createObject("BlackBg");
    blackBg->add<sm::Image>()->setAlpha(0);
    controller->BlackBg = blackBg;
    controller->_audio = audio;
    sm::GameObject& player = w.createObject("Player");
    player.setTag("Player");
    handler = player.add<CharacterCollisions>();
    sm::GameObject& drawer = w.createObject("Drawer");
    drawer.add<sm::Animator>()->setEnabled(false);
    handler->counterdrawer = &drawer;
    addCalculator();
    StaticVariables::Timecount = false;  // the countdown runs while the player adds
  }
  bool drawerOpen() const { return world->find("Drawer")->get<sm::Animator>()->enabled(); }

  AudioManager* audio = nullptr;
  MainScript* controller = nullptr;
  CharacterCollisions* handler = nullptr;
  sm::GameObject* tryAgain = nullptr;
  sm::GameObject* blackBg = nullptr;
};

TEST(CalculatorStore, EachResultIsJudgedAgainstTheBill) {
  enum Verdict { None, Paid, Wrong };
  struct Case {
    std::string keys;
    std::vector<const char*> prices;  // scanned in turn
    Verdict last;                     // what the last key brought
    bool billOnly = false;  // the bill set without price texts: judged in single precision
  };
  const std::string huge = "999999999999999x999999999999999x999999999999999";  // 1E+45
  const Case cases[] = {
      {"12+5=", {"12", "5"}, Paid},
      {"12+5", {"17"}, None},
      {"12+", {"17"}, None},  // still adding
      {"12-", {"17"}, Wrong},
      {"12+", {"12"}, Paid},  // a partial sum that is the bill pays at once
      {"17=", {"17"}, Paid},
      {"12+5==", {"99"}, Wrong},
      {"%", {}, Paid},  // nothing scanned yet: 0 is the bill
      {"7÷", {"5"}, Wrong},
      {"7÷0=", {"5"}, Wrong},
      {"5=", {"5"}, Paid},
      {"5.00=", {"5"}, Paid},
      {"5.01=", {"5"}, Wrong},
      {"4.99=", {"5"}, Wrong},
      {"0.1+0.2=", {"0.1", "0.2"}, Paid},
      {"17.51+44.94=", {"17.51", "44.94"}, Paid},
      {"62.45=", {"17.51", "44.94"}, Paid},
      {"62.44=", {"17.51", "44.94"}, Wrong},
      {"62.46=", {"17.51", "44.94"}, Wrong},
      {"62.449=", {"17.51", "44.94"}, Wrong},  // not a whole number of cents
      {"62.4500001=", {"17.51", "44.94"}, Wrong},
      {"20000=", {"20000"}, Paid},
      {"20000.01=", {"20000"}, Wrong},
      {"19999.99=", {"20000"}, Wrong},
      {"20000.01=", {"19999.99", "0.02"}, Paid},
      {"0.0000001=", {}, Wrong},
      {"2.5+1=", {" 2.50 ", "1"}, Paid},
      {"1.255=", {"1.255"}, Paid},  // no whole cents: the single-precision bill
      {"1.26=", {"1.255"}, Wrong},
      {"17=", {"17"}, Paid, true},
      {"17.01=", {"17"}, Wrong, true},
      {huge + "=", {"5"}, Wrong},  // beyond single precision, judged all the same
      {huge + "=", {"5"}, Wrong, true},
      {huge + "+", {"5"}, None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + (c.billOnly ? " (bill only)" : ""));
    StoreRegister s;
    if (c.billOnly) {
      float bill = 0;
      for (const char* p : c.prices) bill += readPrice(p);
      StaticVariables::Totalprice = bill;
    } else {
      for (const char* p : c.prices) billScan(p, s.log);
    }
    const std::string& keys = c.keys;
    size_t last = keys.size() - 1;
    while (last > 0 && (keys[last] & 0xC0) == 0x80) --last;
    s.keys(keys.substr(0, last));
    s.log.clear();
    s.tryAgain->setActive(false);
    s.keys(keys.substr(last));
    Verdict got = s.logCount("congrats bill paid") ? Paid : s.tryAgain->activeSelf() ? Wrong : None;
    EXPECT_EQ(got, c.last);
  }
}

TEST(CalculatorStore, RightTotalHoldsTheClockAndPaysOnce) {
  StoreRegister s;
  StaticVariables::Totalprice = 17;
  s.keys("12+5=");
  EXPECT_TRUE(StaticVariables::Timecount);
  EXPECT_TRUE(s.drawerOpen());
  EXPECT_EQ(s.audio->Opencashtray->playCount, 1);
  EXPECT_EQ(s.logCount("congrats bill paid"), 1);

  // Further keys would pay again (or call the paid total wrong): they are refused.
  s.keys("=17=");
  EXPECT_EQ(s.result(), "17");
  EXPECT_EQ(s.entry(), "5");
  EXPECT_EQ(s.logCount("congrats bill paid"), 1);
  EXPECT_FALSE(s.tryAgain->activeSelf());

  s.seconds(1.1);  // the fade to black of the payment
  sm::vec4 to{0.0f};
  ASSERT_TRUE(s.world->tweens().running(*s.blackBg, sm::TweenProperty::Alpha, &to));
  s.seconds(5.0);
  EXPECT_EQ(s.logCount("insidecallmainscript"), 1);
  EXPECT_EQ(s.save->getInt(kToatlEarning), CharacterCollisions::kCompletionReward);
  EXPECT_EQ(s.result(), "17");  // nothing clears the paid total
}

TEST(CalculatorStore, WrongTotalShowsTheTryAgainNoticeForThreeSeconds) {
  struct Case {
    const char* typedUnder;  // keys typed while the notice is up
    const char* entry;       // the displays once it has closed
    const char* result;
    const char* op;
  };
  const Case cases[] = {
      {"", "0", "0", ""},     // the judged total is cleared
      {"4", "4", "12", "-"},  // a new try is kept
      {"c3", "3", "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typedUnder);
    StoreRegister s;
    StaticVariables::Totalprice = 17;
    s.keys("12-");
    EXPECT_TRUE(s.tryAgain->activeSelf());
    EXPECT_EQ(s.audio->Gameover->playCount, 1);
    EXPECT_FALSE(StaticVariables::Timecount);
    s.seconds(2.9);
    s.keys(c.typedUnder);  // the player may type on under the notice
    s.seconds(0.2);
    EXPECT_FALSE(s.tryAgain->activeSelf());
    EXPECT_EQ(s.entry(), c.entry);
    EXPECT_EQ(s.result(), c.result);
    EXPECT_EQ(s.op(), c.op);
    EXPECT_FALSE(s.drawerOpen());
  }
}

TEST(CalculatorStore, TotalPaidUnderTheNoticeStaysShown) {
  StoreRegister s;
  StaticVariables::Totalprice = 17;
  s.keys("12-");
  s.seconds(1);
  ASSERT_TRUE(s.tryAgain->activeSelf());
  s.keys("c17=");
  EXPECT_EQ(s.logCount("congrats bill paid"), 1);
  EXPECT_FALSE(s.tryAgain->activeSelf());  // gone at the right total, before PAID stamps
  s.seconds(2.5);                          // the notice's close runs now
  EXPECT_FALSE(s.tryAgain->activeSelf());
  EXPECT_EQ(s.result(), "17");
  EXPECT_EQ(s.entry(), "17");
}

// ---- Cashier level -----------------------------------------------------------------------

struct CashierRegister : sm::test::TillWorld {
  CashierRegister() {
    arrive();
    StaticVariables::Phaseone = 2;
    StaticVariables::Totalprice = 17;
  }
  sm::Animator* drawer() const { return ai->counterdrawer->get<sm::Animator>(); }
};

TEST(CalculatorCashier, RightTotalOpensTheDrawerUntilItClosesAndClears) {
  CashierRegister c;
  c.keys("12+5=");
  EXPECT_TRUE(StaticVariables::Timecount);
  EXPECT_TRUE(c.drawer()->enabled());
  EXPECT_TRUE(c.drawer()->GetBool("OpenTray"));
  EXPECT_EQ(c.audio->Opencashtray->playCount, 1);
  EXPECT_EQ(c.logCount("congrats bill paid"), 1);

  c.keys("=");  // would pay the customer a second time
  c.keys("9");
  EXPECT_EQ(c.entry(), "5");
  EXPECT_EQ(c.logCount("congrats bill paid"), 1);

  c.seconds(0.85);
  EXPECT_EQ(StaticVariables::Phaseone, 3);  // the pay-out view, once
  c.seconds(0.2);
  EXPECT_TRUE(c.shown("awesomeemoji"));
  c.seconds(1.3);  // 2.35 s: the drawer has closed and cleared the calculator
  EXPECT_FALSE(c.drawer()->GetBool("OpenTray"));
  EXPECT_EQ(c.result(), "0");
  EXPECT_EQ(c.entry(), "0");
  c.keys("9");
  EXPECT_EQ(c.entry(), "9");
  c.seconds(1.2);
  EXPECT_FALSE(c.shown("awesomeemoji"));
  EXPECT_FALSE(c.shown("pooremoji"));
  EXPECT_EQ(StaticVariables::Phaseone, 3);
}

TEST(CalculatorCashier, WrongTotalSendsTheCustomerOffAndCostsTheBar) {
  struct Case {
    float fill;
    int phase;  // right after the wrong total
    float fillAfter;
  };
  for (const Case& k : {Case{0.5f, 3, 0.15f}, Case{0.2f, 3, 0.0f}, Case{0.0f, 2, 0.0f}}) {
    SCOPED_TRACE(k.fill);
    CashierRegister c;
    c.bar->fillAmount = k.fill;
    StaticVariables::Timecount = true;  // only the verdict moves the bar here
    Collisionscript* atTill = c.handler(c.current());
    c.keys("12-");
    EXPECT_EQ(StaticVariables::Phaseone, k.phase);
    c.keys("=17=");  // the customer is already judged
    EXPECT_EQ(StaticVariables::Phaseone, k.phase);
    EXPECT_EQ(c.logCount("congrats bill paid"), 0);

    c.seconds(0.55);
    EXPECT_TRUE(c.shown("pooremoji"));
    EXPECT_EQ(c.audio->Gameover->playCount, 1);
    EXPECT_EQ(c.ai->_collisionscript.get(), atTill);
    EXPECT_TRUE(atTill->IsInvoking("resume2"));  // walks on; the next follows
    EXPECT_FLOAT_EQ(c.bar->fillAmount, k.fillAfter);
    EXPECT_EQ(c.result(), "0");
    EXPECT_EQ(c.op(), "");

    c.seconds(1.5);
    EXPECT_EQ(StaticVariables::Phaseone, 0);  // the next customer's checkout
    EXPECT_FALSE(c.shown("pooremoji"));
    EXPECT_TRUE(c.customer(1).activeSelf());
  }
}

// The keys work on after a verdict, but the customer judged is not judged again: a second
// right or wrong total would pay it twice or send it off again, and call in the customer
// after next as well. The next customer at the till starts on a clear calculator and is
// judged as usual.
TEST(CalculatorCashier, EachCustomerIsJudgedOnce) {
  struct Case {
    const char* first;
    double after;  // seconds, past the drawer's close or the send-off
    const char* second;
    const char* shown;  // what the second keys show
    int paid;
  };
  for (const Case& k : {Case{"17=", 2.5, "%", "0", 1}, Case{"17=", 2.5, "17=", "17", 1},
                        Case{"17=", 2.5, "12-", "12", 1}, Case{"12=", 0.7, "17=", "17", 0}}) {
    SCOPED_TRACE(std::string(k.first) + " then " + k.second);
    CashierRegister c;
    const int next = StaticVariables::cahsiercounter;
    c.keys(k.first);
    c.seconds(k.after);
    c.keys(k.second);
    EXPECT_EQ(c.result(), k.shown);
    c.seconds(4.5 - k.after);
    EXPECT_EQ(c.logCount("congrats bill paid"), k.paid);
    EXPECT_EQ(StaticVariables::cashiermodesuccesscount, k.paid);
    EXPECT_EQ(c.audio->Gameover->playCount, 1 - k.paid);
    EXPECT_EQ(StaticVariables::cahsiercounter, next + 1);  // one customer sent in
    EXPECT_EQ(StaticVariables::pricelist, 1);
    EXPECT_EQ(StaticVariables::Phaseone, 0);
    EXPECT_TRUE(c.customer(next).activeSelf());
    EXPECT_FALSE(c.customer(next + 1).activeSelf());

    c.keys("5+");  // after the reset, before the next customer is at the till
    c.arrive();
    EXPECT_EQ(c.result(), "0");
    EXPECT_EQ(c.op(), "");
    StaticVariables::Phaseone = 2;
    c.keys("17=");
    EXPECT_EQ(c.logCount("congrats bill paid"), k.paid + 1);
  }
}

// ---- Keys --------------------------------------------------------------------------------

TEST(CalculatorKey, PressClicksAnimatesTheKeypadAndPassesTheFirstCharacter) {
  RegisterWorld r;
  AudioManager& audio = r.addSoundController();
  r.addCalculator();
  r.world->find("Register/Keypad/Row/Key +/Caption")->get<sm::Text>()->text = "+ add";
  auto* keypad = r.world->find("Register/Keypad")->get<sm::Animator>();
  keypad->setEnabled(false);
  r.keys("2+3=");
  EXPECT_EQ(r.result(), "5");
  EXPECT_EQ(r.op(), "=");
  EXPECT_EQ(audio.keyboardclick->playCount, 4);
  EXPECT_TRUE(keypad->enabled());
  EXPECT_TRUE(keypad->GetBool("Pressed"));
  r.seconds(0.55);
  EXPECT_FALSE(keypad->GetBool("Pressed"));
}

TEST(CalculatorKey, KeysFindANewCalculatorOnceTheOldOneIsGone) {
  RegisterWorld r;
  r.addCalculator();
  r.keys("4");
  EXPECT_EQ(Buttonn::_calcManager, r.manager);
  r.world->destroy(r.world->find("Register"));
  r.world->destroy(r.world->find("Total Amount Input"));
  r.seconds(0.1);
  EXPECT_EQ(Buttonn::_calcManager, nullptr);
  r.addCalculator();
  r.keys("7");
  EXPECT_EQ(r.entry(), "7");
  EXPECT_EQ(Buttonn::_calcManager, r.manager);
}

}  // namespace
