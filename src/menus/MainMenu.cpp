/*
 * Connects the menu's buttons to the click sound, the panels, the switches and the links, and
 * keeps the money text in step with the save. Panel and link handlers click first and then act;
 * the four switch handlers make no click of their own and pass the sound controller and their
 * button pair to shared functions. Start looks for the controller before it shows the stored
 * switches, because it hands the controller on to them.
 */
#include "menus/MainMenu.h"

#include <string>

#include "audio/SoundSwitches.h"
#include "menus/LinkSettings.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "services/AdsCalls.h"
#include "state/PrefKeys.h"

SM_REGISTER(MainMenu) {
  SM_FIELDS(c, MusicOnButton, SoundOnButton, MusicOffButton, SoundOffButton, SettingDialogue,
            ShopDialogue, _audiomanager, earning);
  SM_OPS(c, PlayButton, PlusButton, SettingsButton, CloseSettingsButton, ShopButton,
         CloseShopButton, MusicOn, MusicOff, SoundOn, SoundOff, MoreAppsButton, Privacy,
         RateUsButton, Tarvessa, Pendrake, Mirelune, Cobbleton);
}

// Silent when no sound controller is held, so handlers can call it without a check.
void MainMenu::click() {
  if (AudioManager* audio = _audiomanager.get()) audio->ButtonClick();
}

void MainMenu::Awake() {
  showBannerAd(world());
}

void MainMenu::Start() {
  if (AudioManager* audio = world().findObjectOfType<AudioManager>()) _audiomanager = audio;
  world().log().line(std::to_string(world().prefs().getInt(kMusicactive)));
  // The content's first visible button of each pair would otherwise contradict a switch
  // the player turned off on an earlier run.
  showStoredSwitches(world(), _audiomanager.get(), MusicOnButton.get(), MusicOffButton.get(),
                     SoundOnButton.get(), SoundOffButton.get());
}

// Reading the save every frame means that code changing the money need not notify the menu.
void MainMenu::Update() {
  // The menu alone shows the money without a dollar sign.
  if (sm::Text* t = earning.get()) t->text = std::to_string(world().prefs().getInt(kToatlEarning));
}

void MainMenu::PlayButton() {
  requestFullScreenAd(world());
  click();
}

void MainMenu::PlusButton() {
  click();
}

void MainMenu::SettingsButton() {
  click();
  sm::popOpen(SettingDialogue.get());
}

void MainMenu::CloseSettingsButton() {
  click();
  sm::popClose(SettingDialogue.get());
}

void MainMenu::ShopButton() {
  click();
  sm::popOpen(ShopDialogue.get());
}

void MainMenu::CloseShopButton() {
  click();
  sm::popClose(ShopDialogue.get());
}

void MainMenu::MusicOn() {
  musicOnPressed(world(), _audiomanager.get(), MusicOnButton.get(), MusicOffButton.get());
}
void MainMenu::MusicOff() {
  musicOffPressed(world(), _audiomanager.get(), MusicOnButton.get(), MusicOffButton.get());
}
void MainMenu::SoundOn() {
  soundOnPressed(world(), _audiomanager.get(), SoundOnButton.get(), SoundOffButton.get());
}
void MainMenu::SoundOff() {
  soundOffPressed(world(), _audiomanager.get(), SoundOnButton.get(), SoundOffButton.get());
}

// The result of openLink is dropped here and in the other link handlers, so a link that fails to
// open leaves only the click.
void MainMenu::MoreAppsButton() {
  click();
  openLink(world(), Link::MoreApps);
}
void MainMenu::Privacy() {
  click();
  openLink(world(), Link::Privacy);
}
void MainMenu::RateUsButton() {
  click();
  openLink(world(), Link::Rate);
}
void MainMenu::Tarvessa() {
  click();
  openLink(world(), Link::PromotedApp1);
}
// The handlers do not follow the numbering: this one opens promoted app 4, the next two open 2 and
// 3.
void MainMenu::Pendrake() {
  click();
  openLink(world(), Link::PromotedApp4);
}
void MainMenu::Mirelune() {
  click();
  openLink(world(), Link::PromotedApp2);
}
void MainMenu::Cobbleton() {
  click();
  openLink(world(), Link::PromotedApp3);
}
