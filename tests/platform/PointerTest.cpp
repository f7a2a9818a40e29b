#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Pointer.h"
#include "platform/Ui.h"
#include "support/TestWorld.h"

namespace {

int clicks = 0;
std::vector<std::string> touches;

class Clicker : public sm::Component {
  SM_COMPONENT(Clicker)
 public:
  void Click() { ++clicks; }
};
SM_REGISTER(Clicker) {
  SM_OPS(c, Click);
}

class Grabbable : public sm::Component {
  SM_COMPONENT(Grabbable)
 public:
  void OnMouseDown() { touches.push_back("down"); }
  void OnMouseDrag() { touches.push_back("drag"); }
  void OnMouseUp() { touches.push_back("up"); }
};
SM_REGISTER(Grabbable) {}

class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clicks = 0;
    touches.clear();
    sm::GameObject& canvas = w->createObject("Canvas");
    canvas.add<sm::Canvas>();
    button = &w->createObject("PauseButton", &canvas);
    auto* rect = button->add<sm::RectTransform>();
    rect->anchor = {0, 0};
    rect->pivot = {0, 0};
    rect->size = {100, 50};
    button->add<sm::Image>();
    button->add<Clicker>();
    button->add<sm::Button>()->onClick.push_back(
        {sm::ObjectRef(button), "Clicker", "Click", nullptr});

    sm::GameObject& cam = w->createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.add<sm::Camera>();
    box = &w->createObject("Yellow Lemon");
    box->setPosition({0, 0, 5});
    box->add<sm::BoxCollider>();
    box->add<Grabbable>();
    w.frames(1);
  }
  void pointer(sm::PointerEvent::Kind k, sm::vec2 at) {
    w->input().pushPointer({k, at});
    w.frames(1);
  }
  sm::test::TestWorld w;
  sm::GameObject* button = nullptr;
  sm::GameObject* box = nullptr;
};

TEST_F(PointerTest, AButtonClicksWhenTheFingerLiftsOverIt) {
  using K = sm::PointerEvent::Kind;
  pointer(K::Down, {50, 25});
  EXPECT_EQ(clicks, 0);
  pointer(K::Up, {52, 26});
  EXPECT_EQ(clicks, 1);
  pointer(K::Down, {50, 25});
  pointer(K::Move, {400, 300});
  pointer(K::Up, {400, 300});  // slid off: no click
  EXPECT_EQ(clicks, 1);
  button->get<sm::Button>()->interactable = false;
  pointer(K::Down, {50, 25});
  pointer(K::Up, {50, 25});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(touches.empty());  // the UI took every press
}

TEST_F(PointerTest, ObjectsUnderThePointerGetPressDragAndRelease) {
  using K = sm::PointerEvent::Kind;
  sm::vec2 centre = w->screenSize() * 0.5f;
  pointer(K::Down, centre);
  w.frames(2);
  pointer(K::Up, centre);
  EXPECT_EQ(touches, (std::vector<std::string>{"down", "drag", "drag", "drag", "up"}));
  touches.clear();
  box->setActive(false);
  pointer(K::Down, centre);
  pointer(K::Up, centre);
  EXPECT_TRUE(touches.empty());
}

TEST_F(PointerTest, ObjectsThatDoNotAnswerThePointerLetItThrough) {
  using K = sm::PointerEvent::Kind;
  // A crate in front of the lemon, as a big good in the cart may stand before the one
  // whose turn it is: it has no pointer hooks, so the press reaches the lemon.
  sm::GameObject& crate = w->createObject("Crate");
  crate.setPosition({0, 0, 3});
  crate.add<sm::BoxCollider>();
  sm::vec2 centre = w->screenSize() * 0.5f;
  pointer(K::Down, centre);
  pointer(K::Up, centre);
  EXPECT_EQ(touches.front(), "down");
  EXPECT_EQ(touches.back(), "up");
}

TEST_F(PointerTest, TheJoystickFollowsTheDragAndLetsGo) {
  using K = sm::PointerEvent::Kind;
  sm::GameObject& stickObject = w->createObject("joystick", w->find("Canvas"));
  auto* rect = stickObject.add<sm::RectTransform>();
  rect->anchor = {0, 1};
  rect->position = {200, -200};
  rect->size = {200, 200};
  auto* stick = stickObject.add<sm::Joystick>();
  stick->radius = 90;
  sm::vec2 centre = sm::canvasToWindow(*w, *w->find("Canvas")->get<sm::Canvas>(), {200, 520});
  pointer(K::Down, centre);
  pointer(K::Move, centre + sm::vec2(0, -45));  // up the screen: half way forward
  EXPECT_NEAR(stick->value().y, 0.5f, 0.02f);
  EXPECT_NEAR(stick->value().x, 0.0f, 0.02f);
  pointer(K::Move, centre + sm::vec2(500, 0));  // far right: clamped to the rim
  EXPECT_NEAR(glm::length(stick->value()), 1.0f, 1e-4f);
  pointer(K::Up, centre);
  EXPECT_EQ(stick->value(), sm::vec2(0.0f));
  stickObject.setActive(false);
  w->input().stick = {1, 0};
  EXPECT_EQ(stick->value(), sm::vec2(0.0f));  // hidden, it reports nothing at all
}

}  // namespace
