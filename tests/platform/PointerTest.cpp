#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Pointer.h"
#include "platform/Ui.h"
#include "support/TestWorld.h"

namespace {

int clicks = 0;
int otherClicks = 0;
std::vector<std::string> touches;
std::vector<sm::vec2> dragsAt;  // where each drag hook read the pointer

class Clicker : public sm::Component {
  SM_COMPONENT(Clicker)
 public:
  void Click() { ++clicks; }
};
SM_REGISTER(Clicker) {
  SM_OPS(c, Click);
}

class OtherClicker : public sm::Component {
  SM_COMPONENT(OtherClicker)
 public:
  void Click() { ++otherClicks; }
};
SM_REGISTER(OtherClicker) {
  SM_OPS(c, Click);
}

// What the fingers that turn the view moved, frame by frame, as a camera reads it.
class LookReader : public sm::Component {
  SM_COMPONENT(LookReader)
 public:
  void LateUpdate() { looked += world().input().lookDelta; }
  sm::vec2 looked{0.0f};
};
SM_REGISTER(LookReader) {}

class Grabbable : public sm::Component {
  SM_COMPONENT(Grabbable)
 public:
  void OnMouseDown() { touches.push_back("down"); }
  void OnMouseDrag() {
    touches.push_back("drag");
    dragsAt.push_back(world().input().pointerPosition());
  }
  void OnMouseUp() { touches.push_back("up"); }
};
// The mouse hooks need no entry here; they are called all the same.
SM_REGISTER(Grabbable) {}

// A good whose drag brings up a screen that holds the scene, as "Time's up" may come.
class HoldsOnDrag : public sm::Component {
  SM_COMPONENT(HoldsOnDrag)
 public:
  void OnMouseDrag() {
    if (!world().sceneHeld()) world().holdScene(true);
  }
};
SM_REGISTER(HoldsOnDrag) {}

class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clicks = 0;
    otherClicks = 0;
    touches.clear();
    dragsAt.clear();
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
  // A finger's event, `id` its pointer, and a frame.
  void finger(sm::PointerEvent::Kind k, int id, sm::vec2 at) {
    w->input().pushPointer({k, at, id, true});
    w.frames(1);
  }
  sm::vec2 windowCentre(const sm::GameObject& o) {
    return sm::canvasToWindow(*w, *w->find("Canvas")->get<sm::Canvas>(),
                              sm::screenRect(o).center());
  }
  sm::Joystick* addStick() {
    sm::GameObject& stickObject = w->createObject("joystick", w->find("Canvas"));
    auto* rect = stickObject.add<sm::RectTransform>();
    rect->anchor = {0, 1};
    rect->position = {200, -200};
    rect->size = {200, 200};
    auto* stick = stickObject.add<sm::Joystick>();
    stick->radius = 90;
    return stick;
  }
  sm::GameObject* addOtherButton() {
    sm::GameObject& o = w->createObject("ShopButton", w->find("Canvas"));
    auto* rect = o.add<sm::RectTransform>();
    rect->anchor = {0, 0};
    rect->pivot = {0, 0};
    rect->position = {150, 0};
    rect->size = {100, 50};
    o.add<sm::Image>();
    o.add<OtherClicker>();
    o.add<sm::Button>()->onClick.push_back({sm::ObjectRef(&o), "OtherClicker", "Click", nullptr});
    return &o;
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
  // No move is sent, yet three drags come in four frames: the hook runs while the pointer is held,
  // not when it moves.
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
  // Measured from the bottom left corner with y down: on a canvas 720 high this is (200, 520), the
  // point used below.
  rect->position = {200, -200};
  rect->size = {200, 200};
  auto* stick = stickObject.add<sm::Joystick>();
  stick->radius = 90;
  sm::vec2 centre = sm::canvasToWindow(*w, *w->find("Canvas")->get<sm::Canvas>(), {200, 520});
  pointer(K::Down, centre);
  // 45 of the radius of 90 gives 0.5, and the sign turns, as window y grows downwards.
  pointer(K::Move, centre + sm::vec2(0, -45));  // up the screen: half way forward
  EXPECT_NEAR(stick->value().y, 0.5f, 0.02f);
  EXPECT_NEAR(stick->value().x, 0.0f, 0.02f);
  pointer(K::Move, centre + sm::vec2(500, 0));  // far right: clamped to the rim
  EXPECT_NEAR(glm::length(stick->value()), 1.0f, 1e-4f);
  pointer(K::Up, centre);
  EXPECT_EQ(stick->value(), sm::vec2(0.0f));
  stickObject.setActive(false);
  // Even a stick set directly on the input does not come through.
  w->input().stick = {1, 0};
  EXPECT_EQ(stick->value(), sm::vec2(0.0f));  // hidden, it reports nothing at all
}

// Two thumbs: one holds the stick while the other presses a button and drags a good, each
// press its own, and the good follows its own finger, not the stick's.
TEST_F(PointerTest, TheStickHeldByOneFingerWhileAnotherPressesAndDrags) {
  using K = sm::PointerEvent::Kind;
  sm::Joystick* stick = addStick();
  const sm::vec2 stickAt = windowCentre(stick->gameObject());
  const sm::vec2 good = w->screenSize() * 0.5f;
  finger(K::Down, 1, stickAt);
  finger(K::Move, 1, stickAt + sm::vec2(0, -45));
  EXPECT_NEAR(stick->value().y, 0.5f, 0.02f);

  finger(K::Down, 2, windowCentre(*button));
  finger(K::Up, 2, windowCentre(*button));
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(stick->value().y, 0.5f, 0.02f);  // the button's lift left the stick alone

  finger(K::Down, 2, good);
  finger(K::Move, 2, good + sm::vec2(40, 0));
  finger(K::Move, 1, stickAt + sm::vec2(0, -90));  // the stick's thumb moves on meanwhile
  EXPECT_EQ(dragsAt.back(), good + sm::vec2(40, 0));
  EXPECT_NEAR(stick->value().y, 1.0f, 0.02f);
  finger(K::Up, 2, good + sm::vec2(40, 0));
  EXPECT_EQ(touches.front(), "down");
  EXPECT_EQ(touches.back(), "up");
  EXPECT_NEAR(stick->value().y, 1.0f, 0.02f);
  EXPECT_TRUE(w->input().pointerHeld(1));
  EXPECT_EQ(w->input().pointerPosition(), stickAt + sm::vec2(0, -90));  // the one still down

  finger(K::Up, 1, stickAt);
  EXPECT_EQ(stick->value(), sm::vec2(0.0f));
  EXPECT_FALSE(w->input().pointerHeld());
  EXPECT_TRUE(w->input().pointers().empty());  // lifted fingers are gone
}

// A finger that lifts ends its own press only: the stick's thumb lifting leaves the other
// finger's button and good pressed, and they still click and release as their finger lifts.
TEST_F(PointerTest, AFingerLiftingEndsOnlyItsOwnPress) {
  using K = sm::PointerEvent::Kind;
  sm::Joystick* stick = addStick();
  const sm::vec2 stickAt = windowCentre(stick->gameObject());
  const sm::vec2 good = w->screenSize() * 0.5f;
  finger(K::Down, 1, stickAt + sm::vec2(30, 0));
  finger(K::Down, 2, windowCentre(*button));
  finger(K::Up, 1, stickAt);
  EXPECT_EQ(stick->value(), sm::vec2(0.0f));
  EXPECT_EQ(clicks, 0);
  finger(K::Up, 2, windowCentre(*button));
  EXPECT_EQ(clicks, 1);

  finger(K::Down, 1, stickAt + sm::vec2(30, 0));
  finger(K::Down, 2, good);
  finger(K::Up, 1, stickAt);
  EXPECT_EQ(touches.back(), "drag");  // not let go with the stick
  finger(K::Up, 2, good);
  EXPECT_EQ(touches.back(), "up");
  EXPECT_EQ(std::count(touches.begin(), touches.end(), "up"), 1);
}

// A lift clicks only the button its own finger went down on.
TEST_F(PointerTest, ALiftOverAnotherFingersButtonDoesNotClickIt) {
  using K = sm::PointerEvent::Kind;
  sm::GameObject* shop = addOtherButton();
  finger(K::Down, 1, windowCentre(*button));
  finger(K::Down, 2, windowCentre(*shop));
  finger(K::Move, 2, windowCentre(*button));
  finger(K::Up, 2, windowCentre(*button));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(otherClicks, 0);
  // A second finger on a button another holds takes nothing: one lift, one click.
  finger(K::Down, 3, windowCentre(*button));
  finger(K::Up, 3, windowCentre(*button));
  EXPECT_EQ(clicks, 0);
  finger(K::Up, 1, windowCentre(*button));
  EXPECT_EQ(clicks, 1);
  // Events of several fingers within one frame are taken in order.
  w->input().pushPointer({K::Down, windowCentre(*button), 1, true});
  w->input().pushPointer({K::Down, windowCentre(*shop), 2, true});
  w->input().pushPointer({K::Up, windowCentre(*shop), 2, true});
  w->input().pushPointer({K::Up, windowCentre(*shop), 1, true});
  w.frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(otherClicks, 1);
}

// A finger the browser or the system took away ends its press where it last was: the stick
// and the good let go (the good told at that place), and the button under it not clicked.
TEST_F(PointerTest, ACancelledFingerLetsGoAndClicksNothing) {
  using K = sm::PointerEvent::Kind;
  sm::Joystick* stick = addStick();
  const sm::vec2 stickAt = windowCentre(stick->gameObject());
  const sm::vec2 good = w->screenSize() * 0.5f;
  finger(K::Down, 1, stickAt + sm::vec2(30, 0));
  finger(K::Down, 2, windowCentre(*button));
  finger(K::Down, 3, good);
  finger(K::Move, 3, good + sm::vec2(10, 0));
  w->input().pushPointer({K::Cancel, {}, 1, true});
  w->input().pushPointer({K::Cancel, {}, 2, true});
  w->input().pushPointer({K::Cancel, {}, 3, true});
  w.frames(1);
  EXPECT_EQ(stick->value(), sm::vec2(0.0f));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(touches.back(), "up");
  EXPECT_EQ(dragsAt.back(), good + sm::vec2(10, 0));
  EXPECT_FALSE(w->input().pointerHeld());
  finger(K::Up, 2, windowCentre(*button));  // a late lift of a cancelled finger: nothing
  EXPECT_EQ(clicks, 0);
}

// A drag's hook that holds the scene lets go of every finger: the good another finger drags
// gets its release, and no drag after it in the same frame.
TEST_F(PointerTest, AHoldFromOneFingersDragLetsGoOfTheOthers) {
  using K = sm::PointerEvent::Kind;
  sm::GameObject& other = w->createObject("Orange Bottle");
  other.setPosition({1.5f, 0, 5});
  other.add<sm::BoxCollider>();
  other.add<HoldsOnDrag>();
  const sm::vec2 otherAt(sm::mainCamera(*w)->worldToScreen(other.position()));
  w->input().pushPointer({K::Down, otherAt, 1, true});
  w->input().pushPointer({K::Down, w->screenSize() * 0.5f, 2, true});
  w.frames(1);
  EXPECT_EQ(touches, (std::vector<std::string>{"down", "up"}));
}

// The view turns by a finger that went down where nothing answers; not by one on the stick,
// a button or a good, and not by the mouse, which keeps its right button for it.
TEST_F(PointerTest, AFingerOnNothingTurnsTheView) {
  using K = sm::PointerEvent::Kind;
  auto* reader = w->createObject("Reader").add<LookReader>();
  sm::Joystick* stick = addStick();
  const sm::vec2 empty = w->screenSize() * sm::vec2(0.8f, 0.2f);
  struct Case {
    const char* what;
    sm::vec2 at;
    bool finger;
    sm::vec2 looked;
  };
  const Case cases[] = {
      {"a finger on nothing", empty, true, {20, -10}},
      {"the mouse on nothing", empty, false, {0, 0}},
      {"a finger on the stick", windowCentre(stick->gameObject()), true, {0, 0}},
      {"a finger on a button", windowCentre(*button), true, {0, 0}},
      {"a finger on a good", w->screenSize() * 0.5f, true, {0, 0}},
  };
  for (const Case& c : cases) {
    reader->looked = sm::vec2(0.0f);
    w->input().pushPointer({K::Down, c.at, 4, c.finger});
    w.frames(1);
    w->input().pushPointer({K::Move, c.at + sm::vec2(12, 4), 4, c.finger});
    w->input().pushPointer({K::Move, c.at + sm::vec2(20, 10), 4, c.finger});
    w.frames(1);
    w->input().pushPointer({K::Up, c.at + sm::vec2(20, 10), 4, c.finger});
    w->input().pushPointer({K::Move, c.at + sm::vec2(40, 40), 4, c.finger});  // lifted
    w.frames(1);
    EXPECT_EQ(reader->looked, c.looked) << c.what;
  }
}

TEST(FingerIds, FingersTakeTheSmallestFreePointerIds) {
  sm::FingerIds ids;
  EXPECT_EQ(ids.down(9001), 1);
  EXPECT_EQ(ids.down(-7), 2);
  EXPECT_EQ(ids.down(9001), 1);  // a repeated start keeps its id
  EXPECT_EQ(ids.up(9001), 1);
  EXPECT_EQ(ids.find(9001), -1);
  EXPECT_EQ(ids.down(42), 1);  // the freed id is taken again, never the mouse's 0
  EXPECT_EQ(ids.find(-7), 2);
  EXPECT_EQ(ids.up(5), -1);  // a lift never started (a cancel after a lift)
  EXPECT_EQ(ids.count(), 2u);
  EXPECT_EQ(ids.takeAll(), (std::vector<int>{2, 1}));  // the window lost: every finger goes
  EXPECT_EQ(ids.count(), 0u);
  EXPECT_EQ(ids.down(5), 1);
}

}  // namespace
