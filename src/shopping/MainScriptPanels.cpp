// The store level's panel buttons: pause, settings, rating, the music and sound switches,
// the links, and the buttons of the end-of-level panels.
#include "audio/SoundSwitches.h"
#include "menus/LinkSettings.h"
#include "platform/Tweens.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "services/AdsCalls.h"
#include "shopping/MainScript.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

using sm::GameObject;

// Hiding the joystick and setting Timecount go together: the first takes away the controls, the
// second stops the countdown in Update. resume undoes both through releaseHold.
void MainScript::PauseButton() {
  click();
  requestFullScreenAd(world());
  sm::popOpen(Pausescreen.get());
  showJoystick(false);
  StaticVariables::Timecount = true;
}

void MainScript::pauseWhenPutAway() {
  sm::popOpen(Pausescreen.get());
  showJoystick(false);
  StaticVariables::Timecount = true;
}

void MainScript::resume() {
  click();
  for (const sm::ObjectRef& b : gameplaybuttons) setShown(b, true);
  // Closed before releaseHold, which would otherwise find this panel open and leave the clock
  // held.
  sm::popClose(Pausescreen.get());
  releaseHold();
}

void MainScript::SettingButton() {
  click();
  requestFullScreenAd(world());
  sm::popOpen(Settingscreen.get());
  showJoystick(false);
  StaticVariables::Timecount = true;
}

void MainScript::CloseSettingsButton() {
  click();
  sm::popClose(Settingscreen.get());
  releaseHold();
}

void MainScript::RateNow() {
  click();
  // The mark is kept even when the page cannot be opened: the prompt stops either way.
  openLink(world(), Link::Rate);
  // SuccessScreen reads this mark: while it is 0, each even count of completions (2, 4, 6) opens
  // the prompt.
  world().prefs().setInt(kRateclicked, 1);
  setShown(rateusdialogue, false);
}

// Leaves kRateclicked alone, so the prompt can come back at a later completion.
void MainScript::RateLater() {
  click();
  setShown(rateusdialogue, false);
}

void MainScript::HomeButton() {
  click();
  // The sound controller does not end with the level, so going home removes it explicitly. The
  // click comes first because it plays through that same controller.
  if (AudioManager* audio = _audio.get()) world().destroy(&audio->gameObject());
}

// Only plays the click; the scene to load is held by the SceneLoadAction on the button itself,
// which offerLevelSelection can redirect.
void MainScript::NextButton() {
  click();
}
void MainScript::LevelsButton() {
  click();
}

void MainScript::offerLevelSelection() {
  GameObject* next = nextbutton.get();
  if (!next) return;
  // Only a load action already on the button is redirected; the caption changes either way.
  if (auto* load = next->get<sm::SceneLoadAction>()) load->sceneName = kLevelSelectionScene;
  if (GameObject* label = next->findChild("Label"))
    if (auto* caption = label->get<sm::Text>()) caption->text = "Levels";
}
void MainScript::Restart() {
  click();
}
void MainScript::Continue() {
  click();
}
void MainScript::PlusButton() {
  click();
}
void MainScript::DoubleGems() {
  click();
}

void MainScript::Addbuttnsceneload() {
  if (GameObject* next = nextbutton.get()) next->add<sm::SceneLoadAction>();
}

// The four switch handlers pass both buttons of their pair to a shared helper and, unlike the link
// buttons below, do not call click() themselves.
void MainScript::MusicOn() {
  musicOnPressed(world(), _audio.get(), MusicOnButton.get(), MusicOffButton.get());
}
void MainScript::MusicOff() {
  musicOffPressed(world(), _audio.get(), MusicOnButton.get(), MusicOffButton.get());
}
void MainScript::SoundOn() {
  soundOnPressed(world(), _audio.get(), SoundOnButton.get(), SoundOffButton.get());
}
void MainScript::SoundOff() {
  soundOffPressed(world(), _audio.get(), SoundOnButton.get(), SoundOffButton.get());
}

void MainScript::Tarvessa() {
  click();
  openLink(world(), Link::PromotedApp1);
}
void MainScript::Mirelune() {
  click();
  openLink(world(), Link::PromotedApp2);
}
void MainScript::Cobbleton() {
  click();
  openLink(world(), Link::PromotedApp3);
}
