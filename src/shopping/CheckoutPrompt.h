// The one line at the foot of the checkout views that says what to do in the step on
// screen: unloading the cart onto the belt, passing the goods over the scanner, adding up
// the bill. Hidden outside those steps and once the bill is judged. The store level's
// checkout and the till take the same steps; the prompt follows whichever level it is in.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Ui.h"

class CashierModeAI;
class MainScript;

class CheckoutPrompt : public sm::Component {
  SM_COMPONENT(CheckoutPrompt)
 public:
  sm::Ref<sm::Text> label;  // the line itself; the prompt's own picture is its backing
  std::string unloadText = "Drag the goods onto the belt";
  std::string scanText = "Drag each good over the red light";
  std::string billText = "Add up the bill";

  enum class Step { None, Unload, Scan, Bill };
  // The checkout step the views show now.
  Step step() const;
  void LateUpdate();

 private:
  void Awake();
  void show(bool shown);
  Step storeStep() const;
  Step tillStep() const;
  sm::Ref<MainScript> main_;
  sm::Ref<CashierModeAI> till_;
  bool shown_ = true;  // as the content leaves it, until the first frame decides
};
