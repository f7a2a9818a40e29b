/*
 * Feeds key captions to the calculator, copies its three texts to the labels and passes each
 * verdict on to the level that Awake picked from the scene name. A right total holds the keys
 * until closecashtray; a wrong one holds them only if the level asks for it, until Closetryagain
 * or closecashtray. In a scene that is neither level the sums still show, but nobody reacts to
 * them.
 */
#include "cashier/Manager.h"

#include "cashier/Buttonn.h"
#include "cashier/CashierModeAI.h"
#include "platform/Scenery.h"
#include "platform/World.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/Checkout.h"
#include "state/GameConstants.h"
#include "state/StaticVariables.h"

using sm::GameObject;

SM_REGISTER(Manager) {
  SM_FIELDS(c, _charactercollision, _cashierAI, digitLabel, totalamountlabel, operatorLabel);
  SM_OPS(c, buttonTapped, closecashtray, Awesomeworksmiley, Awesomeworksmileyoff, Closetryagain,
         closeemoji);
}

// Null outside the two level scenes, and also when the level's own reference is empty, so callers
// must test the result.
CheckoutReactions* Manager::reactions() const {
  switch (level_) {
    case Level::Store:
      return _charactercollision.get();
    case Level::Cashier:
      return _cashierAI.get();
    case Level::None:
      break;
  }
  return nullptr;
}

void Manager::setText(const sm::Ref<sm::Text>& label, std::string text) {
  if (sm::Text* t = label.get()) t->text = std::move(text);
}

void Manager::Awake() {
  if (world().sceneName() == kStoreScene) {
    level_ = Level::Store;
    if (GameObject* player = world().findWithTag("Player"))
      if (auto* handler = player->get<CharacterCollisions>()) _charactercollision = handler;
  } else if (world().sceneName() == kCashierScene) {
    level_ = Level::Cashier;
    if (CashierModeAI* controller = CashierModeAI::inScene(world())) _cashierAI = controller;
  }
  if (GameObject* input = world().find("Total Amount Input"))
    if (auto* text = input->get<sm::Text>()) totalamountlabel = text;
}

void Manager::Start() {
  buttonTapped("c");
}

void Manager::OnDestroy() {
  Buttonn::forget(*this);
}

void Manager::buttonTapped(std::string caption) {
  if (keysHeld_) return;
  // Built anew for each key, so the total is judged against the bill as it stands now. With 6245
  // cents due, "17.51 + 44.94 =" gets no verdict at "+" (1751 cents, still adding) and Paid at
  // "=".
  CalculatorBill bill{billCents(), StaticVariables::Totalprice};
  const CalculatorKey key = calculator_.press(caption, bill);
  if (!key.taken) return;
  // Set before the verdict is handled, because wrongAnswer resets it: the key that caused the
  // wrong total must not count as a new try.
  typedSinceVerdict_ = true;
  showDisplays();
  if (!key.note.empty()) world().log().line(key.note);
  // Shown as usual, but a customer already judged is not judged again.
  if (const CheckoutReactions* level = reactions(); level && !level->judgesTotals()) return;
  if (key.verdict == CalculatorVerdict::Paid) billPaid();
  if (key.verdict == CalculatorVerdict::Wrong) wrongAnswer();
}

// Leaves the key hold and the paid mark as they are; only closing the tray or the try-again notice
// lifts them.
void Manager::nextCustomer() {
  clearCalc();
}

void Manager::clearCalc() {
  calculator_.clear();
  showDisplays();
}

void Manager::showDisplays() {
  setText(digitLabel, calculator_.entry());
  setText(totalamountlabel, calculator_.total());
  setText(operatorLabel, calculator_.op());
}

void Manager::billPaid() {
  StaticVariables::Timecount = true;
  CheckoutReactions* level = reactions();
  if (!level) return;
  // Set before the level is told, so a closecashtray called from within its reaction is not undone
  // here.
  keysHeld_ = paid_ = true;
  level->billPaid(*this);
  world().log().line("congrats bill paid");
}

void Manager::wrongAnswer() {
  typedSinceVerdict_ = false;
  if (CheckoutReactions* level = reactions()) keysHeld_ = level->wrongTotal(*this);
}

void Manager::closecashtray() {
  if (CashierModeAI* controller = _cashierAI.get())
    if (GameObject* drawer = controller->counterdrawer.get())
      if (auto* animation = drawer->getInChildren<sm::Animator>(true))
        animation->SetBool("OpenTray", false);
  // Runs without a drawer too, so the store level can also end a payment here.
  clearCalc();
  keysHeld_ = paid_ = false;
}

void Manager::Awesomeworksmiley() {
  if (CashierModeAI* controller = _cashierAI.get()) setShown(controller->awesomeemoji, true);
  Invoke<&Manager::Awesomeworksmileyoff>(2.5f);
}

void Manager::Awesomeworksmileyoff() {
  if (CashierModeAI* controller = _cashierAI.get()) setShown(controller->awesomeemoji, false);
}

void Manager::Closetryagain() {
  // The level reacts first, while the judged total is still on the display.
  if (CheckoutReactions* level = reactions()) level->tryAgainClosed(*this);
  // A total paid meanwhile stays on the display while the level acts on it.
  if (paid_) return;
  keysHeld_ = false;
  // What the player typed under the notice is a new try, not the judged total.
  if (!typedSinceVerdict_) clearCalc();
}

void Manager::closeemoji() {
  if (CashierModeAI* controller = _cashierAI.get()) setShown(controller->pooremoji, false);
}
