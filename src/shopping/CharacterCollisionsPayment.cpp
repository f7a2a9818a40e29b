/*
 * Carries the level from the total typed at the till to the completion screen. A right total
 * starts two routines on the calculator: one brings up the black background, the other switches to
 * the money camera and schedules the particles and the completion. A wrong total only shows a
 * notice for a while. The completion saves the reward and shows the stars, and completed_ keeps it
 * from happening twice.
 */
#include "audio/AudioManager.h"
#include "cashier/Manager.h"
#include "platform/Camera.h"
#include "platform/Scenery.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "services/AdsCalls.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/CompletionShow.h"
#include "shopping/MainScript.h"
#include "shopping/PaidShow.h"
#include "state/LevelProgress.h"
#include "state/MoneyText.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

using sm::GameObject;

namespace {

// Stars by time played against the limit: 3 below 40 %, 2 below 70 %, 1 from 70 % on, and
// none below 1 %, which no honest run reaches.
int starsFor(float played, float limit) {
  // One percent of the limit. For a limit of 200 it is 2: 79 played gives 3 stars, 80 gives 2, and
  // 140 gives 1. A limit of 0 gives 1 star, as no comparison holds.
  const float p = limit / 100.0f;
  if (played < p) return 0;
  if (played < 40.0f * p) return 3;
  if (played < 70.0f * p) return 2;
  return 1;
}

}  // namespace

// Prefers the controller's own audio and searches the world only without it; the result can still
// be null, so callers test it.
AudioManager* CharacterCollisions::levelAudio() const {
  if (MainScript* m = _mainscript.get())
    if (AudioManager* audio = m->_audio.get()) return audio;
  return world().findObjectOfType<AudioManager>();
}

PaidShow* CharacterCollisions::paidShow() const {
  // Kept hidden until a bill is paid, so looked for among hidden objects too.
  std::vector<PaidShow*> shows = world().all<PaidShow>();
  return shows.empty() ? nullptr : shows.front();
}

void CharacterCollisions::billPaid(Manager& calculator) {
  // A right total typed under the notice of a wrong one: the notice goes before PAID stamps.
  if (MainScript* m = _mainscript.get()) setShown(m->Tryagain, false);
  if (GameObject* drawer = counterdrawer.get())
    if (auto* animation = drawer->getInChildren<sm::Animator>(true)) animation->setEnabled(true);
  if (AudioManager* audio = levelAudio()) {
    audio->PlayopencashtrayMusic();
    audio->MoneyBurstsound();
  }
  if (PaidShow* paid = paidShow()) paid->play();
  // Both routines start now and wait side by side: the fade acts after 0.8 s, the camera switch
  // after 3.2 s.
  calculator.StartRoutine(fadoutscreen());
  calculator.StartRoutine(Fadincollectmoneycamera());
}

bool CharacterCollisions::wrongTotal(Manager& calculator) {
  if (MainScript* m = _mainscript.get()) setShown(m->Tryagain, true);
  if (AudioManager* audio = levelAudio()) audio->GameOverSound();
  calculator.Invoke<&Manager::Closetryagain>(3.0f);
  return false;  // the player may type again at once
}

void CharacterCollisions::tryAgainClosed(Manager&) {
  if (MainScript* m = _mainscript.get()) setShown(m->Tryagain, false);
}

sm::Routine CharacterCollisions::fadoutscreen() {
  // The routine may outlive this handler: it belongs to whoever started it.
  sm::Ref<CharacterCollisions> self(this);
  co_await sm::WaitSeconds{0.8f};
  // Tested after the wait, before any member is read: this handler may have been destroyed
  // meanwhile.
  if (!self) co_return;
  if (MainScript* m = _mainscript.get()) sm::fade(m->BlackBg.get(), 1.0f, 2.0f, 0.2f);
}

sm::Routine CharacterCollisions::Fadincollectmoneycamera() {
  sm::Ref<CharacterCollisions> self(this);
  co_await sm::WaitSeconds{3.2f};
  if (!self) co_return;
  if (MainScript* m = _mainscript.get()) {
    // The register camera stays on: the money camera draws over it.
    sm::enableCamera(m->scanningmachinecamera, false);
    sm::enableCamera(m->collectmoneycam, true);
    sm::fade(m->BlackBg.get(), 0.0f, 1.0f, 0.2f);
  }
  if (PaidShow* paid = paidShow()) paid->hide();
  // Counted from the camera switch, so the particles come about 4.3 s after the payment (3.2 +
  // 1.1) and the completion about 5.7 s after it (3.2 + 2.5).
  Invoke<&CharacterCollisions::moneyparticles>(1.1f);
  Invoke<&CharacterCollisions::Callmainscriptsuccessfunc>(2.5f);
}

void CharacterCollisions::moneyparticles() {
  MainScript* m = _mainscript.get();
  sm::Camera* money = m ? m->collectmoneycam.get() : nullptr;
  // The effect is the first child of the money camera's object; with any link missing nothing is
  // played.
  GameObject* effect = money ? money->gameObject().child(0) : nullptr;
  if (!effect) return;
  effect->setActive(true);
  if (auto* particles = effect->get<sm::ParticleSystem>(); particles && !particles->isPlaying())
    particles->Play();
}

void CharacterCollisions::showStars(int count) {
  MainScript* m = _mainscript.get();
  if (!m) return;
  // Sets all three, so a count of 2 also hides the third star.
  setShown(m->star1, count >= 1);
  setShown(m->star2, count >= 2);
  setShown(m->star3, count >= 3);
}

void CharacterCollisions::Callmainscriptsuccessfunc() {
  auto& log = world().log();
  if (completed_) {
    log.line("CharacterCollisions: level already completed");
    return;
  }
  MainScript* m = _mainscript.get();
  if (!m) {
    log.line("CharacterCollisions: no level controller to complete the level");
    return;
  }
  // Set only once a controller is found, so a call without one leaves the level open for a later
  // call.
  completed_ = true;
  log.line("insidecallmainscript");
  sm::popOpen(m->successcreen.get());
  requestFullScreenAd(world());
  sm::SaveStore& prefs = world().prefs();
  // Read ahead of saveCompletion, like the level number below: the completion show needs the
  // earnings as they stood before this reward.
  const int before = prefs.getInt(kToatlEarning);
  const int stars = starsFor(m->TotalTime, m->a);
  const int completed = StaticVariables::LevelCounter;
  const int money = saveCompletion(prefs, log, kCompletionReward, stars);
  if (sm::Text* t = m->successscreenearningtext.get()) t->text = moneyText(money);
  if (AudioManager* audio = m->_audio.get())
    if (sm::AudioSource* win = audio->winsound.get()) win->Play();
  StaticVariables::Timecount = true;

  // With no stars the star objects are left as they are.
  if (stars > 0) showStars(stars);
  if (GameObject* panel = m->successcreen.get())
    if (auto* show = panel->get<CompletionShow>()) show->play(before, money, stars);
  if (completed >= kLevelCount) m->offerLevelSelection();
}
