#include "menus/ModeSelection.h"

#include "menus/LinkSettings.h"
#include "platform/World.h"
#include "state/PrefKeys.h"

SM_REGISTER(ModeSelection) {
  SM_FIELDS(c, _audiomanager, modeselectionbutton, unlock, watchadlock, lockedbutton);
  SM_OPS(c, GenericButton, GenericButtonforcashiermode, BackButton, RateUsButton, Tarvessa);
}

void ModeSelection::click() {
  if (AudioManager* audio = _audiomanager.get()) audio->ButtonClick();
}

bool ModeSelection::lockShown() const {
  const sm::GameObject* lock = watchadlock.get();
  return lock && lock->activeInHierarchy();
}

void ModeSelection::Start() {
  if (AudioManager* audio = world().findObjectOfType<AudioManager>()) _audiomanager = audio;
  if (!watchadlock) watchadlock = world().findAny(kLockName);  // the name the reward uses
  // Nothing about the lock is saved: a reward on an earlier visit does not carry over.
  if (sm::GameObject* lock = watchadlock.get()) lock->setActive(true);
  Update();
}

void ModeSelection::Update() {
  if (sm::Button* covered = lockedbutton.get()) covered->interactable = !lockShown();
}

// The mode buttons play the click source straight, under the same switch as ButtonClick.
void ModeSelection::GenericButton() {
  AudioManager* audio = _audiomanager.get();
  if (world().prefs().getInt(kSoundactive) != 0 || !audio) return;
  if (sm::AudioSource* source = audio->buttonclick.get()) source->Play();
}

void ModeSelection::GenericButtonforcashiermode() {
  GenericButton();
}

void ModeSelection::BackButton() {
  click();
  // Looked up again if the one found at start has gone: one left behind would outlive the
  // menu's fresh one, which then removes itself.
  AudioManager* audio = _audiomanager.get();
  if (!audio) audio = world().findObjectOfType<AudioManager>();
  if (audio) world().destroy(&audio->gameObject());
}

void ModeSelection::RateUsButton() {
  click();
  openLink(world(), Link::Rate);
}

void ModeSelection::Tarvessa() {
  click();
  openLink(world(), Link::PromotedApp1);
}
