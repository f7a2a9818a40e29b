#include "app/KeyBindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Ui.h"
#include "support/StoreLevel.h"
#include "support/TestWorld.h"

namespace {

struct Case {
  std::vector<std::string> shown;  // buttons on screen; a leading '!' shows one greyed out
  std::string key;
  std::string pressed;  // empty: none takes it
};

TEST(KeyBindings, EachKeyPressesTheButtonItStandsFor) {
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
    for (std::string name : c.shown) {
      const bool grey = name[0] == '!';
      if (grey) name.erase(0, 1);
      sm::Button* b = w.world.createObject(name).add<sm::Button>();
      b->interactable = !grey;
      buttons.push_back(b);
    }
    w.world.step(1.0f / 60);
    w.world.input().keysPressed = {c.key};
    EXPECT_EQ(sm::pressBoundButtons(w.world), c.pressed.empty() ? 0 : 1);
    EXPECT_TRUE(w.world.input().keysPressed.empty());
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
