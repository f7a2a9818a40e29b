/*
 * Plays and stops the sounds the content assigned, going through two helpers that tolerate an
 * unset source. Music and the button click are gated by stored preferences read at the moment of
 * the call, where 0 permits playing and 1 permits stopping; the effect cues skip that check. On
 * waking, a controller looks for another already in charge, and either has its own object
 * destroyed or takes charge and is kept across scenes.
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

namespace {

// A reference without a source gives null, and the cue then passes silently.
void play(const sm::Ref<sm::AudioSource>& source) {
  if (sm::AudioSource* s = source.get()) s->Play();
}

void stop(const sm::Ref<sm::AudioSource>& source) {
  if (sm::AudioSource* s = source.get()) s->Stop();
}

}  // namespace

void AudioManager::Awake() {
  // The main menu brings a controller of its own each time it loads; reached from a shop,
  // which keeps the music going, one already lives. The first one owns the music that is
  // playing, so the newcomer goes, before any scene controller can find it by type.
  controlling_ = false;  // a copy made from a live controller is a newcomer too
  const AudioManager* first = nullptr;
  world().forEachObject([&](sm::GameObject& o) {
    // The walk cannot be cut short, so after a match the remaining visits return at once. Objects
    // already marked destroyed are passed over, so a controller on its way out does not make the
    // newcomer remove itself.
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
    world().destroy(&gameObject());
    // Leaving here keeps controlling_ false, so this one is not mistaken for the controller in
    // charge while it awaits removal.
    return;
  }
  controlling_ = true;
  world().keepAcrossScenes(&gameObject());
}

// The comparison is exact: a stored 2 would match neither 0 nor 1, and both the play and the stop
// operation would do nothing.
bool AudioManager::switchIs(std::string_view key, int value) const {
  return world().prefs().getInt(key) == value;
}

void AudioManager::PlayBackgroundMusic() {
  if (switchIs(kMusicactive, 0)) play(backgroundMusic);
}
// With 0 stored this does nothing, so it cannot silence the music while the switch is on.
void AudioManager::StopBackgroundMusic() {
  if (switchIs(kMusicactive, 1)) stop(backgroundMusic);
}
void AudioManager::PlayBackgroundMusic2() {
  if (switchIs(kMusicactive, 0)) play(backgroundMusic2);
}
void AudioManager::StopBackgroundMusic2() {
  if (switchIs(kMusicactive, 1)) stop(backgroundMusic2);
}
void AudioManager::PlaysupermarketBG() {
  if (switchIs(kMusicactive, 0)) play(SupermarketplaceBG);
}
void AudioManager::sTOPsupermarketBG() {
  if (switchIs(kMusicactive, 1)) stop(SupermarketplaceBG);
}
void AudioManager::ButtonClick() {
  if (switchIs(kSoundactive, 0)) play(buttonclick);
}
void AudioManager::StopButtonClick() {
  if (switchIs(kSoundactive, 1)) stop(buttonclick);
}

void AudioManager::PlayopencashtrayMusic() {
  play(Opencashtray);
}
void AudioManager::Playswipe() {
  play(swipe);
}
void AudioManager::ATMKeyPressMusic() {
  play(ATMkeypress);
}
void AudioManager::Dialoguepopupmusic() {
  play(dialoguepopup);
}
void AudioManager::Characterunlockedsound() {
  play(characterunlocked);
}
void AudioManager::GameWinSound() {
  play(winsound);
}
void AudioManager::MoneyBurstsound() {
  play(Moneyburst);
}
void AudioManager::GameOverSound() {
  play(Gameover);
}
void AudioManager::KeyboardClickk() {
  play(keyboardclick);
}
void AudioManager::Scannersound() {
  play(Scanner);
}
void AudioManager::Counttime() {
  play(timecountsound);
}
