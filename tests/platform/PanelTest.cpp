// Panels that hold the play: what the pointer and the keys reach while one is up, which one
// is on top, and what content may say of them; then the game's own panels over its play.
#include "platform/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/KeyBindings.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Tweens.h"
#include "platform/Ui.h"
#include "shopping/MainScript.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"
#include "support/StoreLevel.h"
#include "support/TestWorld.h"

namespace {

using sm::GameObject;
using sm::vec2;
using K = sm::PointerEvent::Kind;

std::vector<std::string> touches;

class PanelGrab : public sm::Component {
  SM_COMPONENT(PanelGrab)
 public:
  void OnMouseDown() { touches.push_back("down"); }
  void OnMouseDrag() { touches.push_back("drag"); }
  void OnMouseUp() { touches.push_back("up"); }
};
SM_REGISTER(PanelGrab) {}

// A canvas with a calculator key at the left, a good in 3D under the middle of the screen,
// and two panels in the middle (a pause panel that holds the play, a rating dialog drawn
// over it that does not), both closed.
class PanelTest : public ::testing::Test {
 public:
  void SetUp() override {
    touches.clear();
    canvas = &w->createObject("Canvas");
    canvas->add<sm::Canvas>();
    key = button("Key =", canvas, {0, 0.5f}, {60, 0}, {100, 100});
    pause = element("Pausescreen", canvas, {0.5f, 0.5f}, {0, 0}, {600, 400});
    pause->add<sm::Panel>()->holdsPlay = true;
    resume = button("resume", pause, {0.5f, 0.5f}, {0, 100}, {200, 80});
    pause->get<sm::Panel>()->closeButton = sm::ObjectRef(resume);
    pause->setActive(false);
    rate = element("rateusdialogue", canvas, {0.5f, 0.5f}, {0, -100}, {300, 120});
    rate->add<sm::Panel>();
    later = button("RateLater", rate, {0.5f, 0.5f}, {0, 0}, {200, 80});
    rate->setActive(false);

    GameObject& cam = w->createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.add<sm::Camera>();
    good = &w->createObject("Red Milk");
    good->setPosition({-2.2f, 0, 5});
    good->add<sm::BoxCollider>();
    good->add<PanelGrab>();
    w.frames(1);
  }
  GameObject* element(const char* name, GameObject* parent, vec2 anchor, vec2 pos, vec2 size) {
    GameObject& o = w->createObject(name, parent);
    auto* r = o.add<sm::RectTransform>();
    r->anchor = anchor;
    r->position = pos;
    r->size = size;
    o.add<sm::Image>();
    return &o;
  }
  GameObject* button(const char* name, GameObject* parent, vec2 anchor, vec2 pos, vec2 size) {
    GameObject* o = element(name, parent, anchor, pos, size);
    o->add<sm::Button>();
    return o;
  }
  int presses(GameObject* b) { return b->get<sm::Button>()->pressCount; }
  void tap(vec2 at) {
    w->input().pushPointer({K::Down, at});
    w->input().pushPointer({K::Up, at});
    w.frames(1);
  }
  vec2 goodOnScreen() { return vec2(sm::mainCamera(*w)->worldToScreen(good->position())); }

  sm::test::TestWorld w;
  GameObject *canvas, *key, *pause, *resume, *rate, *later, *good;
};

TEST_F(PanelTest, AHoldingPanelTakesThePointerAndKeysFromThePlayBelowIt) {
  struct Case {
    const char* what;
    std::function<void(PanelTest&)> open;
    bool playReached;  // the uncovered key and the good below answer
  };
  const Case cases[] = {
      {"nothing up", [](PanelTest&) {}, true},
      {"pause up", [](PanelTest& t) { sm::popOpen(t.pause); }, false},
      {"pause closing",
       [](PanelTest& t) {
         sm::popOpen(t.pause);
         t.w.frames(20);
         sm::popClose(t.pause);
       },
       true},
      {"the rating dialog alone, which holds nothing", [](PanelTest& t) { sm::popOpen(t.rate); },
       true},
      {"pause up, its panel mark off",
       [](PanelTest& t) {
         sm::popOpen(t.pause);
         t.pause->get<sm::Panel>()->setEnabled(false);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open(*this);
    w.frames(1);
    const int keyBefore = presses(key);
    tap(sm::screenRect(*key).center());
    w->input().keysPressed = {"Enter"};
    sm::pressBoundButtons(*w);
    EXPECT_EQ(presses(key) - keyBefore, c.playReached ? 2 : 0) << "tap and Enter on \"=\"";
    touches.clear();
    tap(goodOnScreen());
    const std::vector<std::string> reached{"down", "up"};
    EXPECT_EQ(touches, c.playReached ? reached : std::vector<std::string>());
    pause->get<sm::Panel>()->setEnabled(true);
    sm::popClose(pause);
    sm::popClose(rate);
    w.seconds(0.5);
  }
}

TEST_F(PanelTest, WhatIsOnTheHoldingPanelOrDrawnOverItStillAnswers) {
  sm::popOpen(pause);
  sm::popOpen(rate);
  w.seconds(0.3);
  tap(sm::screenRect(*later).center());
  EXPECT_EQ(presses(later), 1) << "the dialog drawn over the panel";
  tap(sm::screenRect(*resume).center());
  EXPECT_EQ(presses(resume), 1) << "the panel's own button";

  // A screen of a canvas drawn over the game's, as an ad's is.
  GameObject& top = w->createObject("Overlay");
  top.add<sm::Canvas>()->sortOrder = 3000;
  GameObject* close = button("Close", &top, {0, 0.5f}, {60, 0}, {100, 100});
  w.frames(1);
  tap(sm::screenRect(*key).center());
  EXPECT_EQ(presses(close), 1);
  EXPECT_EQ(presses(key), 0);
}

TEST_F(PanelTest, APressUnderWayIsLetGoWhenAHoldingPanelComesOverIt) {
  // A good in mid-drag gets its release once, and no drag after it.
  w->input().pushPointer({K::Down, goodOnScreen()});
  w.frames(2);
  sm::popOpen(pause);
  w.frames(1);
  w->input().pushPointer({K::Move, goodOnScreen() + vec2(30, 0)});
  w.frames(2);
  w->input().pushPointer({K::Up, goodOnScreen()});
  w.frames(1);
  EXPECT_EQ(touches, (std::vector<std::string>{"down", "drag", "drag", "up"}));

  // A finger down on the key as the panel comes up clicks nothing when it lifts.
  sm::popClose(pause);
  w.seconds(0.5);
  w->input().pushPointer({K::Down, sm::screenRect(*key).center()});
  w.frames(1);
  sm::popOpen(pause);
  w.frames(1);
  w->input().pushPointer({K::Up, sm::screenRect(*key).center()});
  w.frames(1);
  EXPECT_EQ(presses(key), 0);
}

// Per finger: the panel lets go of the good one finger drags, while a finger that goes down
// on the panel's own button after it presses it, and the first finger's later lift is nothing.
TEST_F(PanelTest, EachFingerIsLetGoOnItsOwnUnderAHoldingPanel) {
  w->input().pushPointer({K::Down, goodOnScreen(), 1, true});
  w.frames(2);
  sm::popOpen(pause);
  w.seconds(0.3);
  EXPECT_EQ(touches.back(), "up");
  w->input().pushPointer({K::Down, sm::screenRect(*resume).center(), 2, true});
  w->input().pushPointer({K::Move, goodOnScreen() + vec2(30, 0), 1, true});
  w.frames(1);
  w->input().pushPointer({K::Up, sm::screenRect(*resume).center(), 2, true});
  w->input().pushPointer({K::Up, goodOnScreen(), 1, true});
  w.frames(1);
  EXPECT_EQ(presses(resume), 1);
  EXPECT_EQ(std::count(touches.begin(), touches.end(), "up"), 1);
  EXPECT_EQ(touches.back(), "up");
}

TEST_F(PanelTest, TheTopmostPanelUpIsTheOneDrawnLast) {
  EXPECT_EQ(sm::topPanel(*w), nullptr);
  sm::popOpen(rate);
  w.frames(1);
  EXPECT_EQ(sm::topPanel(*w), rate->get<sm::Panel>());
  EXPECT_EQ(sm::topHoldingPanel(*w), nullptr);
  sm::popOpen(pause);
  w.frames(1);
  EXPECT_EQ(sm::topPanel(*w), rate->get<sm::Panel>()) << "drawn after the pause panel";
  EXPECT_EQ(sm::topHoldingPanel(*w), pause->get<sm::Panel>());
  // A canvas that takes the pointer first is over the other, wherever it is in the tree.
  GameObject& front = w->createObject("Front");
  front.add<sm::Canvas>()->sortOrder = 10;
  GameObject* notice = element("Notice", &front, {0.5f, 0.5f}, {0, 0}, {100, 100});
  notice->add<sm::Panel>();
  front.setParent(nullptr);
  w.frames(1);
  ASSERT_LT(w->hierarchyOrder(*rate), w->hierarchyOrder(*notice));
  EXPECT_EQ(sm::topPanel(*w), notice->get<sm::Panel>());
  canvas->get<sm::Canvas>()->sortOrder = 20;
  EXPECT_EQ(sm::topPanel(*w), rate->get<sm::Panel>());
}

TEST_F(PanelTest, ContentSaysWhatAPanelIsAndWhatClosesIt) {
  GameObject& loose = w->createObject("Loose");  // no canvas above it
  loose.add<sm::RectTransform>();
  auto* looseMark = loose.add<sm::Panel>();
  EXPECT_EQ(looseMark->CheckContent(), "a panel is a UI object under a canvas");

  auto* mark = pause->get<sm::Panel>();
  EXPECT_EQ(mark->CheckContent(), "");
  mark->closeButton = sm::ObjectRef(later);
  EXPECT_EQ(mark->CheckContent(),
            "field \"closeButton\": \"Canvas/rateusdialogue/RateLater\" is not on the panel");
  GameObject* title = element("Title", pause, {0.5f, 0}, {0, 40}, {300, 60});
  mark->closeButton = sm::ObjectRef(title);
  EXPECT_EQ(mark->CheckContent(),
            "field \"closeButton\": \"Canvas/Pausescreen/Title\" is no button");
  mark->closeButton = {};
  EXPECT_EQ(mark->CheckContent(), "") << "a panel Back cannot close";
}

// The game's own panels over its play: with each up, a tap on a calculator key it leaves
// uncovered, that key's digit and Enter press nothing below it.
TEST(GamePanels, EachPanelThatHoldsTheLevelHoldsItsInput) {
  struct Case {
    const char* scene;
    const char* panel;
    std::function<void(sm::test::StoreLevel&)> open;
  };
  auto press = [](const char* name) { return [name](sm::test::StoreLevel& s) { s.press(name); }; };
  const Case cases[] = {
      {"Customer Mode", "Objectivescreen", [](sm::test::StoreLevel&) {}},
      {"Customer Mode", "Pausescreen", press("PauseButton")},
      {"Customer Mode", "Settingscreen", press("SettingButton")},
      {"Customer Mode", "timesupscreen",
       [](sm::test::StoreLevel& s) { s.find("Script Holder")->get<MainScript>()->targetTime = 0; }},
      {"Customer Mode", "successcreen",
       [](sm::test::StoreLevel& s) { sm::popOpen(s.find("successcreen")); }},
      {"Cashier Mode", "instructionsBG",
       [](sm::test::StoreLevel& s) {
         s.world().prefs().setInt(kIsrunningfirsttime, 0);
         s.seconds(1.1);
       }},
      {"Cashier Mode", "Pausescreen", press("PauseButton")},
      {"Cashier Mode", "Settingscreen", press("SettingButton")},
      {"Cashier Mode", "Reputationscreen",
       [](sm::test::StoreLevel& s) { s.find("performancebar")->get<sm::Image>()->fillAmount = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + ": " + c.panel);
    sm::test::StoreLevel s(2, c.scene);
    ASSERT_TRUE(s.started);
    s.world().prefs().setInt(kIsrunningfirsttime, 1);
    s.seconds(0.1);
    if (std::string(c.panel) != "Objectivescreen" && s.shown("OkObjectiveButton"))
      s.press("OkObjectiveButton");
    // The calculator, as the checkout shows it.
    GameObject* keys = s.find("Register Calculator");
    ASSERT_NE(keys, nullptr);
    keys->parent()->setActive(true);
    GameObject* seven = s.find("Register Calculator/Keypad/Calculator Keys/Key 7");
    GameObject* equals = s.find("Register Calculator/Keypad/Calculator Keys/Key =");
    ASSERT_TRUE(seven && equals);
    c.open(s);
    s.seconds(0.5);
    ASSERT_TRUE(s.shown(c.panel));
    const sm::UiRect panelRect = sm::screenRect(*s.find(c.panel));
    const vec2 at = sm::screenRect(*seven).center();
    ASSERT_FALSE(panelRect.contains(at)) << "the key is in sight beside the panel";
    const vec2 window = sm::canvasToWindow(s.world(), *sm::canvasOf(*seven), at);
    s.world().input().pushPointer({K::Down, window});
    s.world().input().pushPointer({K::Up, window});
    s.seconds(0.1);
    EXPECT_TRUE(s.shown(c.panel));
    // Enter may press the panel's own OK; it never reaches "=" below.
    s.world().input().keysPressed = {"7", "Enter"};
    sm::pressBoundButtons(s.world());
    EXPECT_EQ(seven->get<sm::Button>()->pressCount, 0);
    EXPECT_EQ(equals->get<sm::Button>()->pressCount, 0);
  }
}

}  // namespace
