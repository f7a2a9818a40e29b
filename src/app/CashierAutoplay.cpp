#include "app/CashierAutoplay.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "cashier/CashierModeAI.h"
#include "cashier/Collisionscript.h"
#include "state/GameConstants.h"
#include "state/StaticVariables.h"

namespace sm {

namespace {
using SV = StaticVariables;

// Bounds on steps the till finishes by itself in a few seconds; a customer also has to walk
// in from the door. Only a stuck shift runs into them.
constexpr double kArrivalTimeout = 60.0;
constexpr double kStepTimeout = 10.0;
constexpr int kTries = 3;

}  // namespace

CashierAutoplay::CashierAutoplay(GameSession& session, float frameSeconds,
                                 std::function<bool()> frame, int wrongEvery)
    : session_(session),
      world_(session.world()),
      dt_(frameSeconds),
      frame_(std::move(frame)),
      wrongEvery_(wrongEvery),
      inputs_(world_, [this] { return this->frame(); }) {}

bool CashierAutoplay::frame() {
  if (!frame_()) throw Stop{};
  inputs_.dismissServiceScreens();
  // The bar can empty in the middle of a customer: the game-over panel then covers the till.
  if (shiftOver()) throw Stop{};
  return true;
}

void CashierAutoplay::wait(double seconds) {
  inputs_.advance(seconds, dt_);
}

void CashierAutoplay::waitFor(const std::function<bool()>& done, double timeout,
                              const std::string& what) {
  const double until = world_.time() + timeout;
  while (!done()) {
    if (world_.time() >= until)
      throw PlayerInputs::Failure{1, what + " not seen in " + std::to_string(int(timeout)) + " s"};
    frame();
  }
}

CashierModeAI& CashierAutoplay::controller() {
  GameObject* holder = world_.findAny(kScriptHolder);
  CashierModeAI* ai = holder ? holder->get<CashierModeAI>() : nullptr;
  if (!ai)
    throw PlayerInputs::Failure{2, std::string("no till controller on \"") + kScriptHolder + "\""};
  return *ai;
}

bool CashierAutoplay::shiftOver() {
  return isShown(controller().Reputationscreen);
}

void CashierAutoplay::closeInstructions() {
  step_ = "instructions";
  wait(1.3);  // they open a second after the start, on the first visit only
  if (!isShown(controller().instructionsBG)) return;
  wait(0.3);
  inputs_.press("CloseInstructionsBG");
}

int CashierAutoplay::run(std::ostream& out) {
  int served = 0;
  try {
    closeInstructions();
    while (true) {
      const int number = served + 1;
      const bool right = wrongEvery_ <= 0 || number % wrongEvery_ != 0;
      serve(number, right, out);
      served = number;
    }
  } catch (const PlayerInputs::Failure& f) {
    out << "autoplay: customer " << served + 1 << " not served at step \"" << step_
        << "\": " << f.message << std::endl;
    return 1;
  } catch (const Stop&) {
    // The seconds are up, the window was closed or the shift is over.
  }
  const bool over = world_.findAny(kScriptHolder) && shiftOver();
  out << "autoplay: " << served << " customers served"
      << (over ? ", the shift is over" : ", the shift goes on") << std::endl;
  if (served == 0) return 1;
  if (wrongEvery_ > 0 && !over) {
    out << "autoplay: wrong totals did not end the shift" << std::endl;
    return 1;
  }
  return 0;
}

void CashierAutoplay::serve(int number, bool right, std::ostream& out) {
  step_ = "customer at the till";
  waitFor([&] { return SV::Phaseone == 0 && SV::gameplayindicatorscount > 0; }, kArrivalTimeout,
          "a customer at the till");
  Collisionscript* customer = controller().customerAtTill();
  const std::string who = customer ? customer->gameObject().name() : "?";
  wait(1.5);  // the view settles on the customer and the cart
  unload();
  scan();

  step_ = "calculator";
  waitFor([&] { return SV::Phaseone == 2 && world_.find("Register Calculator"); }, kStepTimeout,
          "the register calculator");
  wait(0.5);
  // The price list beside the calculator must be this customer's own.
  const std::vector<ObjectRef>& ring = controller().customers;
  const auto at = customer ? std::find(ring.begin(), ring.end(), ObjectRef(&customer->gameObject()))
                           : ring.end();
  const size_t index = size_t(at - ring.begin());
  if (index >= controller().itemspricelist.size() || !isShown(controller().itemspricelist[index]))
    throw PlayerInputs::Failure{1, "the price list shown is not " + who + "'s"};
  const float bill = SV::Totalprice;
  const float barBefore = controller().fill();
  step_ = "bill";
  // Adding onto zero keeps a half-typed bill from counting as a wrong answer.
  std::string typed = billKeys(right ? bill : bill + 1.0f);
  inputs_.key("0");
  inputs_.key("+");
  for (char c : typed) inputs_.key(std::string(1, c));
  inputs_.key("=");

  step_ = right ? "pay-out" : "send-off";
  // The verdict is seen when the bar moves: the money burst, or the poor reaction.
  if (right)
    waitFor([&] { return isShown(controller().dollarblast); }, kStepTimeout, "the money burst");
  else
    waitFor([&] { return isShown(controller().pooremoji); }, kStepTimeout, "the poor reaction");
  char line[200];
  std::snprintf(line, sizeof line,
                "autoplay: customer %d (%s) served, bill %s, typed %s, %s, bar %.2f -> %.2f",
                number, who.c_str(), billKeys(bill).c_str(), typed.c_str(),
                right ? "right" : "wrong", barBefore, controller().fill());
  out << line << std::endl;
}

void CashierAutoplay::unload() {
  Collisionscript* customer = controller().customerAtTill();
  GameObject* cart = customer ? customer->cart.get() : nullptr;
  if (!cart) throw PlayerInputs::Failure{1, "the customer at the till has no cart"};
  std::vector<ObjectRef> goods;
  for (size_t k = 0; k < cart->childCount(); ++k) goods.push_back(cart->child(k));
  for (const ObjectRef& ref : goods) {
    GameObject* good = ref.get();
    const int left = SV::gameplayindicatorscount;
    GameObject* place = left >= 1 && left <= int(controller().counterpos.size())
                            ? controller().counterpos[left - 1].get()
                            : nullptr;
    if (!good || !place)
      throw PlayerInputs::Failure{1, "no good or counter place " + std::to_string(left)};
    step_ = "unload \"" + good->name() + "\"";
    for (int attempt = 0; SV::gameplayindicatorscount == left; ++attempt) {
      if (attempt == kTries) throw PlayerInputs::Failure{1, "the good did not come off the cart"};
      inputs_.drag(*good, *place);
      waitFor([&] { return SV::gameplayindicatorscount < left || !SV::lerpistrue; }, kStepTimeout,
              "the good on the counter");
    }
  }
}

void CashierAutoplay::scan() {
  step_ = "scanner view";
  waitFor([&] { return SV::Phaseone == 1; }, kStepTimeout, "the scanner view");
  wait(1.5);  // the view turns to the scanner
  Collisionscript* customer = controller().customerAtTill();
  GameObject* cart = customer ? customer->cart.get() : nullptr;
  std::vector<ObjectRef> goods;
  for (size_t k = 0; cart && k < cart->childCount(); ++k) goods.push_back(cart->child(k));
  for (const ObjectRef& ref : goods) {
    GameObject* good = ref.get();
    if (!good) throw PlayerInputs::Failure{1, "a good left the counter"};
    step_ = "scan \"" + good->name() + "\"";
    const int scanned = SV::Pricecheckcount;
    for (int attempt = 0; SV::Pricecheckcount == scanned; ++attempt) {
      if (attempt == kTries) throw PlayerInputs::Failure{1, "the scanner did not read it"};
      GameObject* glow = world_.find("Scanning Glow");
      if (!glow) throw PlayerInputs::Failure{2, "no shown \"Scanning Glow\""};
      inputs_.drag(*good, *glow);
      wait(0.3);
    }
    // The goods unlock when the scanned one has gone to the pile.
    waitFor([&] { return !SV::lerpistrue; }, kStepTimeout, "the scanned good on the pile");
  }
}

}  // namespace sm
