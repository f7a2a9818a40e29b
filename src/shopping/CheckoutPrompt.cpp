/*
 * Works out once a frame which checkout step is on screen and shows that step's line, or hides the
 * prompt. Awake looks up the two level controllers, and the one found selects the rules: both sets
 * read the shared counters in StaticVariables, and the store's also asks which checkout camera is
 * on. Nothing here changes the checkout's own state.
 */
#include "shopping/CheckoutPrompt.h"

#include "cashier/CashierModeAI.h"
#include "platform/Camera.h"
#include "platform/Scenery.h"
#include "platform/World.h"
#include "shopping/MainScript.h"
#include "state/StaticVariables.h"

using SV = StaticVariables;

SM_REGISTER(CheckoutPrompt) {
  SM_FIELDS(c, label, unloadText, scanText, billText);
}

namespace {

bool viewOn(const sm::Ref<sm::Camera>& camera) {
  const sm::Camera* c = camera.get();
  return c && c->isActiveAndEnabled();
}

}  // namespace

void CheckoutPrompt::Awake() {
  if (MainScript* m = MainScript::inScene(world())) main_ = m;
  if (CashierModeAI* c = CashierModeAI::inScene(world())) till_ = c;
}

// The store controller is asked first, so it decides if both were found; with neither, the prompt
// hides.
CheckoutPrompt::Step CheckoutPrompt::step() const {
  if (main_) return storeStep();
  if (till_) return tillStep();
  return Step::None;
}

CheckoutPrompt::Step CheckoutPrompt::tillStep() const {
  const CashierModeAI* c = till_.get();
  // The goods are counted in when the customer reaches the till.
  if (SV::Phaseone == 0 && SV::gameplayindicatorscount >= 1) return Step::Unload;
  // With a limit of 3, counts 0 to 2 show the scan line and 3 hides it. The store compares with
  // Arraycount instead.
  if (SV::Phaseone == 1 && SV::gameplayindicatorscount < SV::maxvariablestored) return Step::Scan;
  if (SV::Phaseone == 2 && c && c->judgesTotals()) return Step::Bill;
  return Step::None;
}

CheckoutPrompt::Step CheckoutPrompt::storeStep() const {
  const MainScript* m = main_.get();
  if (!m) return Step::None;
  if (SV::Phaseone == 0 && SV::gameplayindicatorscount >= 1 && viewOn(m->cashcountercamera))
    return Step::Unload;
  if (SV::Phaseone == 1 && SV::gameplayindicatorscount < SV::Arraycount &&
      viewOn(m->scanningmachinecamera))
    return Step::Scan;
  // A paid bill holds the clock: from then on the payment plays, nothing is to be done.
  if (SV::Phaseone == 2 && !SV::Timecount && viewOn(m->cashmachinecaemera)) return Step::Bill;
  return Step::None;
}

void CheckoutPrompt::LateUpdate() {
  const Step now = step();
  const std::string* line = now == Step::Unload ? &unloadText
                            : now == Step::Scan ? &scanText
                            : now == Step::Bill ? &billText
                                                : nullptr;
  if (sm::Text* t = label.get(); t && line) t->text = *line;
  // When no step applies the text keeps its last line and is only hidden.
  show(line != nullptr);
}

void CheckoutPrompt::show(bool shown) {
  // Components are touched only on a change. As shown_ starts true, a first frame without a step
  // does hide the prompt.
  if (shown == shown_) return;
  shown_ = shown;
  // The backing picture and the line go together; the component itself keeps running.
  if (auto* backing = gameObject().get<sm::Image>()) backing->setEnabled(shown);
  if (sm::Text* t = label.get()) t->gameObject().setActive(shown);
}
