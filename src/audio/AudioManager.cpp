/*
 * Starts and stops the game's sounds through the audio sources content assigns, and makes sure one
 * controller outlives scene changes. Awake decides which instance stays, by the `controlling_`
 * flag that a kept controller carries. After that the cues are independent of each other: the
 * music and button-click cues first compare a stored preference through switchIs, while the effect
 * cues go straight to their source. The stored switches read backwards from what one might expect,
 * 0 meaning on and 1 meaning off.
 */
#include "audio/AudioManager.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "state/PrefKeys.h"

SM_REGISTER(AudioManager) {
  SM_FIELDS(c, backgroundMusic, backgroundMusic2, buttonclick, Gameover, Scanner, winsound,
            timecountsound, characterunlocked, keyboardclick, dialoguepopup, Opencashtray,
            ATMkeypress, Moneyburst, SupermarketplaceBG, swipe, soundIsOn);
  SM_OPS(c, PlayBackgroundMusic, StopBackgroundMusic, PlayBackgroundMusic2, StopBackgroundMusic2,
         PlaysupermarketBG, sTOPsupermarketBG, ButtonClick, StopButtonClick, PlayopencashtrayMusic,
         Playswipe, ATMKeyPressMusic, Dialoguepopupmusic, Characterunlockedsound, GameWinSound,
         MoneyBurstsound, GameOverSound, KeyboardClickk, Scannersound, Counttime);
}

namespace {}  // namespace

void AudioManager::Awake() {
  // The main menu brings a controller of its own each time it loads; reached from a shop,
  // which keeps the music going, one already lives. The first one owns the music that is
  // playing, so the newcomer goes, before any scene controller can find it by type.
  controlling_ = false;  // a copy made from a live controller is a newcomer too
  // The first match turns the remaining visits into early returns. Objects already destroyed are
  // passed over, so a controller on its way out does not cost the newcomer its place.
  const AudioManager* first = nullptr;
  world().forEachObject([&](sm::GameObject& o) {
    if (first || o.isDestroyed()) return;
    for (AudioManager* other : o.getAll<AudioManager>())
      if (other != this && other->controlling_) {
        first = other;
        return;
      }
  });
  if (first) {
    world().log().line("AudioManager on \"" + gameObject().path() + "\" removed: \"" +
                       first->gameObject().path() + "\" already has one");
    // Leaves with `controlling_` still false, so another controller waking later does not take
    // this one for the owner.
    world().destroy(&gameObject());
    return;
  }
  controlling_ = true;
  world().keepAcrossScenes(&gameObject());
}

// Callers must store the preference before asking for the cue. With Musicactive still 0,
// StopBackgroundMusic leaves its source alone, and with it already 1, PlayBackgroundMusic does
// nothing.
bool AudioManager::switchIs(std::string_view key, int value) const {
  return world().prefs().getInt(key) == value;
}

void AudioManager::PlayBackgroundMusic() {
  if (switchIs(kMusicactive, 0)) sm::play(backgroundMusic);
}
void AudioManager::StopBackgroundMusic() {
  if (switchIs(kMusicactive, 1)) sm::stop(backgroundMusic);
}
void AudioManager::PlayBackgroundMusic2() {
  if (switchIs(kMusicactive, 0)) sm::play(backgroundMusic2);
}
void AudioManager::StopBackgroundMusic2() {
  if (switchIs(kMusicactive, 1)) sm::stop(backgroundMusic2);
}
void AudioManager::PlaysupermarketBG() {
  if (switchIs(kMusicactive, 0)) sm::play(SupermarketplaceBG);
}
void AudioManager::sTOPsupermarketBG() {
  if (switchIs(kMusicactive, 1)) sm::stop(SupermarketplaceBG);
}
void AudioManager::ButtonClick() {
  if (switchIs(kSoundactive, 0)) sm::play(buttonclick);
}
void AudioManager::StopButtonClick() {
  if (switchIs(kSoundactive, 1)) sm::stop(buttonclick);
}

void AudioManager::PlayopencashtrayMusic() {
  sm::play(Opencashtray);
}
void AudioManager::Playswipe() {
  sm::play(swipe);
}
void AudioManager::ATMKeyPressMusic() {
  sm::play(ATMkeypress);
}
void AudioManager::Dialoguepopupmusic() {
  sm::play(dialoguepopup);
}
void AudioManager::Characterunlockedsound() {
  sm::play(characterunlocked);
}
void AudioManager::GameWinSound() {
  sm::play(winsound);
}
void AudioManager::MoneyBurstsound() {
  sm::play(Moneyburst);
}
void AudioManager::GameOverSound() {
  sm::play(Gameover);
}
void AudioManager::KeyboardClickk() {
  sm::play(keyboardclick);
}
void AudioManager::Scannersound() {
  sm::play(Scanner);
}
void AudioManager::Counttime() {
  sm::play(timecountsound);
}
