#include "audio/SoundSwitches.h"

#include "audio/AudioManager.h"
#include "state/PrefKeys.h"

namespace {

void show(sm::GameObject* o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

// The key is stored before the controller is asked to act: its operations read the
// switch at the moment of the call.

void musicOnPressed(sm::World& world, AudioManager* audio, sm::GameObject* musicOn,
                    sm::GameObject* musicOff) {
  show(musicOff, true);
  show(musicOn, false);
  world.prefs().setInt(kMusicactive, 1);
  if (audio) audio->StopBackgroundMusic();
}

void musicOffPressed(sm::World& world, AudioManager* audio, sm::GameObject* musicOn,
                     sm::GameObject* musicOff) {
  world.prefs().setInt(kMusicactive, 0);
  if (audio) audio->PlayBackgroundMusic();
  show(musicOff, false);
  show(musicOn, true);
}

void soundOnPressed(sm::World& world, AudioManager* audio, sm::GameObject* soundOn,
                    sm::GameObject* soundOff) {
  world.prefs().setInt(kSoundactive, 1);
  if (audio) audio->StopButtonClick();
  show(soundOff, true);
  show(soundOn, false);
}

void soundOffPressed(sm::World& world, AudioManager* audio, sm::GameObject* soundOn,
                     sm::GameObject* soundOff) {
  world.prefs().setInt(kSoundactive, 0);
  if (audio) audio->ButtonClick();
  show(soundOff, false);
  show(soundOn, true);
}

void showStoredSwitches(sm::World& world, AudioManager* audio, sm::GameObject* musicOn,
                        sm::GameObject* musicOff, sm::GameObject* soundOn,
                        sm::GameObject* soundOff) {
  const bool musicStoredOff = world.prefs().getInt(kMusicactive) == 1;
  const bool soundStoredOff = world.prefs().getInt(kSoundactive) == 1;
  show(musicOn, !musicStoredOff);
  show(musicOff, musicStoredOff);
  show(soundOn, !soundStoredOff);
  show(soundOff, soundStoredOff);
  if (audio && musicStoredOff) audio->StopBackgroundMusic();
}
