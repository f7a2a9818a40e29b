/*
 * Presses on-screen buttons through the keyboard by writing a key name into the world's input and
 * calling sm::pressBoundButtons, then checks which button took it. The table of keys runs on bare
 * buttons in an otherwise empty world and counts presses, while the tests after it start real
 * scenes and look at which panels are still shown. Each of them plays the world for a moment
 * before the key goes in, so that the buttons and panels are up when the binding looks for them.
 * The key has to be set again for a further press, because the call empties the list.
 */
#include "app/KeyBindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menus/MenuRig.h"
#include "platform/Tweens.h"
#include "platform/Ui.h"
#include "shopping/MainScript.h"
#include "state/PrefKeys.h"
#include "support/StoreLevel.h"
#include "support/TestWorld.h"

namespace {

struct Case {
  std::vector<std::string> shown;  // buttons on screen; a leading '!' shows one greyed out
  std::string key;
  std::string pressed;  // empty: none takes it
};

TEST(KeyBindings, EachKeyPressesTheButtonItStandsFor) {
  // Rows with two buttons pin which one wins. For Back, "BackButton" is created before
  // "PauseButton" and still loses to it, so the order of creation does not decide. A greyed button
  // is passed over: Enter skips "!OkObjectiveButton" and reaches "confirmbutton".
  const Case cases[] = {
      {{"PickupButton"}, "E", "PickupButton"},
      {{"PickupButton"}, "Space", "PickupButton"},
      {{"PickupButton", "OkObjectiveButton"}, "PadA", "PickupButton"},
      {{"OkObjectiveButton"}, "PadA", "OkObjectiveButton"},
      {{"OkObjectiveButton", "Key ="}, "Enter", "OkObjectiveButton"},
      {{"!OkObjectiveButton", "confirmbutton"}, "Enter", "confirmbutton"},
      {{"Key =", "Key 7"}, "Enter", "Key ="},
      {{"Key 7", "Key 8"}, "7", "Key 7"},
      {{"Key +", "Key -"}, "+", "Key +"},
      {{"Key +", "Key -"}, "-", "Key -"},
      {{"Key ."}, ".", "Key ."},
      {{"Key x"}, "*", "Key x"},
      {{"Key c", "Key 7"}, "Backspace", "Key c"},
      {{"Clear", "Key 7"}, "Backspace", "Clear"},
      {{"PauseButton"}, "Back", "PauseButton"},
      {{"BackButton", "PauseButton"}, "Back", "PauseButton"},
      {{"PauseButton", "ATMClose"}, "Back", "ATMClose"},
      {{"BackButton"}, "Back", "BackButton"},
      {{"PickupButton"}, "Enter", ""},
      {{"Key 7"}, "Q", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " -> " + c.pressed);
    sm::test::QuietWorld w;
    std::vector<sm::Button*> buttons;
    // Taken by value because the '!' is cut off the name before the object is created with it.
    for (std::string name : c.shown) {
      const bool grey = name[0] == '!';
      if (grey) name.erase(0, 1);
      sm::Button* b = w.world.createObject(name).add<sm::Button>();
      b->interactable = !grey;
      buttons.push_back(b);
    }
    // The frame runs before the key is set, so only the direct call below can act on the key.
    w.world.step(1.0f / 60);
    w.world.input().keysPressed = {c.key};
    EXPECT_EQ(sm::pressBoundButtons(w.world), c.pressed.empty() ? 0 : 1);
    // The key is used up even when no button took it, as in the rows that expect none.
    EXPECT_TRUE(w.world.input().keysPressed.empty());
    // Looks at every button on screen, so a key that pressed a second one as well fails here. With
    // an empty c.pressed no name matches and each count has to be 0.
    for (sm::Button* b : buttons)
      EXPECT_EQ(b->pressCount, b->gameObject().name() == c.pressed ? 1 : 0)
          << b->gameObject().name();
  }
}

// In the real store: Enter closes the briefing and the level's clock starts.
TEST(KeyBindings, EnterClosesTheStoreBriefing) {
  sm::test::StoreLevel store(2);
  ASSERT_TRUE(store.started);
  store.seconds(0.5);
  ASSERT_TRUE(store.shown("OkObjectiveButton"));
  store.world().input().keysPressed = {"Enter"};
  EXPECT_EQ(sm::pressBoundButtons(store.world()), 1);
  store.seconds(1.5);
  EXPECT_FALSE(store.shown("Objectivescreen"));
}

}  // namespace

namespace {

using Rig = sm::test::Menus;

// One situation in one scene. The text in `up` only labels a failure; what is really on screen
// comes from setUp, and expect is run after the last Back and perhaps once more after a hold is
// released.
struct BackCase {
  const char* scene;
  const char* up;                    // what is up when Back is pressed
  std::function<void(Rig&)> setUp;   // puts it up
  int backs;                         // presses of Back, a frame apart
  std::function<void(Rig&)> expect;  // what is up after them, and the scene
};

// Opens the panel directly, for panels whose cause in the game would take long to play. The one
// opened last lies on top.
void openPanel(Rig& r, const char* path) {
  sm::popOpen(r.find(path));
}

// Back closes the top-most panel or dialog; with none, the cash machine, pause or the
// menu's way back; nothing at all while a screen holds the scene.
TEST(KeyBindings, BackClosesTheTopmostPanelAndWaitsForAScreenOverTheGame) {
  // Builds a check that the scene is unchanged and no load is under way, since a load asked for by
  // Back may not have changed the scene name yet.
  auto stays = [](const char* scene, std::vector<const char*> shown,
                  std::vector<const char*> hidden = {}) {
    // Captures by value: the two vectors are parameters of stays and are gone when the stored
    // check is called.
    return [=](Rig& r) {
      EXPECT_EQ(r.world().sceneName(), scene);
      EXPECT_FALSE(r.world().isLoading()) << "a scene load was asked";
      for (const char* s : shown) EXPECT_TRUE(r.shown(s)) << s << " is still up";
      for (const char* h : hidden) EXPECT_FALSE(r.shown(h)) << h << " is closed";
    };
  };
  // Accepts the load both under way and finished, so the check does not depend on how long the
  // scene takes to change.
  auto leavesFor = [](const char* scene) {
    return [=](Rig& r) {
      EXPECT_TRUE(r.world().loadingScene() == scene || r.world().sceneName() == scene)
          << "in \"" << r.world().sceneName() << "\", loading \"" << r.world().loadingScene()
          << "\"";
    };
  };
  auto hold = [](Rig& r) { r.world().holdScene(true); };
  // Gets the store's briefing out of the way first; otherwise Back would close that instead of
  // reaching what the row is about.
  auto store = [](Rig& r) { r.press("OkObjectiveButton"); };
  const BackCase cases[] = {
      {"Customer Mode", "the objective", [](Rig&) {}, 1,
       stays("Customer Mode", {}, {"Objectivescreen", "Pausescreen"})},
      {"Customer Mode", "nothing", store, 1, stays("Customer Mode", {"Pausescreen"})},
      {"Customer Mode", "pause",
       [&](Rig& r) {
         store(r);
         r.press("PauseButton");
       },
       1, stays("Customer Mode", {}, {"Pausescreen"})},
      {"Customer Mode", "settings",
       [&](Rig& r) {
         store(r);
         r.press("SettingButton");
       },
       1, stays("Customer Mode", {}, {"Settingscreen", "Pausescreen"})},
      {"Customer Mode", "time up",
       [&](Rig& r) {
         store(r);
         // The panel comes up during the 0.3 s played after setUp. Two presses then show that Back
         // neither closes it nor opens the pause screen behind it.
         r.find("Script Holder")->get<MainScript>()->targetTime = 0;
       },
       2, stays("Customer Mode", {"timesupscreen"}, {"Pausescreen"})},
      {"Customer Mode", "the rating over the completion",
       [&](Rig& r) {
         store(r);
         // The order matters: the first Back takes the rating on top, and the second must leave
         // the completion panel standing.
         openPanel(r, "successcreen");
         openPanel(r, "rateusdialogue");
       },
       2, stays("Customer Mode", {"successcreen"}, {"rateusdialogue", "Pausescreen"})},
      {"Customer Mode", "an ad",
       [&](Rig& r) {
         store(r);
         hold(r);
       },
       1, stays("Customer Mode", {}, {"Pausescreen"})},
      {"Cashier Mode", "the instructions",
       [](Rig& r) {
         r.world().prefs().setInt(kIsrunningfirsttime, 0);
         r.seconds(1.1);
       },
       1, stays("Cashier Mode", {}, {"instructionsBG", "Pausescreen"})},
      {"Cashier Mode", "the rating over the shift's end",
       [](Rig& r) { r.find("performancebar")->get<sm::Image>()->fillAmount = 0; }, 2,
       stays("Cashier Mode", {"Reputationscreen"}, {"rateusdialogue", "Pausescreen"})},
      {"Main Menu", "nothing", [](Rig&) {}, 1, stays("Main Menu", {})},
      {"Main Menu", "the shop", [](Rig& r) { r.press("ShopButton"); }, 1,
       stays("Main Menu", {}, {"ShopDialogue"})},
      {"Main Menu", "settings and the shop over it",
       [](Rig& r) {
         r.press("SettingsButton");
         r.press("ShopButton");
       },
       1, stays("Main Menu", {"SettingDialogue"}, {"ShopDialogue"})},
      {"Mode Selection", "nothing", [](Rig&) {}, 1, leavesFor("Main Menu")},
      {"Mode Selection", "an ad", hold, 1, stays("Mode Selection", {"WatchAdLock"})},
      {"Level Selection", "nothing", [](Rig&) {}, 1, leavesFor("Mode Selection")},
      {"Level Selection", "an ad", hold, 1, stays("Level Selection", {})},
      {"Cart Selection", "not enough money",
       [](Rig& r) {
         r.press("rightButton");
         r.seconds(0.1);
         r.press("buybutton");
       },
       1, stays("Cart Selection", {}, {"insufficientcash"})},
      {"Cart Selection", "the buying dialog",
       [](Rig& r) { r.find("buyingdialogue")->setActive(true); }, 1,
       stays("Cart Selection", {}, {"buyingdialogue"})},
      {"Cart Selection", "nothing", [](Rig&) {}, 1, leavesFor("Main Menu")},
      {"Character Selection", "an ad", hold, 1, stays("Character Selection", {})},
  };
  // Each case gets its own rig, so no panel, preference or hold is left over from the row before.
  for (const BackCase& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + ", " + c.up);
    Rig r(c.scene, 2);
    ASSERT_TRUE(r.started);
    r.seconds(0.2);
    c.setUp(r);
    r.seconds(0.3);
    // The 0.3 s after each press lets a panel finish closing before the next Back looks for the
    // topmost one.
    for (int i = 0; i < c.backs; ++i) {
      r.world().input().keysPressed = {"Back"};
      sm::pressBoundButtons(r.world());
      r.seconds(0.3);
    }
    c.expect(r);
    // Only rows that used hold get here. A Back stored up during the hold would act in the 0.5 s
    // after the release, and the same expectation would then fail.
    if (r.world().sceneHeld()) {
      r.world().holdScene(false);
      r.seconds(0.5);
      c.expect(r);  // nothing was waiting for the screen to close
    }
  }
}

}  // namespace
