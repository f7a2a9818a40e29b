/*
 * Plays the menu scenes through their own buttons on a Menus rig and checks what the player sees,
 * hears or is sent to. A test makes its own rig, writes the stored values it needs through the
 * session's save, steps the world so the scene reads them, then presses buttons by path. Results
 * are read back from the objects, the save, the session's log and the ad counts. Frames must pass
 * between an action and what follows from it: a panel gets 0.3 s, a scene change is awaited with
 * until().
 */
#include "menus/MainMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/MenuRig.h"
#include "state/PrefKeys.h"

namespace {

using sm::test::FakeAds;
using sm::test::Menus;

// The slash at the end matters: button names are appended to this directly.
const std::string kSettings = "Canvas/SettingDialogue/";

TEST(MainMenu, ShowsTheMoneyAsBareDigitsAndFollowsItEveryFrame) {
  Menus m("Main Menu");
  m.seconds(0.1);
  EXPECT_EQ(m.text("Canvas/Money/EarningText"), "0");  // a fresh save has no money key
  // The save is changed without telling the menu, so the label can follow within one frame if the
  // menu reads the key again, but not if it read it once at the start.
  m.session.save().setInt(kToatlEarning, 1250);
  m.seconds(1.0 / 60);
  EXPECT_EQ(m.text("Canvas/Money/EarningText"), "1250");
  m.session.save().setInt(kToatlEarning, 1300);  // a rewarded ad while the menu is up
  m.seconds(1.0 / 60);
  EXPECT_EQ(m.text("Canvas/Money/EarningText"), "1300");
}

// One helper shows the stored switches in the three scenes that have them.
TEST(StoredSwitches, EveryScenesSwitchButtonsShowWhatIsStored) {
  struct Scene {
    const char* name;
    std::string buttons;  // where the four switch buttons are
  };
  const Scene scenes[] = {{"Main Menu", kSettings},
                          {"Customer Mode", "Canvas/Settingscreen/"},
                          {"Cashier Mode", "Canvas/Settingscreen/"}};
  struct Stored {
    int music, sound;  // -1: never written
  };
  // 1 is off, while 0 and a key never written both mean on. The pairs {1, 0} and {0, 1} would show
  // the two keys being mixed up.
  const Stored stored[] = {{-1, -1}, {1, 0}, {0, 1}, {1, 1}};
  for (const Scene& scene : scenes)
    for (const Stored& s : stored) {
      SCOPED_TRACE(std::string(scene.name) + ", music " + std::to_string(s.music) + ", sound " +
                   std::to_string(s.sound));
      Menus m(scene.name, 2);
      if (s.music >= 0) m.session.save().setInt(kMusicactive, s.music);
      if (s.sound >= 0) m.session.save().setInt(kSoundactive, s.sound);
      m.seconds(0.1);
      const bool musicOff = s.music == 1, soundOff = s.sound == 1;
      // Asks for the button's own flag, since the closed panel around it would make each button
      // count as hidden. A button that is not there fails the check and reads as false instead of
      // being dereferenced.
      auto self = [&](const char* button) {
        sm::GameObject* o = m.find(scene.buttons + button);
        EXPECT_NE(o, nullptr) << button;
        return o && o->activeSelf();
      };
      EXPECT_EQ(self("MusicOnButton"), !musicOff);
      EXPECT_EQ(self("MusicOffButton"), musicOff);
      EXPECT_EQ(self("SoundOnButton"), !soundOff);
      EXPECT_EQ(self("SoundOffButton"), soundOff);
      if (std::string(scene.name) == "Main Menu") {
        AudioManager* audio = m.world().findObjectOfType<AudioManager>();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->backgroundMusic->isPlaying(), !musicOff) << "the menu music";
      }
    }
}

TEST(MainMenu, WithButtonSoundsOffNoPressClicksUntilTheyAreTurnedOn) {
  Menus m("Main Menu");
  m.session.save().setInt(kSoundactive, 1);
  m.seconds(0.1);
  // Every button that a player can reach here, panels opened first; none of them loads.
  for (const char* b : {"PlusButton", "ShopButton", "SettingsButton", "RateUsButton",
                        "MoreAppsButton", "Tarvessa", "Mirelune", "Cobbleton", "Pendrake"})
    EXPECT_TRUE(m.press(b)) << b;
  m.seconds(0.3);
  for (const char* b : {"SettingDialogue/Privacy", "SettingDialogue/MusicOnButton",
                        "SettingDialogue/MusicOffButton", "SettingDialogue/CloseSettingsButton",
                        "ShopDialogue/CloseShopButton"})
    EXPECT_TRUE(m.press(b)) << b;
  // clicks() gives -1 when there is no sound controller or click source, so 0 also proves that
  // there was one that could have clicked.
  EXPECT_EQ(m.clicks(), 0);
  m.seconds(0.3);
  EXPECT_TRUE(m.press("SettingsButton"));
  m.seconds(0.3);
  // This is the button on show while sounds are off. Pressing it turns the stored 1 into 0, and
  // the press itself is already heard.
  EXPECT_TRUE(m.press("SettingDialogue/SoundOffButton"));
  EXPECT_EQ(m.clicks(), 1) << "the one click that says sounds are on";
  EXPECT_EQ(m.session.save().getInt(kSoundactive), 0);
}

TEST(MainMenu, PanelsOpenAndCloseOnTheirOwn) {
  Menus m("Main Menu");
  m.seconds(0.1);
  EXPECT_FALSE(m.shown("Canvas/SettingDialogue"));
  EXPECT_FALSE(m.shown("Canvas/ShopDialogue"));
  m.press("ShopButton");
  m.press("SettingsButton");
  m.seconds(0.3);
  EXPECT_TRUE(m.shown("Canvas/SettingDialogue"));
  EXPECT_TRUE(m.shown("Canvas/ShopDialogue")) << "opening one does not close the other";
  EXPECT_FLOAT_EQ(m.find("Canvas/SettingDialogue")->localScale().x, 1.0f);
  m.press("SettingDialogue/CloseSettingsButton");
  m.seconds(0.3);
  EXPECT_FALSE(m.shown("Canvas/SettingDialogue"));
  EXPECT_TRUE(m.shown("Canvas/ShopDialogue"));
}

TEST(MainMenu, EachLinkButtonOpensItsSetting) {
  struct Case {
    const char* button;
    const char* address;  // the tail of its setting in content/settings.json
  };
  const Case cases[] = {
      {"RateUsButton", "id=org.example.supermarket"},
      {"MoreAppsButton", "developer?id=Example+Games"},
      {"SettingDialogue/Privacy", "supermarket/privacy"},
      {"Tarvessa", "id=org.example.tarvessa"},
      {"Mirelune", "id=org.example.mirelune"},
      {"Cobbleton", "id=org.example.cobbleton"},
      {"Pendrake", "id=org.example.pendrake"},
  };
  Menus m("Main Menu");
  m.seconds(0.1);
  m.press("SettingsButton");
  m.seconds(0.3);
  for (const Case& c : cases) {
    // Marks where this press's log lines begin; the log keeps growing over all the cases, as they
    // share one menu.
    const size_t before = m.session.log().lines().size();
    EXPECT_TRUE(m.press(c.button)) << c.button;
    // The press's click cue aside, the press says one thing: the address it opens.
    std::vector<std::string> lines;
    for (size_t i = before; i < m.session.log().lines().size(); ++i)
      if (m.session.log().lines()[i].rfind("cue: ", 0) != 0)
        lines.push_back(m.session.log().lines()[i]);
    ASSERT_EQ(lines.size(), 1u) << c.button;
    EXPECT_EQ(lines.back().rfind("open address ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(c.address), std::string::npos) << c.button << ": " << lines.back();
  }
}

TEST(MainMenu, ShowsTheBannerOnceAndPlayAsksForOneFullScreenAdAPress) {
  // Starts one scene early so that the ad counts are taken before the menu runs. Made after the
  // menu had started, FakeAds would have its banner in the starting count and report 0.
  Menus m("Mode Selection");
  FakeAds ads(m.world());
  std::string error;
  ASSERT_TRUE(m.world().loadSceneNow("Main Menu", &error)) << error;
  m.seconds(0.1);
  EXPECT_EQ(ads.bannersShown(), 1);
  EXPECT_EQ(ads.fullScreen(), 0);
  EXPECT_TRUE(m.press("PlayButton"));
  EXPECT_EQ(ads.fullScreen(), 1);
  ASSERT_TRUE(m.until("Mode Selection"));
  EXPECT_EQ(ads.fullScreen(), 1) << "the scene change asks for none";
}

// Home and back from every scene that has them, starting where the game starts: after each
// change exactly one sound controller, a fresh one whenever the way led through a button
// that sends it away.
TEST(MenuRoutes, OneSoundControllerAfterEveryWayHomeAndBack) {
  Menus m("");
  ASSERT_TRUE(m.until("Main Menu"));
  struct Step {
    const char* button;
    // Null when the press stays in the scene, such as opening a panel.
    const char* scene;
    bool fresh;  // the controller was sent away and the menu made a new one
  };
  // Each row is pressed where the row before it ended, so the order is part of the test. The
  // rewarded ad has to come before CashierButton, which takes no press while the lock is up.
  const Step steps[] = {
      {"PlayButton", "Mode Selection", false},
      {"BackButton", "Main Menu", true},
      {"PlayButton", "Mode Selection", false},
      {"StoreButton", "Level Selection", false},
      {"BackButton", "Mode Selection", false},
      {"StoreButton", "Level Selection", false},
      {"Level 1", "Customer Mode", false},
      {"PauseButton", nullptr, false},
      {"Pausescreen/HomeButton", "Main Menu", true},
      {"PlayButton", "Mode Selection", false},
      {"WatchAdLock/WatchAdButton", nullptr, false},
      {"CashierButton", "Cashier Mode", false},
      {"PauseButton", nullptr, false},
      {"Pausescreen/HomeButton", "Main Menu", true},
      // The shops' back buttons keep the controller: the menu's own copy gives way to it.
      {"ShopButton", nullptr, false},
      {"ShopDialogue/CharactersButton", "Character Selection", false},
      {"Back", "Main Menu", false},
      {"ShopButton", nullptr, false},
      {"ShopDialogue/CartsButton", "Cart Selection", false},
      {"Back", "Main Menu", false},
  };
  ASSERT_EQ(m.soundControllers().size(), 1u);
  // Controllers are told apart by serial and not by pointer, since a new one could be given the
  // address of one already freed.
  uint64_t serial = m.soundControllers()[0]->serial();
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.button) + " in " + m.world().sceneName());
    const bool watchAd = std::string(s.button).find("WatchAd") != std::string::npos;
    ASSERT_TRUE(watchAd ? m.watchAd(s.button) : m.press(s.button));
    if (!s.scene) {
      m.seconds(0.3);
      continue;
    }
    ASSERT_TRUE(m.until(s.scene));
    const auto controllers = m.soundControllers();
    ASSERT_EQ(controllers.size(), 1u);
    // Compared with the controller of the last scene change, as the serial is stored again after
    // each one. For the first BackButton the two differ, for the next PlayButton they are the
    // same.
    EXPECT_EQ(controllers[0]->serial() != serial, s.fresh);
    serial = controllers[0]->serial();
  }
  EXPECT_TRUE(m.soundControllers()[0]->backgroundMusic->isPlaying()) << "the menu music again";
}

}  // namespace
