// The register calculator of both level scenes: the store level's checkout and the cashier
// level's till. Every result it shows is judged against the bill (in exact cents when the
// scanned price texts give them, else `Totalprice`); a match pays the bill, a mismatch
// (unless the player is still adding with "+") is a wrong answer.
#pragma once

#include <string>

#include "cashier/CheckoutReactions.h"
#include "cashier/RegisterCalculator.h"
#include "platform/Component.h"
#include "platform/Ui.h"

class CharacterCollisions;
class CashierModeAI;

class Manager : public sm::Component {
  SM_COMPONENT(Manager)
 public:
  sm::Ref<CharacterCollisions> _charactercollision;  // store level only
  sm::Ref<CashierModeAI> _cashierAI;                 // cashier level only
  sm::Ref<sm::Text> digitLabel;                      // entry display, or "ERROR"
  sm::Ref<sm::Text> totalamountlabel;  // result display: the value judged against the bill
  sm::Ref<sm::Text> operatorLabel;

  // The whole key handling; only the first character of `caption` counts.
  void buttonTapped(std::string caption);

  void closecashtray();
  void Awesomeworksmiley();
  void Awesomeworksmileyoff();
  void Closetryagain();
  void closeemoji();
  // The next customer is at the till: the calculator starts clear, whatever was typed after
  // the last customer's verdict.
  void nextCustomer();

 private:
  void Awake();
  void Start();
  void OnDestroy();

  void clearCalc();
  void showDisplays();  // the calculator's texts on the labels
  void billPaid();
  void wrongAnswer();
  void setText(const sm::Ref<sm::Text>& label, std::string text);
  // Who acts on the verdicts: the level the calculator woke in, or nobody.
  CheckoutReactions* reactions() const;

  enum class Level { None, Store, Cashier };
  Level level_ = Level::None;
  RegisterCalculator calculator_;
  // Keys are refused while a judged total is being acted on (the store level's payment to
  // its end, the cashier level's drawer or the customer's departure): judging again would
  // pay twice or send the same customer off twice.
  bool keysHeld_ = false;
  bool paid_ = false;               // a right total whose display stays until the drawer closes
  bool typedSinceVerdict_ = false;  // a key taken since the last wrong total
};
