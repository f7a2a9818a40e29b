// The game's one sound controller: a source per sound and an operation per cue. It lives
// from the main menu on across every scene, so the menu music carries through the
// selection screens; going home destroys it and the menu brings a fresh one.
#pragma once

#include "platform/Component.h"
#include "platform/Scenery.h"

class AudioManager : public sm::Component {
  SM_COMPONENT(AudioManager)
 public:
  sm::Ref<sm::AudioSource> backgroundMusic;
  sm::Ref<sm::AudioSource> backgroundMusic2;
  sm::Ref<sm::AudioSource> buttonclick;
  sm::Ref<sm::AudioSource> Gameover;
  sm::Ref<sm::AudioSource> Scanner;
  sm::Ref<sm::AudioSource> winsound;
  sm::Ref<sm::AudioSource> timecountsound;
  sm::Ref<sm::AudioSource> characterunlocked;
  sm::Ref<sm::AudioSource> keyboardclick;
  sm::Ref<sm::AudioSource> dialoguepopup;
  sm::Ref<sm::AudioSource> Opencashtray;
  sm::Ref<sm::AudioSource> ATMkeypress;
  sm::Ref<sm::AudioSource> Moneyburst;
  sm::Ref<sm::AudioSource> SupermarketplaceBG;
  sm::Ref<sm::AudioSource> swipe;
  bool soundIsOn = true;

  // The musics obey Musicactive, the click obeys Soundactive; the stored value is read at
  // each call and must be exactly 0 (play) or exactly 1 (stop).
  void PlayBackgroundMusic();
  void StopBackgroundMusic();
  void PlayBackgroundMusic2();
  void StopBackgroundMusic2();
  void PlaysupermarketBG();
  void sTOPsupermarketBG();
  void ButtonClick();
  void StopButtonClick();

  // Effect cues play whatever the switches say.
  void PlayopencashtrayMusic();
  void Playswipe();
  void ATMKeyPressMusic();
  void Dialoguepopupmusic();
  void Characterunlockedsound();
  void GameWinSound();
  void MoneyBurstsound();
  void GameOverSound();
  void KeyboardClickk();
  void Scannersound();
  void Counttime();

 private:
  void Awake();
  bool switchIs(std::string_view key, int value) const;

  bool controlling_ = false;  // awake and kept; a copy that has not woken yet does not count
};
