/*
 * Plays store levels through the same presses, walks, drags and keys a player has, reading its
 * targets from what the scene shows. runAutoplay picks the road from the options; on the store
 * road, run takes the levels in order and playLevel leads each from its objective panel to its
 * completion panel. Each wait goes through frame(), which steps the world and throws when play
 * cannot simply go on, so the steps read as straight-line code and run turns the exceptions into a
 * message and exit status. The step functions depend on that order, since each starts from the
 * game state the one before waited for.
 */
#include "app/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/CashierAutoplay.h"
#include "app/GameSession.h"
#include "platform/Camera.h"
#include "platform/Tweens.h"
#include "platform/Ui.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/MainScript.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

namespace sm {

namespace {
using SV = StaticVariables;

// Generous bounds on steps the game finishes by itself in a few seconds; only a stuck level
// runs into them.
constexpr double kPanelTimeout = 10.0;
// Bounds one good's move to the belt, and also the waits for the scanner view and the register
// that follow the last good.
constexpr double kGlideTimeout = 10.0;
constexpr int kScanTries = 3;
constexpr double kCoverTimeout = 90.0;  // longer than any ad, or the review sheet left up

// Looked up afresh at each use rather than kept, because the controller goes with its scene when
// the next level loads. Null while no holder or no controller on it exists.
MainScript* mainScript(World& world) {
  GameObject* holder = world.findAny(kScriptHolder);
  return holder ? holder->get<MainScript>() : nullptr;
}

}  // namespace

// Rounds to whole cents first, so float noise in the total cannot reach the keys. 12.5 gives 1250
// cents and "12.5", 3.05 gives "3.05", and 7 gives "7" with no point.
std::string billKeys(float total) {
  const long long cents = std::llround(double(total) * 100.0);
  std::string keys = std::to_string(cents / 100);
  if (cents % 100 != 0) {
    char frac[4];
    std::snprintf(frac, sizeof frac, "%02lld", cents % 100);
    std::string f = frac;
    // One trailing zero at most can be dropped: the fraction is not 00 here, so "50" becomes "5"
    // while "05" stays.
    if (f.back() == '0') f.pop_back();
    keys += "." + f;
  }
  return keys;
}

int runAutoplay(GameSession& session, const AppOptions& options, std::function<bool()> frame,
                std::ostream& out) {
  const float dt = static_cast<float>(options.frameSeconds);
  // The launch road is tested first, so with it set the scene and the level range play no part.
  if (options.fromLaunch) {
    Autoplay launch(session, dt, std::move(frame));
    return launch.runFromLaunch(out);
  }
  if (options.scene == kCashierScene) {
    CashierAutoplay till(session, dt, std::move(frame), options.wrongEvery);
    return till.run(out);
  }
  Autoplay store(session, dt, std::move(frame));
  return store.run(options.firstLevel, options.lastLevel, out);
}

// The inputs get this object's frame(), not the bare callback, so a long walk or drag also runs
// the quit, time-up and panel checks on every step. The inputs are built from world_, which must
// therefore stay declared before them.
Autoplay::Autoplay(GameSession& session, float frameSeconds, std::function<bool()> frame)
    : session_(session),
      world_(session.world()),
      dt_(frameSeconds),
      frame_(std::move(frame)),
      inputs_(world_, [this] { return this->frame(); }) {}

// Leaves by exception when play is interrupted. A time-up is a Failure in a plain run but a TimeUp
// in a take-over, and PanelUp comes only in a take-over, so run() need catch only Failure and
// Quit.
bool Autoplay::frame() {
  if (!frame_()) throw Quit{};
  inputs_.dismissServiceScreens();
  if (MainScript* main = mainScript(world_); main && isShown(main->timesupscreen)) {
    if (!takingOver_) throw PlayerInputs::Failure{1, "the time-up panel is shown"};
    if (!timeUpSeen_) throw TimeUp{};
  }
  // Taking over, a panel that opens by itself (the shopping objective after the cart, the
  // rate prompt with the completion) is closed and the level taken up again from there.
  if (takingOver_ && !settling_ && !timeUpSeen_)
    if (MainScript* main = mainScript(world_);
        main &&
        (isPanelOpen(main->Objectivescreen.get()) || isPanelOpen(main->rateusdialogue.get()) ||
         isPanelOpen(main->Pausescreen.get()) || isPanelOpen(main->Settingscreen.get())))
      throw PanelUp{};
  return true;
}

void Autoplay::wait(double seconds) {
  inputs_.advance(seconds, dt_);
}

// Tests the condition before stepping, so one that already holds costs no frame. The timeout
// counts game time, not real time.
void Autoplay::waitFor(const std::function<bool()>& done, double timeout, const std::string& what) {
  double until = world_.time() + timeout;
  double coveredFor = 0.0;
  while (!done()) {
    if (world_.time() >= until)
      throw PlayerInputs::Failure{1, what + " not seen in " + std::to_string(int(timeout)) + " s"};
    // Taking over, an ad or the review sheet may come up at any step: its time (up to a
    // bound of its own) is not the step's.
    const bool covered = takingOver_ && inputs_.serviceScreenUp() && coveredFor < kCoverTimeout;
    // Whether the screen was up is judged before the step, and the step's whole length is then
    // added to the deadline. Once 90 such seconds are used up the deadline stands still and the
    // wait can fail.
    const double before = world_.time();
    frame();
    if (covered) {
      until += world_.time() - before;
      coveredFor += world_.time() - before;
    }
  }
}

// The reference is good for immediate use; hold an ObjectRef instead where frames pass before the
// object is needed again.
GameObject& Autoplay::shown(const std::string& name, double timeout) {
  waitFor([&] { return world_.find(name) != nullptr; }, timeout, "\"" + name + "\"");
  return *world_.find(name);
}

int Autoplay::stars(int level) {
  int count = 0;
  for (int i = 1; i <= 3; ++i)
    count += session_.save().getInt("Level" + std::to_string(level) + "Star" + std::to_string(i));
  return count;
}

// Stops at the first level that fails, with the earlier levels already reported.
int Autoplay::run(int first, int last, std::ostream& out) {
  for (int level = first; level <= last; ++level) {
    const double start = world_.time();
    try {
      if (level > first) {
        step_ = "next level";
        MainScript* before = mainScript(world_);
        // Taken before the press, because the next scene has a panel of the same name: only a
        // reference to this very object tells the old one from the new.
        ObjectRef panel(before ? before->successcreen.get() : nullptr);
        inputs_.press(shown("successcreen/nextbutton", kPanelTimeout));
        // The next level is up once the old completion panel went with its scene.
        waitFor([&] { return panel.get() == nullptr && mainScript(world_); }, kPanelTimeout,
                "the next level");
      }
      // Guards against playing, and reporting, a different level than the one asked for.
      if (SV::LevelCounter != level)
        throw PlayerInputs::Failure{1, "the store shows level " + std::to_string(SV::LevelCounter)};
      playLevel(level);
    } catch (const PlayerInputs::Failure& f) {
      out << "autoplay: level " << level << " not completed at step \"" << step_
          << "\": " << f.message << std::endl;
      return 1;
    } catch (const Quit&) {
      out << "autoplay: stopped at level " << level << ", step \"" << step_ << "\"" << std::endl;
      return 1;
    }
    report(level, start, out);
  }
  return 0;
}

void Autoplay::report(int level, double start, std::ostream& out) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", world_.time() - start);
  out << "autoplay: level " << level << " completed in " << seconds << " s, stars " << stars(level)
      << std::endl;
}

void Autoplay::playLevel(int level) {
  if (session_.save().getInt(kUnlockedLevels) < level)
    session_.save().setInt(kUnlockedLevels, level);  // the level is only rewarded when unlocked
  step_ = "objective";
  wait(0.1);
  inputs_.press(shown("OkObjectiveButton", kPanelTimeout));
  if (level == 1)
    playAtm();
  else
    playShopping();
  step_ = "completion panel";
  waitFor(
      [&] {
        MainScript* main = mainScript(world_);
        return main && isShown(main->successcreen);
      },
      15.0, "the completion panel");
}

void Autoplay::playAtm() {
  step_ = "walk to the ATM";
  inputs_.walk("ATM/atmcol1");
  step_ = "PIN";
  shown("ATMScreen", kPanelTimeout);
  wait(0.3);
  GameObject* player = world_.findWithTag("Player");
  CharacterCollisions* cc = player ? player->get<CharacterCollisions>() : nullptr;
  const Text* card = cc ? cc->RequiredPin.get() : nullptr;
  if (!card || card->text.empty()) throw PlayerInputs::Failure{1, "no PIN on the card"};
  // The digits are pressed in the card's order, each on the key named after it, such as
  // "ATMScreen/Key 7".
  for (char digit : card->text) {
    inputs_.press(shown(std::string("ATMScreen/Key ") + digit, kPanelTimeout));
    wait(0.3);
  }
  inputs_.press(shown("ATMScreen/confirmbutton", kPanelTimeout));
  step_ = "withdrawal";
  inputs_.press(shown("ATMScreen2/TwoFifty", kPanelTimeout));
  wait(1.1);
  inputs_.press(shown("ATMScreen2/ATM2Close", kPanelTimeout));
}

void Autoplay::playShopping() {
  MainScript* main = mainScript(world_);
  if (!main) throw PlayerInputs::Failure{2, "no store controller"};
  step_ = "walk to the cart";
  GameObject* cart = nullptr;
  waitFor(
      [&] {
        for (const ObjectRef& r : mainScript(world_)->CartIndicators)
          if (isShown(r)) cart = r.get();
        return cart != nullptr;
      },
      kPanelTimeout, "a cart marker");
  inputs_.walk(*cart);
  step_ = "shopping objective";
  inputs_.press(shown("Objectivescreen/OkObjectiveButton", kPanelTimeout));
  wait(0.3);
  // The arrow's marker: each good on the list in turn, then the checkout.
  while (true) {
    // Fetched again on each round, as is the index, since the walks and pick-ups below let many
    // frames pass.
    main = mainScript(world_);
    const int index = SV::gameplayindicatorscount;
    if (index < 0 || index >= int(main->Levelsitems.size()))
      throw PlayerInputs::Failure{1, "no marker " + std::to_string(index)};
    GameObject* marker = main->Levelsitems[index].get();
    if (!marker) throw PlayerInputs::Failure{1, "marker " + std::to_string(index) + " is gone"};
    // Settled before the walk, whose end may change the marker; the checkout marker has nothing to
    // pick up and ends the loop.
    const bool checkout = marker->name() == "Cash Counter Indicator";
    step_ = "walk to \"" + marker->name() + "\"";
    waitFor([&] { return marker->activeInHierarchy(); }, kPanelTimeout, "the marker");
    inputs_.walk(*marker);
    if (checkout) break;
    step_ = "pick up \"" + marker->name() + "\"";
    shown("PickupButton", kPanelTimeout);
    inputs_.pickup();
    // The counter moving on is the proof of a pick-up: at marker 2 this waits for 3, which the
    // next round uses as its index.
    waitFor([&] { return SV::gameplayindicatorscount == index + 1; }, kPanelTimeout, "the pick-up");
  }
  unloadAndScan();
  payBill();
}

void Autoplay::unloadAndScan() {
  step_ = "checkout view";
  // The goods can be dragged once the view is the checkout's and the fade-in has cleared.
  waitFor(
      [&] {
        MainScript* m = mainScript(world_);
        return !isShown(m->joystick) && m->cashcountercamera.get() &&
               mainCamera(world_) == m->cashcountercamera.get();
      },
      kPanelTimeout, "the checkout view");
  wait(1.5);
  GameObject* player = world_.findWithTag("Player");
  CharacterCollisions* cc = player ? player->get<CharacterCollisions>() : nullptr;
  MainScript* main = mainScript(world_);
  if (!cc || cc->temps.empty()) throw PlayerInputs::Failure{1, "no goods in the cart"};
  // A copy, so that the indices keep meaning the same goods through both the unloading and the
  // scanning.
  std::vector<ObjectRef> goods = cc->temps;
  const int n = int(goods.size());
  // The last good picked up comes off first; each glides to its own place on the belt.
  for (int i = n - 1; i >= 0; --i) {
    GameObject* good = goods[i].get();
    // Good and belt place share an index. A list of places that is too short gives null here and
    // ends in the failure below.
    GameObject* place = i < int(main->counterpos.size()) ? main->counterpos[i].get() : nullptr;
    if (!good || !place)
      throw PlayerInputs::Failure{1, "no good or belt place " + std::to_string(i)};
    step_ = "unload \"" + good->name() + "\"";
    inputs_.drag(*good, *place);
    // The counter now runs down: with three goods, unloading number 2 brings it to 2, and
    // unloading number 0 brings it to 0.
    waitFor([&] { return SV::gameplayindicatorscount == i; }, kGlideTimeout,
            "the good on the belt");
  }
  step_ = "scanner view";
  waitFor([&] { return SV::Phaseone == 1; }, kGlideTimeout, "the scanner view");
  wait(0.5);
  // Scanning goes from the first good up, the reverse of the unloading.
  for (int i = 0; i < n; ++i) {
    GameObject* good = goods[i].get();
    if (!good) throw PlayerInputs::Failure{1, "good " + std::to_string(i) + " is gone"};
    step_ = "scan \"" + good->name() + "\"";
    // The count before the drag is the yardstick: a drag that missed leaves it unchanged and is
    // repeated, up to three drags in all.
    const int scanned = SV::Pricecheckcount;
    for (int attempt = 0; SV::Pricecheckcount == scanned; ++attempt) {
      if (attempt == kScanTries) throw PlayerInputs::Failure{1, "the scanner did not read it"};
      inputs_.drag(*good, shown("Scanning Glow", kPanelTimeout));
      wait(1.0);
    }
    wait(3.0);  // the good glides off the scanner before the next one may come
  }
}

void Autoplay::payBill() {
  step_ = "register";
  // Both conditions are needed before typing: the phase has moved on to paying and the calculator
  // can be found.
  waitFor([&] { return SV::Phaseone == 2 && world_.find("Register Calculator"); }, kGlideTimeout,
          "the register calculator");
  wait(0.5);
  step_ = "bill";
  // Adding onto zero keeps a half-typed bill from counting as a wrong answer; taking over,
  // what someone else typed is cleared first.
  if (takingOver_) inputs_.key("c");
  inputs_.key("0");
  inputs_.key("+");
  // A total of 12.5 is sent as 1, 2, point, 5, one key at a time, and the sum is only submitted by
  // the equals key after the loop.
  for (char c : billKeys(SV::Totalprice)) inputs_.key(std::string(1, c));
  inputs_.key("=");
}

}  // namespace sm
