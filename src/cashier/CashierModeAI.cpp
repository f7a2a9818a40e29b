/*
 * Runs the cashier level around a performance bar that drains while the clock runs and ends the
 * game when it is empty. Start resets the shared state, records how the customers and their goods
 * stand and sends the first customer; Update then drains the bar, checks for game over and glides
 * the till camera toward the view of the current phase. `StaticVariables::Timecount` holds the
 * clock while true, and `gameOver_` stops it independently. Panels set the hold, and releaseClock
 * lifts it once nothing else needs it.
 */
#include "cashier/CashierModeAI.h"

#include <algorithm>

#include "audio/SoundSwitches.h"
#include "cashier/Collisionscript.h"
#include "platform/Scenery.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "services/AdsCalls.h"
#include "shopping/Checkout.h"
#include "state/Counters.h"
#include "state/GameConstants.h"
#include "state/MoneyText.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

using sm::GameObject;
using sm::vec3;
using SV = StaticVariables;

SM_REGISTER(CashierModeAI) {
  SM_FIELDS(c, _collisionscript, pooremoji, awesomeemoji, instructionsBG, customers, itemspricelist,
            counterpos, finalpos, Pausescreen, Settingscreen, rateusdialogue, Reputationscreen,
            _audio, MusicOffButton, MusicOnButton, SoundOffButton, SoundOnButton, cam, speed,
            performancebar, counterdrawer, dollarblast, pricetext, EarningText);
  SM_OPS(c, Gameover, ContinueAfterGameOver, popupinstruction, moneyparticles, resetvariables,
         PauseButton, resume, SettingButton, CloseSettingsButton, CloseInstructionsBG, Restart,
         HomeButton, RateNow, RateLater, MusicOn, MusicOff, SoundOn, SoundOff, Continue, Tarvessa,
         Mirelune, Cobbleton);
}

namespace {

// `p` and `q` are multiplied by `speed` before use, so 2 glides at twice the rate of 1. The array
// index is the phase number, which ties the order of kViews to the values of `Phaseone`.
struct View {
  vec3 position;
  vec3 euler;
  float p, q;         // rates of the position and rotation glides
  float fieldOfView;  // 0: left as it is
};

// The till camera's view for each checkout phase.
constexpr View kViews[] = {
    {{2.44f, 2.51f, -6.78f}, {46.0f, 180.0f, 0.0f}, 1.0f, 1.0f, 0.0f},  // customer and cart
    {{0.8f, 1.77f, -7.1f}, {31.517f, 90.0f, 0.0f}, 2.0f, 2.0f, 0.0f},   // scanner
    {{0.806f, 1.7f, -7.0f}, {49.0f, 180.0f, 0.0f}, 1.0f, 1.0f, 60.0f},  // calculator
    {{0.6f, 1.6f, -6.7f}, {14.0f, 115.0f, 0.0f}, 2.0f, 2.0f, 75.0f},    // pay-out
};
constexpr float kTicksPerSecond = 60.0f;

}  // namespace

CashierModeAI* CashierModeAI::inScene(const sm::World& world) {
  GameObject* holder = world.find(kScriptHolder);
  return holder ? holder->get<CashierModeAI>() : nullptr;
}

// Returns the first problem found as text, or an empty string when the content fits. Sizes are
// checked before entries, and each customer and cart for null before its children are read. The
// customer count must equal kQueueLength because Start steps its customer index round a ring of
// that length.
std::string CashierModeAI::CheckContent() {
  if (customers.size() != Collisionscript::kQueueLength)
    return "customers has " + std::to_string(customers.size()) +
           " entries; the till serves a ring of " + std::to_string(Collisionscript::kQueueLength);
  if (itemspricelist.size() < customers.size())
    return "itemspricelist has " + std::to_string(itemspricelist.size()) +
           " entries, one fewer than a price list for each customer";
  for (size_t i = 0; i < customers.size(); ++i) {
    GameObject* customer = customers[i].get();
    if (!customer) return "customers entry " + std::to_string(i) + " is empty";
    const std::string who = "the customer \"" + customer->name() + "\"";
    GameObject* cart = customer->child(1);
    if (!cart) return who + " has no cart (its second child)";
    if (cart->childCount() == 0) return who + " brings an empty cart";
    // As many goods as places is still accepted: with 5 places, a cart of 5 passes and a cart of 6
    // is reported.
    if (cart->childCount() > counterpos.size())
      return who + " brings " + std::to_string(cart->childCount()) + " goods and the counter has " +
             std::to_string(counterpos.size()) + " places";
    for (size_t k = 0; k < cart->childCount(); ++k) {
      GameObject* good = cart->child(k);
      if (good->childCount() != 0)
        return "the good \"" + good->name() + "\" of " + who + " has objects below it";
      if (std::string problem = scanPictureProblem(world(), good->name()); !problem.empty())
        return problem;
    }
  }
  return {};
}

// The reset comes first because the rest of the method reads and writes the same shared statics.
void CashierModeAI::Start() {
  SV::reset();
  if (AudioManager* audio = world().findObjectOfType<AudioManager>()) _audio = audio;
  hideBannerAd(world());
  Invoke<&CashierModeAI::popupinstruction>(1.0f);
  if (AudioManager* audio = _audio.get()) {
    // The till's own music plays whatever the music switch says.
    if (auto* menuMusic = audio->backgroundMusic.get()) menuMusic->Stop();
    if (auto* tillMusic = audio->SupermarketplaceBG.get()) tillMusic->Play();
  }
  showStoredSwitches(world(), _audio.get(), MusicOnButton.get(), MusicOffButton.get(),
                     SoundOnButton.get(), SoundOffButton.get());
  SV::Timecount = false;

  // Recorded before sendCustomer is called, so the entries hold the poses the scene was loaded
  // with. A null customer still adds a blank Arrival, which keeps the indices in step with
  // `customers`.
  arrivals_.clear();
  for (const sm::ObjectRef& ref : customers) {
    Arrival a;
    if (GameObject* c = ref.get()) {
      a.position = c->position();
      a.rotation = c->rotation();
      if (GameObject* cart = c->child(1))
        for (size_t k = 0; k < cart->childCount(); ++k)
          a.goods.push_back(cart->child(k)->localPosition());
    }
    arrivals_.push_back(std::move(a));
  }
  if (!SV::cahsiermoving) {
    // The index is advanced after the send, so the counter then names the customer who follows.
    sendCustomer(SV::cahsiercounter);
    SV::cahsiercounter = nextInRing(SV::cahsiercounter, Collisionscript::kQueueLength);
  }
  if (sm::Text* t = EarningText.get()) t->text = moneyText(world().prefs().getInt(kToatlEarning));
}

void CashierModeAI::Update() {
  if (sm::Text* t = EarningText.get()) t->text = moneyText(world().prefs().getInt(kToatlEarning));
  if (world().putAway && !SV::Timecount && !gameOver_) pauseWhenPutAway();
  if (!SV::Timecount && !gameOver_) {
    world().playing = true;
    // The drain is set per tick of 1/60 s and scaled by the frame's length: a frame of 1/30 s
    // takes two ticks' worth, so the bar empties at the same pace at any frame rate.
    addToFill(-kDrainPerTick * kTicksPerSecond * world().deltaTime());
  }
  // Tested after the drain, so the frame that empties the bar also ends the game. Holding the
  // clock here stops the drain behind the game-over screen.
  if (fill() <= 0.0f && !SV::Timecount && !gameOver_) {
    Gameover();
    SV::Timecount = true;
  }
  moveCamera();
}

// Covers phases 0 to 3 and leaves the camera where it is for others. Phase 1 also waits until
// `gameplayindicatorscount` is 0, and phase 2 until it equals `maxvariablestored`.
void CashierModeAI::moveCamera() {
  sm::Camera* camera = cam.get();
  const int phase = SV::Phaseone;
  if (!camera || phase < 0 || phase > 3) return;
  if (phase == 1 && SV::gameplayindicatorscount != 0) return;
  if (phase == 2 && SV::gameplayindicatorscount != SV::maxvariablestored) return;
  const View& view = kViews[phase];
  const float dt = world().deltaTime();
  GameObject& body = camera->gameObject();
  const vec3 pos = body.position();
  body.setPosition(pos + (view.position - pos) * sm::glideFraction(view.p * speed, dt));
  body.setRotation(glm::slerp(body.rotation(), sm::eulerToRotation(view.euler),
                              sm::glideFraction(view.q * speed, dt)));
  if (view.fieldOfView > 0.0f) {
    sm::Camera* main = sm::mainCamera(world());
    // The glide starts from the main camera's angle, or this camera's own when there is no main
    // one. From 60 toward 75, a fraction of 0.1 gives 61.5.
    const float f = main ? main->fieldOfView : camera->fieldOfView;
    camera->fieldOfView = f + (view.fieldOfView - f) * sm::glideFraction(speed, dt);
  }
}

// A missing bar reads as 0, which Update takes for an empty one.
float CashierModeAI::fill() const {
  const sm::Image* bar = performancebar.get();
  return bar ? bar->fillAmount : 0.0f;
}

// Negative amounts drain. The result is held to 0..1, so adding 0.2 to 0.9 gives 1 and the excess
// is lost.
void CashierModeAI::addToFill(float amount) {
  if (sm::Image* bar = performancebar.get())
    bar->fillAmount = std::clamp(bar->fillAmount + amount, 0.0f, 1.0f);
}

sm::Animator* CashierModeAI::barAnimation() const {
  const sm::Image* bar = performancebar.get();
  GameObject* parent = bar ? bar->gameObject().parent() : nullptr;
  return parent ? parent->get<sm::Animator>() : nullptr;
}

// Shown only while the stored first-time value is 0. It holds the clock, so the bar does not drain
// while the player reads.
void CashierModeAI::popupinstruction() {
  if (world().prefs().getInt(kIsrunningfirsttime) != 0) return;
  sm::popOpen(instructionsBG.get());
  SV::Timecount = true;
}

void CashierModeAI::Gameover() {
  // A repeated call would request another advertisement and open the panels again.
  if (gameOver_) return;
  gameOver_ = true;
  if (world().prefs().getInt(kRateclicked) == 0) sm::popOpen(rateusdialogue.get());
  requestFullScreenAd(world());
  sm::popOpen(Reputationscreen.get());
}

// The bar is raised before the game resumes, or the next Update could find it empty and end the
// game again. `gameOver_` must be cleared before releaseClock, which does nothing while it is set.
void CashierModeAI::ContinueAfterGameOver() {
  addToFill(kRewardedContinueGain);
  gameOver_ = false;
  sm::popClose(Reputationscreen.get());
  releaseClock();
}

// Closing one panel does not restart the clock while another is open: with settings closed but the
// pause screen still up, the hold stays. The game-over screen is covered by `gameOver_` rather
// than by a panel check.
void CashierModeAI::releaseClock() {
  if (gameOver_ || sm::isPanelOpen(Pausescreen.get()) || sm::isPanelOpen(Settingscreen.get()) ||
      sm::isPanelOpen(instructionsBG.get()))
    return;
  SV::Timecount = false;
}
