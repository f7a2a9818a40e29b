/*
 * Turns music and button sounds on or off by storing a preference, asking the audio controller to
 * react and swapping which button of a pair is visible. Stored 1 means off and 0 means on, so
 * pressing the button that shows "on" stores 1. At a scene's start the stored values are turned
 * back into button visibility, which carries the choice from one scene to the next.
 */
#include "audio/SoundSwitches.h"

#include "audio/AudioManager.h"
#include "state/PrefKeys.h"

// The key is stored before the controller is asked to act: its operations read the
// switch at the moment of the call.

void musicOnPressed(sm::World& world, AudioManager* audio, sm::GameObject* musicOn,
                    sm::GameObject* musicOff) {
  sm::setShown(musicOff, true);
  sm::setShown(musicOn, false);
  world.prefs().setInt(kMusicactive, 1);
  if (audio) audio->StopBackgroundMusic();
}

void musicOffPressed(sm::World& world, AudioManager* audio, sm::GameObject* musicOn,
                     sm::GameObject* musicOff) {
  world.prefs().setInt(kMusicactive, 0);
  if (audio) audio->PlayBackgroundMusic();
  sm::setShown(musicOff, false);
  sm::setShown(musicOn, true);
}

void soundOnPressed(sm::World& world, AudioManager* audio, sm::GameObject* soundOn,
                    sm::GameObject* soundOff) {
  world.prefs().setInt(kSoundactive, 1);
  // Cuts off a click that is still sounding.
  if (audio) audio->StopButtonClick();
  sm::setShown(soundOff, true);
  sm::setShown(soundOn, false);
}

void soundOffPressed(sm::World& world, AudioManager* audio, sm::GameObject* soundOn,
                     sm::GameObject* soundOff) {
  world.prefs().setInt(kSoundactive, 0);
  if (audio) audio->ButtonClick();
  sm::setShown(soundOff, false);
  sm::setShown(soundOn, true);
}

void showStoredSwitches(sm::World& world, AudioManager* audio, sm::GameObject* musicOn,
                        sm::GameObject* musicOff, sm::GameObject* soundOn,
                        sm::GameObject* soundOff) {
  const bool musicStoredOff = world.prefs().getInt(kMusicactive) == 1;
  const bool soundStoredOff = world.prefs().getInt(kSoundactive) == 1;
  sm::setShown(musicOn, !musicStoredOff);
  sm::setShown(musicOff, musicStoredOff);
  sm::setShown(soundOn, !soundStoredOff);
  sm::setShown(soundOff, soundStoredOff);
  // The sound switch needs no such call: a click starts only on request, and ButtonClick reads the
  // switch then.
  if (audio && musicStoredOff) audio->StopBackgroundMusic();
}
