#include "app/CashierAutoplay.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "cashier/CashierModeAI.h"
#include "cashier/Collisionscript.h"
#include "cashier/DragObjectCashierMode.h"
#include "platform/Tweens.h"
#include "platform/Ui.h"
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
constexpr double kCoverTimeout = 90.0;  // longer than any ad, or the review sheet left up

}  // namespace

CashierAutoplay::CashierAutoplay(GameSession& session, float frameSeconds,
                                 std::function<bool()> frame, int wrongEvery)
    : world_(session.world()),
      dt_(frameSeconds),
      frame_(std::move(frame)),
      wrongEvery_(wrongEvery),
      inputs_(world_, [this] { return this->frame(); }) {}

bool CashierAutoplay::frame() {
  if (!frame_()) throw Stop{};
  inputs_.dismissServiceScreens();
  // The bar can empty in the middle of a customer: the game-over panel then covers the till.
  if (takingOver_) {
    CashierModeAI* ai = CashierModeAI::inScene(world_);
    if (!overSeen_ && ai && shiftOver()) throw GameOver{};
    // A panel that holds the shift and opens by itself (the first visit's how-to a second
    // in, the pause panel popping up once the ad its button asked for has closed): closed,
    // the customer in hand is taken up again from where it stands.
    if (!settling_ && ai &&
        (isPanelOpen(ai->instructionsBG.get()) || isPanelOpen(ai->Pausescreen.get()) ||
         isPanelOpen(ai->Settingscreen.get())))
      throw PanelUp{};
    return true;
  }
  if (shiftOver()) throw Stop{};
  return true;
}

void CashierAutoplay::wait(double seconds) {
  inputs_.advance(seconds, dt_);
}

void CashierAutoplay::waitFor(const std::function<bool()>& done, double timeout,
                              const std::string& what) {
  double until = world_.time() + timeout;
  double coveredFor = 0.0;
  while (!done()) {
    if (world_.time() >= until)
      throw PlayerInputs::Failure{1, what + " not seen in " + std::to_string(int(timeout)) + " s"};
    // Taking over, an ad or the review sheet may come up at any step: its time (up to a
    // bound of its own) is not the step's.
    const bool covered = takingOver_ && inputs_.serviceScreenUp() && coveredFor < kCoverTimeout;
    const double before = world_.time();
    frame();
    if (covered) {
      until += world_.time() - before;
      coveredFor += world_.time() - before;
    }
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
  // Taking over, keys typed since the last customer's verdict may still stand: cleared.
  if (takingOver_) inputs_.key("c");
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

namespace sm {

namespace {
constexpr double kScreenTimeout = PlayerInputs::kScreenTimeout;
constexpr double kLoadTimeout = 15.0;
constexpr double kGoodTimeout = 30.0;  // a good that does not move on in this long is stuck
constexpr int kServedAfterTakeover = 3;
constexpr int kGameOvers = 4;
constexpr int kPanelsUp = 8;

bool panelOpen(const ObjectRef& panel) {
  return isPanelOpen(panel.get());
}

// The goods still in the customer's cart, or (scanning) not yet scanned: each carries the
// checkout's behaviour, and a scanned one keeps the picture it showed.
std::vector<ObjectRef> goodsLeft(Collisionscript* customer, bool scanning) {
  std::vector<ObjectRef> left;
  GameObject* cart = customer ? customer->cart.get() : nullptr;
  for (size_t k = 0; cart && k < cart->childCount(); ++k) {
    GameObject* good = cart->child(k);
    auto* checkout = good ? good->get<DragObjectCashierMode>() : nullptr;
    if (checkout && (!scanning || !checkout->temp)) left.push_back(good);
  }
  return left;
}

}  // namespace

std::string CashierAutoplay::where() const {
  // The customer as the ring names it ("Customer 3"), and how far the take-over got.
  const CashierModeAI* ai = CashierModeAI::inScene(world_);
  const Collisionscript* at = ai ? ai->customerAtTill() : nullptr;
  const std::string who = at ? at->gameObject().name() + ", " : "";
  return "till: " + who + step_ + " (" + std::to_string(number_) + " served since the take-over)";
}

void CashierAutoplay::settle() {
  const Raised settling(settling_);
  step_ = "with an ad or the review sheet up";
  waitFor([&] { return !inputs_.serviceScreenUp() && !world_.isLoading(); }, kScreenTimeout,
          "the screen gone");
  static const char* const kClosers[][2] = {
      {"rateusdialogue", "rateusdialogue/RateLater"},
      {"Settingscreen", "Settingscreen/CloseSettingsButton"},
      {"Pausescreen", "Pausescreen/resume"},
      {"instructionsBG", "instructionsBG/CloseInstructionsBG"},
  };
  for (int round = 0; round < 8; ++round) {
    bool closed = false;
    for (const auto& closer : kClosers) {
      GameObject* panel = world_.find(closer[0]);
      Button* b = panel && isPanelOpen(panel) ? liveButton(world_, closer[1]) : nullptr;
      if (!b) continue;
      step_ = std::string("with \"") + closer[0] + "\" up";
      ObjectRef ref(panel);
      b->press();
      // A closing panel still takes the taps on it until its pop has shrunk it away.
      waitFor([&] { return !isPanelOpen(ref.get()); }, kStepTimeout, "the panel closed");
      wait(0.3);
      closed = true;
      break;
    }
    if (!closed) return;
  }
}

void CashierAutoplay::answerGameOver(std::ostream& out) {
  const Raised settling(settling_);  // a new shift's how-to is closed below
  overSeen_ = true;
  step_ = "on the game-over panel";
  settle();
  ObjectRef panel(controller().Reputationscreen.get());
  ObjectRef holder(&controller().gameObject());
  // The shift goes on through the rewarded ad where it can be watched; else a new shift.
  step_ = "on the game-over panel, the rewarded ad";
  if (inputs_.watchPanelAd(panel, "Reputationscreen/WatchAdButton")) wait(0.5);
  if (panelOpen(panel)) {
    step_ = "on the game-over panel, restart";
    inputs_.press("Reputationscreen/Restart");
    waitFor([&] { return !holder.get() && CashierModeAI::inScene(world_) && !world_.isLoading(); },
            kLoadTimeout, "the shift restarted");
    wait(1.3);  // the first visit's instructions open a second after the start
    out << "autoplay: game over, restarted" << std::endl;
  } else {
    out << "autoplay: game over, continued with the rewarded ad" << std::endl;
  }
  overSeen_ = false;
  settle();
}

int CashierAutoplay::takeOver(std::ostream& out) {
  takingOver_ = true;
  try {
    // What interrupts a step (the game-over panel, the how-to) is answered at the top of the
    // next round, where nothing else is under way.
    bool overPending = false;
    for (int overs = 0, panels = 0;;) {
      try {
        if (overPending) {
          overPending = false;
          answerGameOver(out);
        }
        {
          const Raised settling(settling_);
          wait(0.6);  // delayed calls already on their way land first
        }
        settle();
        if (shiftOver()) throw GameOver{};
        if (resumeCustomer(out)) ++number_;
        while (number_ < kServedAfterTakeover) {
          serve(number_ + 1, true, out);
          ++number_;
        }
        break;
      } catch (const PanelUp&) {
        if (++panels > kPanelsUp) throw PlayerInputs::Failure{1, "panels keep opening"};
      } catch (const GameOver&) {
        if (++overs > kGameOvers)
          throw PlayerInputs::Failure{1,
                                      "the shift ended " + std::to_string(kGameOvers) + " times"};
        overPending = true;
      }
    }
  } catch (const PlayerInputs::Failure& f) {
    out << "autoplay: stuck at " << where() << ": " << f.message << std::endl;
    return 1;
  } catch (const Stop&) {
    out << "autoplay: stopped at " << where() << std::endl;
    return 1;
  } catch (const PanelUp&) {
    out << "autoplay: stuck at " << where() << ": a panel opened where none was closed"
        << std::endl;
    return 1;
  } catch (const GameOver&) {
    out << "autoplay: stuck at " << where() << ": the shift ended where none was answered"
        << std::endl;
    return 1;
  }
  out << "autoplay: " << number_ << " customers served after the take-over" << std::endl;
  return 0;
}

bool CashierAutoplay::resumeCustomer(std::ostream& out) {
  CashierModeAI& ai = controller();
  // A verdict under way sends the customer off by itself.
  const bool verdict = SV::Phaseone >= 3 || isShown(ai.dollarblast) || isShown(ai.pooremoji) ||
                       (SV::Phaseone == 2 && SV::Timecount);
  if (verdict) {
    step_ = "with a verdict under way";
    waitFor([&] { return SV::Phaseone == 0 && !isShown(controller().dollarblast); }, kGoodTimeout,
            "the next customer's turn");
    return false;
  }
  if (SV::Phaseone == 0 && SV::gameplayindicatorscount == 0) return false;  // walking in
  Collisionscript* customer = ai.customerAtTill();
  const std::string who = customer ? customer->gameObject().name() : "?";
  if (SV::Phaseone == 0) resumeUnload();
  if (SV::Phaseone == 1) resumeScan();
  typeBill(number_ + 1, who, out);
  return true;
}

void CashierAutoplay::resumeUnload() {
  while (SV::Phaseone == 0 && SV::gameplayindicatorscount > 0) {
    const int left = SV::gameplayindicatorscount;
    step_ = "at the till, " + std::to_string(left) + " goods in the cart";
    std::vector<ObjectRef> goods;
    waitFor(
        [&] {
          goods = goodsLeft(controller().customerAtTill(), false);
          return SV::gameplayindicatorscount != left || (!goods.empty() && !SV::lerpistrue);
        },
        kGoodTimeout, "a good that can be dragged");
    if (SV::gameplayindicatorscount != left) continue;
    const ObjectRef place = left <= int(controller().counterpos.size())
                                ? controller().counterpos[left - 1]
                                : ObjectRef();
    if (!place) throw PlayerInputs::Failure{1, "no counter place " + std::to_string(left)};
    // Each good left in turn, in case one cannot be taken.
    for (const ObjectRef& ref : goods) {
      GameObject* good = ref.get();
      if (!good || !place || SV::gameplayindicatorscount != left) continue;
      inputs_.drag(*good, *place.get());
      try {
        waitFor([&] { return SV::gameplayindicatorscount < left || !SV::lerpistrue; }, kStepTimeout,
                "the good on the counter");
      } catch (const PlayerInputs::Failure&) {
      }
      waitFor([&] { return !SV::lerpistrue; }, kStepTimeout, "the good landed");
    }
    if (SV::gameplayindicatorscount == left)
      throw PlayerInputs::Failure{1, "at the till, " + std::to_string(left) +
                                         " goods in the cart, none reaches the counter"};
  }
  step_ = "at the till, the scanner view";
  waitFor([&] { return SV::Phaseone >= 1; }, kStepTimeout, "the scanner view");
  wait(1.5);  // the view turns to the scanner
}

void CashierAutoplay::resumeScan() {
  while (SV::Phaseone == 1) {
    const int scanned = SV::gameplayindicatorscount;
    step_ = "at the scanner, " + std::to_string(scanned) + " of " +
            std::to_string(SV::maxvariablestored) + " goods scanned";
    std::vector<ObjectRef> goods;
    waitFor(
        [&] {
          goods = goodsLeft(controller().customerAtTill(), true);
          return SV::Phaseone != 1 || (!goods.empty() && !SV::lerpistrue);
        },
        kGoodTimeout, "a good that can be dragged");
    if (SV::Phaseone != 1) break;
    const ObjectRef glow(world_.find("Scanning Glow"));
    if (!glow) throw PlayerInputs::Failure{2, "no shown \"Scanning Glow\""};
    std::string tried;
    for (const ObjectRef& ref : goods) {
      GameObject* good = ref.get();
      if (!good || SV::gameplayindicatorscount != scanned) continue;
      tried += (tried.empty() ? "\"" : ", \"") + good->name() + "\"";
      for (int attempt = 0; attempt < kTries && SV::gameplayindicatorscount == scanned; ++attempt) {
        if (!ref || !glow) break;
        inputs_.drag(*ref.get(), *glow.get());
        wait(0.3);
      }
    }
    if (SV::gameplayindicatorscount == scanned)
      throw PlayerInputs::Failure{1, "none of " + tried + " reaches the scanner"};
    waitFor([&] { return !SV::lerpistrue || SV::Phaseone != 1; }, kStepTimeout,
            "the scanned good on the pile");
  }
}

void CashierAutoplay::typeBill(int number, const std::string& who, std::ostream& out) {
  step_ = "at the calculator";
  waitFor([&] { return SV::Phaseone == 2 && world_.find("Register Calculator"); }, kGoodTimeout,
          "the register calculator");
  wait(0.5);
  const float bill = SV::Totalprice;
  const float barBefore = controller().fill();
  inputs_.key("c");  // whatever was half typed
  for (char c : billKeys(bill)) inputs_.key(std::string(1, c));
  inputs_.key("=");
  step_ = "at the calculator, the pay-out";
  waitFor([&] { return isShown(controller().dollarblast); }, kStepTimeout, "the money burst");
  char line[200];
  std::snprintf(line, sizeof line,
                "autoplay: customer %d (%s) served, bill %s, typed %s, right, bar %.2f -> %.2f",
                number, who.c_str(), billKeys(bill).c_str(), billKeys(bill).c_str(), barBefore,
                controller().fill());
  out << line << std::endl;
}

}  // namespace sm
