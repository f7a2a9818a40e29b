#include "audio/SoundSwitches.h"

#include <gtest/gtest.h>

#include <string>

#include "audio/AudioManager.h"
#include "support/TestWorld.h"

namespace {

struct Rig : sm::test::QuietWorld {
  Rig() {
    sm::GameObject& o = world.createObject("AudioManager");
    audio = o.add<AudioManager>();
    for (auto [ref, name] :
         {std::pair{&audio->backgroundMusic, "menu"}, std::pair{&audio->backgroundMusic2, "store"},
          std::pair{&audio->buttonclick, "click"}}) {
      auto* src = world.createObject(name, &o).add<sm::AudioSource>();
      src->loop = true;
      *ref = src;
    }
  }
  AudioManager* audio = nullptr;
  sm::GameObject& onButton = world.createObject("OnButton");
  sm::GameObject& offButton = world.createObject("OffButton");
};

using Handler = void (*)(sm::World&, AudioManager*, sm::GameObject*, sm::GameObject*);

// Each handler is started from the opposite stored state, with its source playing when
// it is meant to stop it: the key has to be stored before the controller is asked, or
// the controller would still read the old switch and do nothing.
TEST(SoundSwitches, HandlersStoreTheSwitchThenAct) {
  struct Case {
    const char* name;
    Handler handler;
    const char* key;
    int before, after;
    bool sourceIsClick;
    bool startPlaying;
    int plays;  // Play calls on the source by the handler
    bool playingAfter;
    bool onShown;  // the button shown afterwards: On while the thing is on
  };
  const Case cases[] = {
      {"MusicOn", &musicOnPressed, "Musicactive", 0, 1, false, true, 0, false, false},
      {"MusicOff", &musicOffPressed, "Musicactive", 1, 0, false, false, 1, true, true},
      {"SoundOn", &soundOnPressed, "Soundactive", 0, 1, true, true, 0, false, false},
      {"SoundOff", &soundOffPressed, "Soundactive", 1, 0, true, false, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.save->setInt(c.key, c.before);
    sm::AudioSource* src =
        (c.sourceIsClick ? rig.audio->buttonclick : rig.audio->backgroundMusic).get();
    if (c.startPlaying) src->Play();
    const int playsBefore = src->playCount;
    rig.onButton.setActive(!c.onShown);
    rig.offButton.setActive(c.onShown);

    c.handler(rig.world, rig.audio, &rig.onButton, &rig.offButton);

    EXPECT_EQ(rig.save->getInt(c.key), c.after);
    EXPECT_EQ(src->playCount - playsBefore, c.plays);
    EXPECT_EQ(src->isPlaying(), c.playingAfter);
    EXPECT_EQ(rig.onButton.activeSelf(), c.onShown);
    EXPECT_EQ(rig.offButton.activeSelf(), !c.onShown);
    if (!c.sourceIsClick) {
      EXPECT_EQ(rig.audio->buttonclick->playCount, 0) << "no click first";
    }
  }
}

TEST(SoundSwitches, SilencedClicksLeaveEffectsAudible) {
  Rig rig;
  soundOnPressed(rig.world, rig.audio, &rig.onButton, &rig.offButton);
  for (auto [ref, name] :
       {std::pair{&rig.audio->Scanner, "scan"}, std::pair{&rig.audio->ATMkeypress, "atm"},
        std::pair{&rig.audio->winsound, "win"}, std::pair{&rig.audio->Gameover, "fail"}})
    *ref = rig.world.createObject(name).add<sm::AudioSource>();
  rig.audio->ButtonClick();
  rig.audio->Scannersound();
  rig.audio->ATMKeyPressMusic();
  rig.audio->GameWinSound();
  rig.audio->GameOverSound();
  EXPECT_EQ(rig.audio->buttonclick->playCount, 0);
  for (auto* src : {rig.audio->Scanner.get(), rig.audio->ATMkeypress.get(),
                    rig.audio->winsound.get(), rig.audio->Gameover.get()})
    EXPECT_EQ(src->playCount, 1) << src->gameObject().name();
}

// In the store level its own music is playing: the switches still act on the menu music.
TEST(SoundSwitches, MusicSwitchesTouchOnlyTheMenuMusic) {
  Rig rig;
  rig.audio->backgroundMusic2->Play();
  musicOnPressed(rig.world, rig.audio, &rig.onButton, &rig.offButton);
  EXPECT_TRUE(rig.audio->backgroundMusic2->isPlaying());
  musicOffPressed(rig.world, rig.audio, &rig.onButton, &rig.offButton);
  EXPECT_TRUE(rig.audio->backgroundMusic2->isPlaying());
  EXPECT_TRUE(rig.audio->backgroundMusic->isPlaying());
}

TEST(SoundSwitches, MissingControllerOrButtonsStillStoreTheSwitch) {
  Rig rig;
  musicOnPressed(rig.world, nullptr, nullptr, nullptr);
  soundOnPressed(rig.world, nullptr, nullptr, &rig.offButton);
  EXPECT_EQ(rig.save->getInt("Musicactive"), 1);
  EXPECT_EQ(rig.save->getInt("Soundactive"), 1);
  soundOffPressed(rig.world, rig.audio, nullptr, nullptr);
  EXPECT_EQ(rig.save->getInt("Soundactive"), 0);
  EXPECT_EQ(rig.audio->buttonclick->playCount, 1);
}

}  // namespace
