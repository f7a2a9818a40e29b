/*
 * Drives the ATM keypad, the withdrawal buttons and the two close buttons through a StoreRig,
 * calling the handlers directly and letting game time run between calls. Keypad state is spread
 * over four slot texts, the Pin string and the static numbercounter, which rises only a moment
 * after each key, so the waits between calls are part of what is tested. Withdrawals are read back
 * from the saved total, and delayed effects are checked shortly before and shortly after they fall
 * due.
 */
#include <gtest/gtest.h>

#include "platform/World.h"
#include "shopping/StoreRig.h"
#include "state/PrefKeys.h"

namespace {

using sm::test::StoreRig;

// The bars keep empty slots visible: "2||3|" means the second and fourth slots are blank.
std::string slots(StoreRig& rig) {
  auto& cc = rig.handler();
  return cc.number1->text + "|" + cc.number2->text + "|" + cc.number3->text + "|" +
         cc.number4->text;
}

// The default wait outlasts the settle time, so the next digit gets its own slot. A test that
// wants keys to collide passes a shorter one.
void key(StoreRig& rig, const char* digit, double thenWait = 0.25) {
  rig.handler().numberfunc(digit);
  rig.seconds(thenWait);
}

sm::Button& confirmButton(StoreRig& rig) {
  return *rig.cc->confirmbutton->get<sm::Button>();
}

TEST(Atm, TheRightPinTypedSlowlyMakesConfirmLive) {
  StoreRig rig(1);
  rig.cc->ActiveATMBG();
  for (const char* d : {"4", "3", "2", "1"}) key(rig, d);
  EXPECT_EQ(slots(rig), "4|3|2|1");
  EXPECT_TRUE(rig.logged("4321"));
  EXPECT_TRUE(confirmButton(rig).interactable);
  EXPECT_TRUE(rig.cc->confirmbutton->get<sm::Animator>()->enabled());
  EXPECT_FALSE(rig.shown(rig.cc->wrongtextDisplay));
  EXPECT_EQ(rig.audio->ATMkeypress->playCount, 4);
}

TEST(Atm, WrongPinShowsTheNoticeLocksTheKeysAndClearStartsOver) {
  StoreRig rig(1);
  for (const char* d : {"4", "3", "2", "9"}) key(rig, d);
  EXPECT_FALSE(confirmButton(rig).interactable);
  EXPECT_TRUE(rig.shown(rig.cc->wrongtextDisplay));
  EXPECT_EQ(rig.audio->Gameover->playCount, 1);
  // key() already spent 0.25 s after the fourth digit, so this reaches 1.85 s and the next wait
  // 2.05 s, on either side of the notice's two seconds.
  rig.seconds(1.6);
  EXPECT_TRUE(rig.shown(rig.cc->wrongtextDisplay));
  rig.seconds(0.2);  // 2 s after the fourth key
  EXPECT_FALSE(rig.shown(rig.cc->wrongtextDisplay));

  key(rig, "7");  // a fifth key only sounds
  EXPECT_EQ(slots(rig), "4|3|2|9");
  EXPECT_EQ(rig.audio->ATMkeypress->playCount, 5);

  int clicks = rig.clicks();
  rig.cc->Clear();
  EXPECT_EQ(rig.clicks(), clicks + 1);
  EXPECT_EQ(slots(rig), "|||");
  EXPECT_EQ(rig.cc->Pin, "");
  key(rig, "5");
  EXPECT_EQ(slots(rig), "5|||");
}

TEST(Atm, KeysCloserThanTheSettleTimeShareASlotAndSkipTheNext) {
  StoreRig rig(1);
  // At 0.1 s the count is still 0, so "2" overwrites "1" in the first slot. Both pending rises
  // then land, the count becomes 2, and "3" goes to the third slot.
  key(rig, "1", 0.1);
  key(rig, "2");
  EXPECT_EQ(StaticVariables::numbercounter, 2);
  EXPECT_EQ(slots(rig), "2|||");
  key(rig, "3");
  EXPECT_EQ(slots(rig), "2||3|");
}

TEST(Atm, ClearRightAfterAKeyStillStartsAtTheFirstSlot) {
  StoreRig rig(1);
  for (const char* d : {"4", "3", "2"}) key(rig, d);
  key(rig, "9", 0.05);  // wrong, and cleared before its count has risen
  rig.cc->Clear();
  // Long enough for the rise pending from "9" to land if Clear had not cancelled it; the count
  // would then be 1 and the next "4" would go to the second slot.
  rig.seconds(0.3);
  EXPECT_EQ(StaticVariables::numbercounter, 0);
  for (const char* d : {"4", "3", "2", "1"}) key(rig, d);
  EXPECT_EQ(slots(rig), "4|3|2|1");
  EXPECT_TRUE(confirmButton(rig).interactable);
}

TEST(Atm, WithdrawalAddsTheAmountAndLocksEveryAmountButton) {
  struct Case {
    void (MainScript::*op)();
    int adds;
  };
  // The sums expected are the ones credited, which are not the figures in the method names:
  // TwoFifty adds 100.
  for (Case c : {Case{&MainScript::TwoFifty, 100}, Case{&MainScript::FiveHundred, 200},
                 Case{&MainScript::OneThousand, 400}}) {
    SCOPED_TRACE(c.adds);
    StoreRig rig(1);
    MainScript& m = rig.controller();
    m.Confirm();
    EXPECT_EQ(m.BalanceText->text, "$0");
    rig.seconds(0.3);
    EXPECT_TRUE(rig.shown(m.ATMScreen2));
    (m.*c.op)();
    EXPECT_EQ(rig.world.save->getInt(kToatlEarning), c.adds);
    EXPECT_EQ(StaticVariables::tempcounter, 1);
    EXPECT_TRUE(rig.shown(m.ATMScreen2notenoughcashtext));
    for (const auto& b : m.MoneyButtons) EXPECT_FALSE(b->interactable);
    EXPECT_DOUBLE_EQ(m._timer->countdownTime, 3600);
    EXPECT_FALSE(m._timer->countdownOver);
    // A locked button refuses the press, so a second withdrawal cannot be started from the screen.
    EXPECT_FALSE(m.MoneyButtons[0]->press());
    rig.seconds(1.05);
    EXPECT_FALSE(rig.shown(m.ATMScreen2notenoughcashtext));
  }
}

TEST(Atm, WithdrawalNeverOverflowsTheMoney) {
  StoreRig rig(1);
  // Adding 400 would pass the int limit by 353, so the total has to stop at the limit instead of
  // turning negative.
  rig.world.save->setInt(kToatlEarning, 2147483600);
  rig.controller().OneThousand();
  EXPECT_EQ(rig.world.save->getInt(kToatlEarning), 2147483647);
}

TEST(Atm, ClosingReleasesTheClockAndOnlyAWithdrawalInLevelOneCompletes) {
  struct Case {
    int level;
    bool withdraw;
    bool amountScreen;
    bool completes;
  };
  // Only the first case meets all three conditions. The others each drop one: no withdrawal,
  // closing from the PIN screen, and level two.
  for (Case c : {Case{1, true, true, true}, Case{1, false, true, false},
                 Case{1, true, false, false}, Case{2, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.level << c.withdraw << c.amountScreen);
    StoreRig rig(c.level);
    MainScript& m = rig.controller();
    rig.cc->ActiveATMBG();
    rig.seconds(0.3);
    key(rig, "4");
    if (c.withdraw) m.TwoFifty();
    if (c.amountScreen)
      m.ATM2Close();
    else
      m.ATMClose();
    EXPECT_FALSE(StaticVariables::Timecount);
    EXPECT_TRUE(rig.shown(m.joystick));
    for (const auto& b : m.gameplaybuttons) EXPECT_TRUE(rig.shown(b));
    EXPECT_FALSE(rig.shown(m.ATMBG));
    // The amount screen's close clears the keypad; the PIN screen's close keeps the digits.
    EXPECT_EQ(rig.cc->number1->text, c.amountScreen ? "" : "4");
    // The success screen is due one second after closing; the checks fall at 0.95 s and 1.05 s.
    rig.seconds(0.95);
    EXPECT_FALSE(rig.shown(m.successcreen));
    rig.seconds(0.1);
    EXPECT_EQ(rig.shown(m.successcreen), c.completes);
    EXPECT_EQ(rig.cc->levelCompleted(), c.completes);
  }
}

}  // namespace
