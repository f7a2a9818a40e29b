#include "menus/ModeSelection.h"

#include <gtest/gtest.h>

#include <string>

#include "menus/MenuRig.h"
#include "state/PrefKeys.h"

namespace {

using sm::test::Menus;

const std::string kLock = "Canvas/Modes/WatchAdLock";

bool tillOpen(Menus& m) {
  return m.find("Canvas/Modes/CashierButton")->get<sm::Button>()->interactable;
}

// However the lock went on the last visit (the rewarded ad behind its button, or anything
// else hiding it by name), it is back on the next.
TEST(ModeSelection, TheLockIsBackOnEveryEntryAndShutsTheTillWhileShown) {
  Menus m("Mode Selection");
  m.seconds(0.1);
  for (int visit = 1; visit <= 3; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    EXPECT_TRUE(m.shown(kLock));
    EXPECT_FALSE(tillOpen(m));
    EXPECT_FALSE(m.press("CashierButton")) << "the till takes no press under the lock";
    m.seconds(0.2);
    EXPECT_EQ(m.world().sceneName(), "Mode Selection");
    if (visit == 2) {
      m.world().find("WatchAdLock")->setActive(false);  // as a completed rewarded ad does
      m.seconds(1.0 / 60);
    } else {
      EXPECT_TRUE(m.watchAd("WatchAdLock/WatchAdButton"));
      m.seconds(1.0 / 60);  // the till's button follows the lock on its next frame
    }
    EXPECT_FALSE(m.shown(kLock));
    EXPECT_TRUE(tillOpen(m));
    ASSERT_TRUE(m.pressAndWait("StoreButton", "Level Selection"));
    ASSERT_TRUE(m.pressAndWait("BackButton", "Mode Selection"));
  }
}

TEST(ModeSelection, WithButtonSoundsOffEveryButtonIsSilent) {
  for (int sound : {1, 0}) {
    SCOPED_TRACE("Soundactive " + std::to_string(sound));
    Menus m("Mode Selection");
    m.session.save().setInt(kSoundactive, sound);
    m.seconds(0.1);
    sm::AudioSource* click = m.world().findObjectOfType<AudioManager>()->buttonclick.get();
    // The watch-ad button clicks as it starts its ad; the ad watched, the till is open.
    int presses = m.watchAd("WatchAdLock/WatchAdButton") ? 1 : 0;
    m.seconds(1.0 / 60);
    // Each press that loads a scene asks before the frame ends; the first asked is the one
    // loaded, so the order does not matter for the clicks. Back goes last: it sends the
    // sound controller away.
    for (const char* b : {"StoreButton", "CashierButton", "Tarvessa", "RateUsButton", "BackButton"})
      presses += m.press(b) ? 1 : 0;
    EXPECT_EQ(presses, 6);
    EXPECT_EQ(click->playCount, sound == 1 ? 0 : 6);
  }
}

TEST(ModeSelection, BackSendsTheSoundControllerAwayAndTheMenuMakesOne) {
  Menus m("Mode Selection");
  m.seconds(0.1);
  ASSERT_EQ(m.soundControllers().size(), 1u);
  EXPECT_TRUE(m.press("BackButton"));
  m.world().step(1.0f / 60);
  EXPECT_TRUE(m.soundControllers().empty()) << "none until the menu makes its own";
  ASSERT_TRUE(m.until("Main Menu"));
  EXPECT_EQ(m.soundControllers().size(), 1u);
}

}  // namespace
