/*
 * Works the two ATM panels: Confirm swaps the first for the second, withdraw adds the chosen
 * amount to the stored total, and the close handlers bring back the buttons and joystick and let
 * the clock run. A payout leaves its mark in StaticVariables::tempcounter. In level 1, ATM2Close
 * looks for that mark to bring on the completion, so closing without a payout does not finish the
 * level.
 */
#include "platform/Tweens.h"
#include "platform/World.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/MainScript.h"
#include "state/LevelProgress.h"
#include "state/MoneyText.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

using sm::GameObject;

namespace {

// The amounts are smaller than the operation names promise; the names are the content's.
constexpr int kTwoFiftyAmount = 100;
constexpr int kFiveHundredAmount = 200;
constexpr int kOneThousandAmount = 400;
constexpr double kMoneyButtonLockSeconds = 3600;
constexpr float kNoticeSeconds = 1.0f;
constexpr float kCompletionDelaySeconds = 1.0f;

}  // namespace

void MainScript::ATMClose() {
  click();
  showJoystick(true);
  for (const sm::ObjectRef& b : gameplaybuttons) setShown(b, true);
  sm::popClose(ATMScreen.get());
  setShown(ATMBG, false);
  StaticVariables::Timecount = false;
}

void MainScript::ATM2Close() {
  click();
  showJoystick(true);
  for (const sm::ObjectRef& b : gameplaybuttons) setShown(b, true);
  sm::popClose(ATMScreen2.get());
  setShown(ATMBG, false);
  StaticVariables::Timecount = false;
  if (CharacterCollisions* keypad = _charactercollision.get()) keypad->Clear();
  // The clock is running again during the delay, so the time may run out first; SuccessScreen then
  // puts the completion off until the player continues.
  if (StaticVariables::LevelCounter == 1 && StaticVariables::tempcounter == 1)
    Invoke<&MainScript::SuccessScreen>(kCompletionDelaySeconds);
}

void MainScript::Confirm() {
  sm::popClose(ATMScreen.get());
  sm::popOpen(ATMScreen2.get());
  click();
  if (sm::Text* t = BalanceText.get()) t->text = moneyText(world().prefs().getInt(kToatlEarning));
}

void MainScript::withdraw(int amount) {
  addMoney(world().prefs(), amount);
  StaticVariables::tempcounter = 1;
  // The cash is out: the machine needs no more pointing at, only closing.
  setShown(atmbeacon, false);
  if (AudioManager* audio = _audio.get()) audio->GameWinSound();
  // Despite its name, this object is shown after each payout, and hidden again a second later.
  setShown(ATMScreen2notenoughcashtext, true);
  Invoke<&MainScript::wrondtextdisplayoff>(kNoticeSeconds);
  // One payout locks the whole set of buttons, not just the one pressed. They share one timer, so
  // each pass writes it the same values.
  for (const sm::Ref<sm::Button>& b : MoneyButtons) {
    if (sm::Button* button = b.get()) button->interactable = false;
    if (SC_CountdownTimer* timer = _timer.get()) {
      timer->countdownTime = kMoneyButtonLockSeconds;
      timer->countdownOver = false;
    }
  }
}

void MainScript::TwoFifty() {
  withdraw(kTwoFiftyAmount);
}
void MainScript::FiveHundred() {
  withdraw(kFiveHundredAmount);
}
void MainScript::OneThousand() {
  withdraw(kOneThousandAmount);
}

void MainScript::wrondtextdisplayoff() {
  setShown(ATMScreen2notenoughcashtext, false);
}
