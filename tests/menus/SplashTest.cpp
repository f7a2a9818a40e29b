/*
 * Steps the opening scene and a scene-load button through simulated frames, checking that only the
 * clock moves the game on to the menu and that a load action lacking a usable target leaves the
 * scene as it is.
 */
#include "menus/Splash.h"

#include <gtest/gtest.h>

#include "menus/MenuRig.h"
#include "support/TestWorld.h"

namespace {

using sm::test::Menus;

TEST(Splash, TheGameOpensOnItAndTheMenuLoadsAtThreeSecondsWhateverIsTouched) {
  Menus m("");
  EXPECT_EQ(m.world().sceneName(), "Splash");
  // Taps all over the screen every frame up to just short of the three seconds.
  for (int frame = 0; frame < 177; ++frame) {
    // Spreads the taps over 1280 x 720: frame 35 gives x = 1295 % 1280 = 15 and y = 1855 % 720 =
    // 415.
    const sm::vec2 at(float(frame * 37 % 1280), float(frame * 53 % 720));
    m.world().input().pushPointer({sm::PointerEvent::Kind::Down, at});
    m.world().input().pushPointer({sm::PointerEvent::Kind::Up, at});
    m.world().step(1.0f / 60);
    ASSERT_FALSE(m.world().isLoading()) << "at " << m.world().time() << " s";
  }
  EXPECT_EQ(m.world().sceneName(), "Splash");
  // The loop ends at 177 / 60 = 2.95 s, so this crosses three seconds; the menu may then be
  // loading or already open.
  m.seconds(0.1);
  EXPECT_TRUE(m.world().isLoading() || m.world().sceneName() == "Main Menu");
  EXPECT_TRUE(m.until("Main Menu"));
}

TEST(SceneLoadAction, AnEmptyNameOrALoadByNumberDoesNothing) {
  struct Case {
    const char* scene;
    bool byName;
  };
  for (const Case& c : {Case{"", true}, Case{"Main Menu", false}}) {
    SCOPED_TRACE(std::string("\"") + c.scene + "\"" + (c.byName ? "" : " by number"));
    sm::test::TestWorld w(SM_TEST_CONTENT_DIR);
    std::string error;
    ASSERT_TRUE(w->loadSceneNow("Splash", &error)) << error;
    sm::GameObject& b = w->createObject("Button");
    auto* button = b.add<sm::Button>();
    auto* load = b.add<sm::SceneLoadAction>();
    load->sceneName = c.scene;
    load->loadByName = c.byName;
    EXPECT_TRUE(button->press());
    EXPECT_FALSE(w->isLoading());
    w.frames(3);
    EXPECT_FALSE(w->isLoading());
    EXPECT_EQ(w->sceneName(), "Splash");
  }
}

}  // namespace
