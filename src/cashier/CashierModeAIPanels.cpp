// The till's panel buttons: pause, settings, the first-run instructions, rating, the music
// and sound switches, the links, and the two ways out of the shift.
#include "audio/SoundSwitches.h"
#include "cashier/CashierModeAI.h"
#include "menus/LinkSettings.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "services/AdsCalls.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

using SV = StaticVariables;

void CashierModeAI::click() {
  if (AudioManager* audio = _audio.get()) audio->ButtonClick();
}

void CashierModeAI::PauseButton() {
  click();
  requestFullScreenAd(world());
  showBannerAd(world());
  sm::popOpen(Pausescreen.get());
  SV::Timecount = true;
}

void CashierModeAI::pauseWhenPutAway() {
  sm::popOpen(Pausescreen.get());
  SV::Timecount = true;
}

void CashierModeAI::resume() {
  click();
  hideBannerAd(world());
  sm::popClose(Pausescreen.get());
  releaseClock();
}

void CashierModeAI::SettingButton() {
  click();
  requestFullScreenAd(world());
  sm::popOpen(Settingscreen.get());
  SV::Timecount = true;
}

void CashierModeAI::CloseSettingsButton() {
  click();
  sm::popClose(Settingscreen.get());
  releaseClock();
}

void CashierModeAI::CloseInstructionsBG() {
  click();
  world().prefs().setInt(kIsrunningfirsttime, 1);
  sm::popClose(instructionsBG.get());
  releaseClock();
}

// Leaving by either way starts the next visit from the first customer, with a customer
// sent: the ring and the served count are the shift's, not the process's.
static void endShift() {
  SV::pricelist = 0;
  SV::cahsiercounter = 0;
  SV::cahsiermoving = false;
  SV::resetforcashiermode();
}

void CashierModeAI::Restart() {
  click();
  endShift();
  shiftEnded_ = true;
}

void CashierModeAI::HomeButton() {
  click();
  endShift();
  shiftEnded_ = true;
  if (AudioManager* audio = _audio.get()) world().destroy(&audio->gameObject());
}

void CashierModeAI::OnDestroy() {
  if (shiftEnded_) endShift();
}

void CashierModeAI::RateNow() {
  click();
  setShown(rateusdialogue, false);
  // The mark is kept even when the page cannot be opened: the prompt stops either way.
  openLink(world(), Link::Rate);
  world().prefs().setInt(kRateclicked, 1);
}

void CashierModeAI::RateLater() {
  click();
  setShown(rateusdialogue, false);
}

void CashierModeAI::MusicOn() {
  musicOnPressed(world(), _audio.get(), MusicOnButton.get(), MusicOffButton.get());
}
void CashierModeAI::MusicOff() {
  musicOffPressed(world(), _audio.get(), MusicOnButton.get(), MusicOffButton.get());
}
void CashierModeAI::SoundOn() {
  soundOnPressed(world(), _audio.get(), SoundOnButton.get(), SoundOffButton.get());
}
void CashierModeAI::SoundOff() {
  soundOffPressed(world(), _audio.get(), SoundOnButton.get(), SoundOffButton.get());
}

void CashierModeAI::Continue() {}

void CashierModeAI::Tarvessa() {
  click();
  openLink(world(), Link::PromotedApp1);
}
void CashierModeAI::Mirelune() {
  click();
  openLink(world(), Link::PromotedApp2);
}
void CashierModeAI::Cobbleton() {
  click();
  openLink(world(), Link::PromotedApp3);
}
