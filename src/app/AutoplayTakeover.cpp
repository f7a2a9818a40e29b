// The autoplayer taking over a game someone else was playing: it first closes whatever is
// up over the scene, finds where the level stands from what the player is shown, and plays
// on from there rather than from the level's start.
#include <algorithm>
#include <optional>
#include <ostream>

#include "app/Autoplay.h"
#include "app/CashierAutoplay.h"
#include "app/GameSession.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Steering.h"
#include "platform/Tweens.h"
#include "platform/Ui.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/DragObject.h"
#include "shopping/MainScript.h"
#include "shopping/PaidShow.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

namespace sm {

namespace {
using SV = StaticVariables;

constexpr double kScreenTimeout = PlayerInputs::kScreenTimeout;
// A load behind the loading screen, or the splash, with room to spare.
constexpr double kLoadTimeout = 15.0;
constexpr double kStepTimeout = 10.0;
constexpr double kGoodTimeout = 30.0;  // a good that does not move on in this long is stuck
// Scene changes on the way from a menu into a level, and answers to the time-up panel,
// before the take-over gives up on the game ever getting anywhere.
constexpr int kMenuSteps = 12;
constexpr int kTimeUps = 4;
constexpr int kPanelsUp = 8;
constexpr int kTries = 3;

MainScript* storeScript(World& world) {
  GameObject* holder = world.findAny(kScriptHolder);
  return holder ? holder->get<MainScript>() : nullptr;
}

CharacterCollisions* playerHandler(World& world) {
  GameObject* player = world.findWithTag("Player");
  return player ? player->get<CharacterCollisions>() : nullptr;
}

bool panelOpen(const ObjectRef& panel) {
  return isPanelOpen(panel.get());
}

}  // namespace

Raised::Raised(bool& flag) : flag_(flag), before_(flag) {
  flag_ = true;
}

Raised::~Raised() {
  flag_ = before_;
}

std::string Autoplay::where() const {
  const std::string& scene = world_.sceneName();
  if (scene == kStoreScene) return "store level " + std::to_string(SV::LevelCounter) + ": " + step_;
  return "\"" + scene + "\": " + step_;
}

void Autoplay::waitScreensGone() {
  step_ = "an ad or the review sheet up";
  // The ad's close button is pressed by frame() as soon as the ad may be closed.
  waitFor([&] { return !inputs_.serviceScreenUp() && !world_.isLoading(); }, kScreenTimeout,
          "the screen gone");
}

bool Autoplay::closeTopPanel() {
  waitScreensGone();
  // The panels a player closes on the way, top-most first, with the button that closes each.
  static const char* const kClosers[][2] = {
      {"rateusdialogue", "rateusdialogue/RateLater"},
      {"Settingscreen", "Settingscreen/CloseSettingsButton"},
      {"Pausescreen", "Pausescreen/resume"},
      {"Objectivescreen", "Objectivescreen/OkObjectiveButton"},
      {"insufficientcash/Dialog", "insufficientcash/Dialog/InsufficientOkButton"},
      {"buyingdialogue/Dialog", "buyingdialogue/Dialog/BuyNoButton"},
      {"SettingDialogue", "SettingDialogue/CloseSettingsButton"},
      {"ShopDialogue", "ShopDialogue/CloseShopButton"},
  };
  for (const auto& closer : kClosers) {
    GameObject* panel = world_.find(closer[0]);
    if (!panel || !isPanelOpen(panel)) continue;
    Button* b = liveButton(world_, closer[1]);
    if (!b) continue;
    step_ = std::string("close \"") + closer[0] + "\"";
    ObjectRef ref(panel);
    b->press();
    // A closing panel still takes the taps on it until its pop has shrunk it away.
    waitFor([&] { return !isPanelOpen(ref.get()); }, kStepTimeout, "the panel closed");
    wait(0.3);
    return true;
  }
  return false;
}

void Autoplay::settleScene() {
  const Raised settling(settling_);
  for (int i = 0; i < 8 && closeTopPanel(); ++i) {
  }
  waitScreensGone();
}

// One step from a menu towards the level: true when a scene change was asked for.
bool Autoplay::leaveMenu(bool till) {
  const std::string& scene = world_.sceneName();
  auto goTo = [&](const std::string& button) {
    step_ = "\"" + button + "\" in \"" + scene + "\"";
    inputs_.press(shown(button, kStepTimeout));
    return true;
  };
  if (scene == kMainMenuScene) return goTo("PlayButton");
  if (scene == kCartSelectionScene || scene == kCharacterSelectionScene) return goTo("Back");
  if (scene == kModeSelectionScene) {
    if (!till) return goTo("StoreButton");
    // The till is locked until its ad has been watched once.
    if (GameObject* lock = world_.find("WatchAdLock")) {
      step_ = "the till's lock";
      ObjectRef lockRef(lock);
      // The button takes a press once its ad has loaded. With no ad to be had (no network,
      // the service refused) the till stays shut for this visit, as it would for a player,
      // who plays the store instead.
      const double until = world_.time() + kStepTimeout;
      while (isShown(lockRef) && !liveButton(world_, "WatchAdLock/WatchAdButton") &&
             world_.time() < until)
        frame();
      Button* watch = liveButton(world_, "WatchAdLock/WatchAdButton");
      if (isShown(lockRef) && !watch) {
        tillOutOfReach_ = true;
        return goTo("StoreButton");
      }
      if (!watch) return goTo("CashierButton");
      watch->press();
      waitFor([&] { return !isShown(lockRef); }, kScreenTimeout, "the till unlocked");
      wait(0.3);
    }
    return goTo("CashierButton");
  }
  if (scene == kLevelSelectionScene) {
    if (till) return goTo("BackButton");
    // The highest level the grid lets the player open.
    for (int level = kLevelCount; level >= 1; --level)
      if (liveButton(world_, "Level " + std::to_string(level)))
        return goTo("Level " + std::to_string(level));
    throw PlayerInputs::Failure{1, "no level can be opened"};
  }
  return false;  // the splash, or a load: they go on by themselves
}

int Autoplay::takeOver(bool tillAsked, std::ostream& out) {
  takingOver_ = true;
  bool till = tillAsked;
  // On the way to the till, the store's time-up is a panel like any other.
  std::optional<Raised> timeUpIsAPanel;
  if (till) timeUpIsAPanel.emplace(timeUpSeen_);
  try {
    for (int steps = 0;; ++steps) {
      if (steps == kMenuSteps) throw PlayerInputs::Failure{1, "no level reached"};
      {
        // A load under way ends first, and what a scene does as it starts (panels popping
        // in) is seen before it is judged.
        const Raised settling(settling_), timeUp(timeUpSeen_);
        step_ = "a load under way";
        if (steps == 0) inputs_.letGo();
        waitFor([&] { return !world_.isLoading(); }, kLoadTimeout, "the scene loaded");
        wait(0.3);
      }
      if (till && tillOutOfReach_) {
        till = false;
        timeUpIsAPanel.reset();
        out << "autoplay: the till stays locked, its ad not to be had: on to the store"
            << std::endl;
      }
      const std::string scene = world_.sceneName();
      MainScript* main = storeScript(world_);
      const bool storeDone = main && panelOpen(main->storecompletescreen);
      if (scene == kStoreScene && !till && !storeDone) return finishStore(out);
      if (scene == kCashierScene && till) {
        CashierAutoplay shift(session_, dt_, frame_, 0);
        return shift.takeOver(out);
      }
      try {
        settleScene();
        if (storeDone) {
          // Past the last level the store says it is done: back to the grid for a level.
          step_ = "the store done";
          inputs_.press(shown("storecompletescreen/LevelsButton", kStepTimeout));
        } else if (main && panelOpen(main->timesupscreen)) {
          step_ = "home from the time-up";
          inputs_.press(shown("timesupscreen/HomeButton", kStepTimeout));
        } else if (scene == kStoreScene || scene == kCashierScene) {
          // The other level than the one asked for: home through the pause panel.
          step_ = "home from \"" + scene + "\"";
          inputs_.press(shown("PauseButton", kStepTimeout));
          wait(0.3);
          waitScreensGone();
          inputs_.press(shown("Pausescreen/HomeButton", kStepTimeout));
        } else if (!leaveMenu(till)) {
          step_ = "\"" + scene + "\" going on";
        }
        waitFor([&] { return world_.sceneName() != scene || world_.isLoading(); }, kLoadTimeout,
                "the next scene");
        waitFor([&] { return !world_.isLoading(); }, kLoadTimeout, "the scene loaded");
        wait(0.5);  // panels pop in
      } catch (const PanelUp&) {
        // The level the menus led to opened its objective: taken up at the loop's top.
      } catch (const TimeUp&) {
      }
    }
  } catch (const PlayerInputs::Failure& f) {
    out << "autoplay: stuck at " << where() << ": " << f.message << std::endl;
    return 1;
  } catch (const Quit&) {
    out << "autoplay: stopped at " << where() << std::endl;
    return 1;
  } catch (const PanelUp&) {
    out << "autoplay: stuck at " << where() << ": a panel opened where none was closed"
        << std::endl;
    return 1;
  } catch (const TimeUp&) {
    out << "autoplay: stuck at " << where() << ": the time ran out where none was answered"
        << std::endl;
    return 1;
  }
}

int Autoplay::finishStore(std::ostream& out) {
  if (MainScript* main = storeScript(world_); main && isShown(main->successcreen)) {
    settleScene();
    out << "autoplay: the level was completed already" << std::endl;
    return 0;
  }
  // The completion moves the count on to the next level: the one played is this.
  const int level = SV::LevelCounter;
  const double start = world_.time();
  // What interrupts a step (the time-up, a panel opening) is answered at the top of the
  // next round, where nothing else is under way.
  bool timeUpPending = false;
  for (int timeUps = 0, panels = 0;;) {
    try {
      if (timeUpPending) {
        timeUpPending = false;
        out << "autoplay: time up at level " << level << ", " << answerTimeUp() << std::endl;
      }
      resumeLevel(level);
      report(level, start, out);
      return 0;
    } catch (const TimeUp&) {
      if (++timeUps > kTimeUps)
        throw PlayerInputs::Failure{1, "the time ran out " + std::to_string(kTimeUps) + " times"};
      timeUpPending = true;
    } catch (const PanelUp&) {
      if (++panels > kPanelsUp) throw PlayerInputs::Failure{1, "panels keep opening"};
    }
  }
}

std::string Autoplay::answerTimeUp() {
  const Raised settling(settling_);  // a restarted level's objective is closed below
  timeUpSeen_ = true;
  step_ = "time up";
  waitScreensGone();
  MainScript* main = storeScript(world_);
  ObjectRef panel(main ? main->timesupscreen.get() : nullptr);
  ObjectRef holder(main ? &main->gameObject() : nullptr);
  // More time through the rewarded ad where it can be watched; else the level again.
  step_ = "time up: the rewarded ad";
  if (inputs_.watchPanelAd(panel, "timesupscreen/WatchAdButton")) wait(0.5);
  if (panelOpen(panel)) {
    step_ = "time up: restart";
    inputs_.press(shown("timesupscreen/Restart", kStepTimeout));
    waitFor([&] { return !holder.get() && storeScript(world_) && !world_.isLoading(); },
            kLoadTimeout, "the level restarted");
    timeUpSeen_ = false;
    wait(0.5);
    settleScene();
    return "restarted";
  }
  timeUpSeen_ = false;
  wait(0.5);
  return "continued with the rewarded ad";
}

void Autoplay::resumeLevel(int level) {
  step_ = "settle";
  {
    const Raised settling(settling_);
    wait(0.6);  // delayed calls already on their way land first (a panel opening, a count)
  }
  settleScene();
  auto completed = [&] {
    MainScript* main = storeScript(world_);
    return main && isShown(main->successcreen);
  };
  if (!completed()) {
    MainScript* main = storeScript(world_);
    if (!main) throw PlayerInputs::Failure{2, "no store controller"};
    if (panelOpen(main->timesupscreen)) throw TimeUp{};
    if (level == 1) {
      resumeAtm();
    } else {
      if (!atCheckout(*main)) {
        bool cartStands = false;
        for (const ObjectRef& r : main->CartIndicators) cartStands = cartStands || isShown(r);
        if (cartStands) {
          playShopping();  // from the cart on: the level's own road
          return completeAndSettle();
        }
        // The cart taken: the list from the good the arrow shows, then the checkout.
        settleScene();
        while (true) {
          main = storeScript(world_);
          const int index = SV::gameplayindicatorscount;
          if (index < 0 || index >= int(main->Levelsitems.size()))
            throw PlayerInputs::Failure{1, "no marker " + std::to_string(index)};
          const ObjectRef marker = main->Levelsitems[index];
          const std::string name = marker ? marker->name() : "";
          if (!marker)
            throw PlayerInputs::Failure{1, "marker " + std::to_string(index) + " is gone"};
          step_ = "walk to \"" + name + "\"";
          waitFor([&] { return isShown(marker); }, kStepTimeout, "the marker");
          inputs_.walk(*marker.get());
          if (name == "Cash Counter Indicator") break;
          step_ = "pick up \"" + name + "\"";
          if (!marker) throw PlayerInputs::Failure{1, "marker \"" + name + "\" is gone"};
          offered(*marker.get(), "PickupButton");
          inputs_.pickup();
          waitFor([&] { return SV::gameplayindicatorscount == index + 1; }, kStepTimeout,
                  "the pick-up");
        }
      }
      resumeCheckout();
    }
  }
  completeAndSettle();
}

bool Autoplay::atCheckout(MainScript& main) {
  if (SV::Phaseone > 0) return true;
  // The walking view gives way to the counter's a second after the checkout marker's touch.
  if (main.cashcountercamera.get() && mainCamera(world_) == main.cashcountercamera.get())
    return true;
  const int index = SV::gameplayindicatorscount;
  GameObject* marker =
      index >= 0 && index < int(main.Levelsitems.size()) ? main.Levelsitems[index].get() : nullptr;
  // Until then: the marker shows from the pick-up that makes it current to its touch.
  return marker && marker->name() == "Cash Counter Indicator" && !marker->activeInHierarchy();
}

void Autoplay::offered(GameObject& spot, const std::string& offer) {
  ObjectRef spotRef(&spot);
  auto seen = [&] { return world_.find(offer) != nullptr; };
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const double until = world_.time() + 1.5;
    while (!seen() && world_.time() < until) frame();
    if (seen()) return;
    // A touch begun before (or the leaving of a neighbour) took the offer away: out of the
    // spot and in again, as a player would.
    GameObject* player = world_.findWithTag("Player");
    GameObject* at = spotRef.get();
    if (!player || !at) break;
    step_ += ", step out";
    vec3 away = player->position() - at->position();
    if (glm::length(vec2(away.x, away.z)) < 0.01f) away = vec3(0.0f, 0.0f, 1.0f);
    world_.input().stick = groundToStick(world_, away);
    wait(1.0);
    world_.input().stick = vec2(0.0f);
    inputs_.walk(*at, PlayerInputs::kWalkTimeout, seen);
  }
  shown(offer, kStepTimeout);
}

void Autoplay::completeAndSettle() {
  step_ = "completion panel";
  waitFor(
      [&] {
        MainScript* main = storeScript(world_);
        return main && isShown(main->successcreen);
      },
      15.0, "the completion panel");
  wait(0.3);
  settleScene();  // the rate prompt over the completion panel
}

void Autoplay::resumeAtm() {
  MainScript* main = storeScript(world_);
  CharacterCollisions* cc = playerHandler(world_);
  if (!cc) throw PlayerInputs::Failure{2, "no player"};
  const Text* card = cc->RequiredPin.get();
  const std::string pin = card ? card->text : "";  // read off the card the player holds
  ObjectRef pinScreen(main->ATMScreen.get()), cashScreen(main->ATMScreen2.get());
  if (SV::tempcounter == 1) {
    step_ = "ATM: the cash taken";
    if (panelOpen(cashScreen)) inputs_.press(shown("ATMScreen2/ATM2Close", kStepTimeout));
    return;  // the level completes a second after the machine is closed
  }
  for (int visit = 0; visit < kTries; ++visit) {
    if (panelOpen(cashScreen)) {
      step_ = "ATM: withdrawal";
      inputs_.press(shown("ATMScreen2/TwoFifty", kStepTimeout));
      wait(1.1);
      inputs_.press(shown("ATMScreen2/ATM2Close", kStepTimeout));
      return;
    }
    if (panelOpen(pinScreen)) {
      step_ = "ATM: PIN";
      inputs_.press(shown("ATMScreen/Clear", kStepTimeout));  // a half-typed PIN first
      wait(0.3);
      if (pin.empty()) throw PlayerInputs::Failure{1, "no PIN on the card"};
      for (char digit : pin) {
        inputs_.press(shown(std::string("ATMScreen/Key ") + digit, kStepTimeout));
        wait(0.3);
      }
      inputs_.press(shown("ATMScreen/confirmbutton", kStepTimeout));
      waitFor([&] { return panelOpen(cashScreen); }, kStepTimeout, "the amount screen");
      continue;
    }
    step_ = "ATM: walk to it";
    const ObjectRef atm(world_.find("ATM/atmcol1"));
    if (!atm) throw PlayerInputs::Failure{2, "no ATM"};
    inputs_.walk(*atm.get(), PlayerInputs::kWalkTimeout, [&] { return panelOpen(pinScreen); });
    if (!atm) throw PlayerInputs::Failure{2, "the ATM is gone"};
    offered(*atm.get(), "ATMScreen");
    waitFor([&] { return panelOpen(pinScreen); }, kStepTimeout, "the PIN screen");
    wait(0.3);
  }
  throw PlayerInputs::Failure{1, "the ATM gave no cash in " + std::to_string(kTries) + " visits"};
}

void Autoplay::resumeCheckout() {
  step_ = "checkout view";
  waitFor(
      [&] {
        MainScript* m = storeScript(world_);
        // Not the joystick: the time-up's continuation shows it again even here.
        return SV::Phaseone > 0 ||
               (m->cashcountercamera.get() && mainCamera(world_) == m->cashcountercamera.get());
      },
      kStepTimeout, "the checkout view");
  wait(1.0);  // the fade-in clears
  if (SV::Phaseone == 0) resumeUnload();
  if (SV::Phaseone == 1) resumeScan();
  resumePay();
}

void Autoplay::resumeUnload() {
  CharacterCollisions* cc = playerHandler(world_);
  if (!cc) throw PlayerInputs::Failure{2, "no player"};
  const std::vector<ObjectRef> goods = cc->temps;
  while (SV::Phaseone == 0 && SV::gameplayindicatorscount > 0) {
    const int i = SV::gameplayindicatorscount - 1;
    MainScript* main = storeScript(world_);
    const ObjectRef good = i < int(goods.size()) ? goods[i] : ObjectRef();
    const ObjectRef place = i < int(main->counterpos.size()) ? main->counterpos[i] : ObjectRef();
    if (!good || !place)
      throw PlayerInputs::Failure{1, "no good or belt place " + std::to_string(i)};
    const std::string name = good->name();
    step_ = "at the checkout, " + std::to_string(i + 1) + " goods in the cart";
    // The good takes a drag once it carries the checkout's behaviour and is not gliding.
    waitFor(
        [&] {
          return SV::gameplayindicatorscount != i + 1 ||
                 (good && good->get<DragObject>() && !SV::lerpistrue);
        },
        kGoodTimeout, "a good that can be dragged");
    if (SV::gameplayindicatorscount != i + 1) continue;
    wait(0.3);
    for (int attempt = 0; SV::gameplayindicatorscount == i + 1; ++attempt) {
      if (attempt == kTries || !good || !place)
        throw PlayerInputs::Failure{1, "\"" + name + "\" does not reach the belt"};
      inputs_.drag(*good.get(), *place.get());
      try {
        waitFor([&] { return SV::gameplayindicatorscount == i; }, kStepTimeout,
                "the good on the belt");
      } catch (const PlayerInputs::Failure&) {
      }
    }
  }
  step_ = "scanner view";
  waitFor([&] { return SV::Phaseone >= 1; }, kStepTimeout, "the scanner view");
  wait(0.5);
}

void Autoplay::resumeScan() {
  CharacterCollisions* cc = playerHandler(world_);
  if (!cc) throw PlayerInputs::Failure{2, "no player"};
  const std::vector<ObjectRef> goods = cc->temps;
  const int n = int(goods.size());
  while (SV::Phaseone == 1 && SV::gameplayindicatorscount < n) {
    const int k = SV::gameplayindicatorscount;
    const ObjectRef good = goods[k];
    if (!good) throw PlayerInputs::Failure{1, "good " + std::to_string(k) + " is gone"};
    const std::string name = good->name();
    step_ = "at the checkout, " + std::to_string(n - k) + " goods on the belt";
    waitFor(
        [&] {
          return SV::gameplayindicatorscount != k ||
                 (good && good->get<DragObject>() && !SV::lerpistrue);
        },
        kGoodTimeout, "a good that can be dragged");
    if (SV::gameplayindicatorscount != k) continue;
    for (int attempt = 0; SV::gameplayindicatorscount == k; ++attempt) {
      if (attempt == kTries || !good)
        throw PlayerInputs::Failure{1, "\"" + name + "\" does not reach the scanner"};
      inputs_.drag(*good.get(), shown("Scanning Glow", kStepTimeout));
      wait(1.0);
    }
    wait(3.0);  // the good glides off the scanner before the next one may come
  }
}

void Autoplay::resumePay() {
  step_ = "register";
  waitFor([&] { return SV::Phaseone == 2 && world_.find("Register Calculator"); }, kGoodTimeout,
          "the register calculator");
  wait(0.5);
  // A right total is being paid out: the clock held with no panel up, the stamp flying.
  std::vector<PaidShow*> shows = world_.all<PaidShow>();
  const bool paying = SV::Timecount || (!shows.empty() && shows.front()->flying());
  if (paying) return;
  MainScript* main = storeScript(world_);
  const ObjectRef notice = main ? main->Tryagain : ObjectRef();
  step_ = "at the register, a wrong total shown";
  waitFor([&] { return !isShown(notice); }, kStepTimeout, "the notice gone");
  step_ = "at the register, the bill";
  inputs_.key("c");  // whatever was half typed
  for (char c : billKeys(SV::Totalprice)) inputs_.key(std::string(1, c));
  inputs_.key("=");
}

}  // namespace sm
