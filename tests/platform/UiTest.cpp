/*
 * Checks how canvas rectangles are laid out and mapped to the window, how buttons and a joystick
 * react, and when a text is refused as content. Each test starts from a fresh world holding one
 * Canvas object, and the elements are built below it. Layout is expected in canvas units, 1280 by
 * 720 with y growing downwards, and goes through the canvas scale to reach window pixels. Two
 * small components registered here give buttons something to call by class and operation name. The
 * button tests call press() directly, so they need no rectangles or pointer.
 */
#include "platform/JsonText.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include "platform/Pointer.h"
#include "platform/World.h"

namespace sm {

// Counts the calls a button makes: one bound operation and the click hook.
class UiTestCounter : public Component {
  SM_COMPONENT(UiTestCounter)
 public:
  int count = 0;
  int clicks = 0;
  void Count() { ++count; }
  void OnClick() { ++clicks; }
};
// Registration is what lets a button find Count by its name. OnClick is not listed as an
// operation, yet it still runs as the click hook.
SM_REGISTER(UiTestCounter) {
  SM_OPS(c, Count);
}

// Destroys whatever object victim refers to, which lets a test have a button's own action remove
// that button in the middle of a press.
class UiTestRemover : public Component {
  SM_COMPONENT(UiTestRemover)
 public:
  ObjectRef victim;
  void Remove() { world().destroy(victim.get()); }
};
SM_REGISTER(UiTestRemover) {
  SM_OPS(c, Remove);
}

namespace {

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    log.setEcho(false);
    canvasObject = &world.createObject("Canvas");
    canvas = canvasObject->add<Canvas>();
  }

  // A null parent means the canvas object. The anchor is a fraction of the parent's rectangle and
  // the pivot a fraction of the element's own; the offset and size are in canvas units.
  GameObject& element(const char* name, GameObject* parent, vec2 anchor, vec2 pivot, vec2 position,
                      vec2 size) {
    GameObject& o = world.createObject(name, parent ? parent : canvasObject);
    auto* rt = o.add<RectTransform>();
    rt->anchor = anchor;
    rt->pivot = pivot;
    rt->position = position;
    rt->size = size;
    return o;
  }

  Log log;
  std::unique_ptr<SaveStore> save = SaveStore::openInMemory();
  World world{{"", save.get(), &log}};
  GameObject* canvasObject;
  Canvas* canvas;
};

// True when one single line holds all the fragments, in any order. Fragments spread over several
// lines do not count.
bool anyLine(const Log& log, std::initializer_list<std::string_view> fragments) {
  for (const std::string& line : log.lines()) {
    bool all = true;
    for (std::string_view f : fragments) all = all && line.find(f) != std::string::npos;
    if (all) return true;
  }
  return false;
}

void expectRect(const UiRect& r, vec2 min, vec2 max, const std::string& what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
  EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

// ---- Layout -------------------------------------------------------------------------------

TEST_F(UiTest, ScreenRectPlacesThePivotAtTheAnchorPlusOffset) {
  struct Case {
    const char* what;
    vec2 anchor, pivot, position;
    vec2 min, max;
  };
  const vec2 size(100, 50);
  // For "bottom right, inwards" the anchor is the canvas corner (1280, 720). The offset moves the
  // pivot to (1270, 710), and as the pivot is the element's own bottom right corner, its top left
  // is 100 by 50 back, at (1170, 660).
  const Case cases[] = {
      {"top left", {0, 0}, {0, 0}, {10, 20}, {10, 20}, {110, 70}},
      {"bottom right, inwards", {1, 1}, {1, 1}, {-10, -10}, {1170, 660}, {1270, 710}},
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {590, 335}, {690, 385}},
      {"top centre, hanging below", {0.5f, 0}, {0.5f, 0}, {0, 30}, {590, 30}, {690, 80}},
  };
  for (const Case& c : cases)
    expectRect(screenRect(element(c.what, nullptr, c.anchor, c.pivot, c.position, size)), c.min,
               c.max, c.what);
}

TEST_F(UiTest, ScreenRectFollowsParentsAndTheirScale) {
  // Centred on (640, 360), so 400 by 200 starts at (440, 260). The child hangs from that corner
  // through the plain group.
  GameObject& panel = element("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  GameObject& group = world.createObject("Group", &panel);  // no rectangle of its own
  GameObject& child = element("Child", &group, {0, 0}, {0, 0}, {20, 10}, {100, 50});
  // Its pivot sits on the panel's bottom right corner (840, 460). Scaled to 20 by 30 about its
  // middle, it spans 830 to 850 and 445 to 475.
  GameObject& grown = element("Grown", &panel, {1, 1}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  grown.setLocalScale(vec3(2, 3, 1));

  expectRect(screenRect(panel), {440, 260}, {840, 460}, "panel");
  expectRect(screenRect(group), {440, 260}, {840, 460}, "a plain object passes the rect on");
  expectRect(screenRect(child), {460, 270}, {560, 320}, "child at scale 1");
  expectRect(screenRect(grown), {830, 445}, {850, 475}, "own scale works about the pivot");

  // The panel shrinks about its centre to 200 by 100, so its corner moves to (540, 310). The
  // child's offset becomes (10, 5) and its size 50 by 25.
  panel.setLocalScale(vec3(0.5f, 0.5f, 1));
  expectRect(screenRect(panel), {540, 310}, {740, 410}, "panel at 0.5");
  expectRect(screenRect(child), {550, 315}, {600, 340}, "child offset and size halve too");

  panel.setLocalScale(vec3(0));
  EXPECT_EQ(screenRect(child).size(), vec2(0)) << "a popped-shut panel hides its children";
}

TEST_F(UiTest, CanvasFitsTheWindowWithoutCuttingAnythingOff) {
  struct Case {
    const char* what;
    vec2 window;
    float scale;
    vec2 canvasTopLeft;  // where the canvas corner lands in the window
  };
  // The scale is the smaller of width / 1280 and height / 720, and the spare room is split evenly.
  // For 1024 by 768 that is 0.8 against 1.07: the canvas is 576 high, leaving 192, so 96 above and
  // 96 below.
  const Case cases[] = {
      {"16:9, larger", {1920, 1080}, 1.5f, {0, 0}},
      {"4:3 matches width, bars above and below", {1024, 768}, 0.8f, {0, 96}},
      {"ultra-wide matches height, bars at the sides", {2560, 1080}, 1.5f, {320, 0}},
  };
  for (const Case& c : cases) {
    world.setScreenSize(c.window);
    EXPECT_FLOAT_EQ(canvasScale(world, *canvas), c.scale) << c.what;
    vec2 corner = canvasToWindow(world, *canvas, vec2(0));
    EXPECT_NEAR(corner.x, c.canvasTopLeft.x, 1e-3f) << c.what;
    EXPECT_NEAR(corner.y, c.canvasTopLeft.y, 1e-3f) << c.what;
    // With equal bars on both sides, the middle of the window is the middle of the canvas, (640,
    // 360), at any scale.
    vec2 centre = windowToCanvas(world, *canvas, c.window * 0.5f);
    EXPECT_NEAR(centre.x, 640, 1e-3f) << c.what;
    EXPECT_NEAR(centre.y, 360, 1e-3f) << c.what;
    // A point away from the centre must survive the way there and back, which shows that the two
    // mappings are inverses.
    vec2 back = windowToCanvas(world, *canvas, canvasToWindow(world, *canvas, vec2(100, 700)));
    EXPECT_NEAR(back.x, 100, 1e-3f) << c.what;
    EXPECT_NEAR(back.y, 700, 1e-3f) << c.what;
  }
}

TEST_F(UiTest, CanvasKeepsInsideTheSafeAreaAndAFillCoversTheWholeWindow) {
  GameObject& dim = element("Dim", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 720});
  // Only the dim's own rectangle stretches to the window. Its children are still placed against
  // the 1280 by 720 canvas, which the corner and middle elements check.
  dim.get<RectTransform>()->fillScreen = true;
  dim.add<Image>();
  GameObject& corner = element("Corner", &dim, {0, 0}, {0, 0}, {0, 0}, {100, 100});
  GameObject& middle = element("Middle", &dim, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  struct Case {
    const char* what;
    vec2 window;
    vec4 insets;  // left, top, right, bottom
    float scale;
    vec2 canvasTopLeft;
  };
  // With a notch at each side, 844 by 390 leaves 750 by 369. Height decides: 369 / 720 is 0.5125,
  // so the canvas is 656 wide. The spare 94 is split in two, and 47 plus the left inset of 47 puts
  // the corner at x = 94.
  const Case cases[] = {
      {"the smallest phone, no notch", {844, 390}, {0, 0, 0, 0}, 390.0f / 720, {75.3333f, 0}},
      {"the phone with a notch at each side and a bar below",
       {844, 390},
       {47, 0, 47, 21},
       369.0f / 720,
       {94, 0}},
      {"a notch on the left of a 16:9 screen narrows it",
       {1280, 720},
       {100, 0, 0, 0},
       1180.0f / 1280,
       {100, 28.125f}},
      {"4:3, bars above and below", {1024, 768}, {0, 0, 0, 0}, 0.8f, {0, 96}},
      {"insets that leave no room are ignored",
       {844, 390},
       {500, 0, 500, 0},
       390.0f / 720,
       {75.3333f, 0}},
  };
  for (const Case& c : cases) {
    world.setScreenSize(c.window);
    world.setSafeInsets(c.insets);
    EXPECT_NEAR(canvasScale(world, *canvas), c.scale, 1e-5f) << c.what;
    const vec2 topLeft = canvasToWindow(world, *canvas, vec2(0));
    EXPECT_NEAR(topLeft.x, c.canvasTopLeft.x, 1e-3f) << c.what;
    EXPECT_NEAR(topLeft.y, c.canvasTopLeft.y, 1e-3f) << c.what;
    // The dim's rectangle reaches every edge of the window, past the insets.
    const UiRect r = screenRect(dim);
    // Compared in window pixels, because in canvas units the dim starts at a negative position
    // wherever there are bars or insets.
    const vec2 lo = canvasToWindow(world, *canvas, r.min),
               hi = canvasToWindow(world, *canvas, r.max);
    EXPECT_NEAR(lo.x, 0, 1e-2f) << c.what;
    EXPECT_NEAR(lo.y, 0, 1e-2f) << c.what;
    EXPECT_NEAR(hi.x, c.window.x, 1e-2f) << c.what;
    EXPECT_NEAR(hi.y, c.window.y, 1e-2f) << c.what;
    // A tap in a side or top strip lands on the dim, not on the game behind it.
    EXPECT_EQ(uiElementAt(world, vec2(2, 2)), &dim) << c.what;
    // What the dim holds keeps to the canvas, so inside the safe area.
    expectRect(screenRect(corner), {0, 0}, {100, 100}, c.what);
    expectRect(screenRect(middle), {590, 310}, {690, 410}, c.what);
    // False only for the insets of 500 + 500 in a window 844 wide. They are ignored, so the canvas
    // does not keep clear of them and the bounds below would not hold.
    const bool roomy = c.insets.x + c.insets.z < c.window.x;
    const vec2 cornerAt = canvasToWindow(world, *canvas, vec2(0));
    const vec2 farAt = canvasToWindow(world, *canvas, vec2(1280, 720));
    if (roomy) {
      EXPECT_GE(cornerAt.x, c.insets.x - 1e-3f) << c.what;
      EXPECT_GE(cornerAt.y, c.insets.y - 1e-3f) << c.what;
      EXPECT_LE(farAt.x, c.window.x - c.insets.z + 1e-3f) << c.what;
      EXPECT_LE(farAt.y, c.window.y - c.insets.w + 1e-3f) << c.what;
    }
  }
  world.setSafeInsets(vec4(-5, 0, 0, 0));
  EXPECT_EQ(world.safeInsets(), vec4(0)) << "a negative inset is none";
}

// ---- Buttons ------------------------------------------------------------------------------

class TestRefs : public RefResolver {
 public:
  // Keeps a reference, so the world must outlive the resolver.
  explicit TestRefs(World& w) : world_(w) {}
  World* world() override { return &world_; }
  // Looks objects up by path. Null gives no object, while an unknown path throws, which the
  // "Canvas/Missing" case below relies on.
  GameObject* object(const Json& v) override {
    if (v.is_null()) return nullptr;
    if (GameObject* o = world_.findAny(v.get<std::string>())) return o;
    throw FieldError("no object \"" + v.get<std::string>() + "\"");
  }
  Component* component(const Json&, bool (*)(const Component*), std::string_view) override {
    throw FieldError("not here");
  }

 private:
  World& world_;
};

TEST_F(UiTest, ButtonCallReadsBothFormsAndChecksTheOperation) {
  // The target is given no UiTestCounter, yet the reads succeed: the operation is checked against
  // the registered class, not against what the object holds.
  GameObject& target = world.createObject("Target", canvasObject);
  TestRefs refs(world);
  for (Json v : {Json("Canvas/Target:UiTestCounter.Count"),
                 Json{{"object", "Canvas/Target"}, {"call", "UiTestCounter.Count"}}}) {
    ButtonCall call;
    FieldCodec<ButtonCall>::read(call, v, refs);
    EXPECT_EQ(call.object.get(), &target) << v;
    EXPECT_EQ(call.className, "UiTestCounter");
    EXPECT_EQ(call.op, "Count");
    ButtonCall again;
    Json written;
    FieldCodec<ButtonCall>::write(call, written);
    FieldCodec<ButtonCall>::read(again, written, refs);
    EXPECT_EQ(again.object.get(), &target) << "written form reads back";
  }

  struct Bad {
    Json value;
    const char* message;
  };
  // Each message is a fragment that the error must contain. The cases cover an unknown class,
  // operation and object, a missing class or operation part, a missing key and a value of the
  // wrong type.
  const Bad bad[] = {
      {"Canvas/Target:NoSuchThing.Count", "no class \"NoSuchThing\""},
      {"Canvas/Target:UiTestCounter.Explode", "class UiTestCounter has no operation \"Explode\""},
      {"Canvas/Target", "Object/Path:Class.Operation"},
      {"Canvas/Target:UiTestCounter", "Class.Operation"},
      {Json{{"object", "Canvas/Target"}}, "\"call\""},
      {Json(3), "Object/Path:Class.Operation"},
      {"Canvas/Missing:UiTestCounter.Count", "no object"},
  };
  for (const Bad& b : bad) {
    ButtonCall call;
    // Caught by hand so that the text can be checked too. Reaching ADD_FAILURE means the bad value
    // was accepted.
    try {
      FieldCodec<ButtonCall>::read(call, b.value, refs);
      ADD_FAILURE() << "accepted " << b.value;
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos)
          << b.value << " gave: " << e.what();
    }
  }
}

TEST_F(UiTest, ButtonPressRunsBoundOperationsThenClickHooks) {
  GameObject& targetObject = world.createObject("Target", canvasObject);
  auto* target = targetObject.add<UiTestCounter>();
  GameObject& plain = world.createObject("Plain", canvasObject);
  GameObject& buttonObject = world.createObject("Button", canvasObject);
  auto* button = buttonObject.add<Button>();
  auto* own = buttonObject.add<UiTestCounter>();
  // The first call finds no such component and is skipped without stopping the rest. The same call
  // bound twice runs twice, hence a count of 2.
  button->onClick = {{ObjectRef(&plain), "UiTestCounter", "Count"},  // class not there
                     {ObjectRef(&targetObject), "UiTestCounter", "Count"},
                     {ObjectRef(&targetObject), "UiTestCounter", "Count"}};

  EXPECT_TRUE(button->press());
  EXPECT_EQ(target->count, 2);
  EXPECT_EQ(own->clicks, 1) << "the click hook of the button's own object";
  EXPECT_EQ(own->count, 0);
  EXPECT_EQ(target->clicks, 0) << "click hooks are for the button's own object only";
  EXPECT_TRUE(anyLine(log, {"\"Canvas/Button\"", "\"Canvas/Plain\"", "UiTestCounter"}))
      << "a missing class is logged with button, object and class";
  // Counts presses, not actions: three bound calls still make one.
  EXPECT_EQ(button->pressCount, 1);
}

TEST_F(UiTest, ButtonIgnoresPressesWhenItCannotBeUsed) {
  GameObject& targetObject = world.createObject("Target", canvasObject);
  auto* target = targetObject.add<UiTestCounter>();
  GameObject& panel = world.createObject("Panel", canvasObject);
  GameObject& buttonObject = world.createObject("Button", &panel);
  auto* button = buttonObject.add<Button>();
  auto* own = buttonObject.add<UiTestCounter>();
  button->onClick = {{ObjectRef(&targetObject), "UiTestCounter", "Count"}};

  // Each case blocks the button in one way and then undoes it, so no case leans on an earlier one.
  // The lambdas capture nothing, as plain function pointers require, and get the panel and button
  // as arguments.
  struct Case {
    const char* what;
    void (*breakIt)(GameObject& panel, Button& b);
    void (*fixIt)(GameObject& panel, Button& b);
  };
  const Case cases[] = {
      {"parent hidden", [](GameObject& p, Button&) { p.setActive(false); },
       [](GameObject& p, Button&) { p.setActive(true); }},
      {"own object hidden", [](GameObject&, Button& b) { b.gameObject().setActive(false); },
       [](GameObject&, Button& b) { b.gameObject().setActive(true); }},
      {"not interactable", [](GameObject&, Button& b) { b.interactable = false; },
       [](GameObject&, Button& b) { b.interactable = true; }},
      {"disabled", [](GameObject&, Button& b) { b.setEnabled(false); },
       [](GameObject&, Button& b) { b.setEnabled(true); }},
      // Its click hooks wait too: a scene load asked under an ad would run as it closed.
      {"the scene held", [](GameObject&, Button& b) { b.world().holdScene(true); },
       [](GameObject&, Button& b) { b.world().holdScene(false); }},
  };
  for (const Case& c : cases) {
    c.breakIt(panel, *button);
    EXPECT_FALSE(button->press()) << c.what;
    c.fixIt(panel, *button);
  }
  EXPECT_EQ(target->count, 0);
  EXPECT_EQ(own->clicks, 0);
  EXPECT_EQ(button->pressCount, 0);
  // Without this, the zero counts above could also come from a button that never worked.
  EXPECT_TRUE(button->press()) << "usable again";
  EXPECT_EQ(target->count, 1);
}

TEST_F(UiTest, ButtonThatRemovesItselfFinishesItsActions) {
  // The actions go on after one removes the button; one bound to an object on its way out is
  // skipped with a line.
  GameObject& buttonObject = world.createObject("Button", canvasObject);
  auto* button = buttonObject.add<Button>();
  GameObject& other = world.createObject("Other", canvasObject);
  auto* remover = other.add<UiTestRemover>();
  auto* counter = other.add<UiTestCounter>();
  remover->victim = ObjectRef(&buttonObject);
  GameObject& gone = world.createObject("Gone", canvasObject);
  gone.add<UiTestCounter>();
  // The order matters: a skipped call, then the removal of the button's own object, then a call
  // that must still run.
  button->onClick = {{ObjectRef(&gone), "UiTestCounter", "Count"},
                     {ObjectRef(&other), "UiTestRemover", "Remove"},
                     {ObjectRef(&other), "UiTestCounter", "Count"}};
  // No step follows before the press, so the object is marked for removal while the button still
  // refers to it.
  world.destroy(&gone);

  EXPECT_TRUE(button->press());
  EXPECT_EQ(counter->count, 1) << "actions after the removal still run";
  // The step completes the removal, so the button pointer must not be used from here on.
  world.step(1.0f / 60);
  EXPECT_EQ(world.findAny("Canvas/Button"), nullptr);
  EXPECT_TRUE(anyLine(log, {"\"Canvas/Button\"", "UiTestCounter.Count", "is gone"}));
}

TEST_F(UiTest, SceneLoadActionLoadsOnlyANamedScene) {
  GameObject& o = world.createObject("Play", canvasObject);
  auto* button = o.add<Button>();
  // Shares the button's object and is not bound in onClick, so a press reaches it as a click hook.
  auto* action = o.add<SceneLoadAction>();

  button->press();
  EXPECT_FALSE(world.isLoading()) << "an empty name does nothing";
  EXPECT_FALSE(log.contains("loading scene"));

  // Loading by number is refused with a log line, even with a number set.
  action->loadByName = false;
  action->sceneNumber = 2;
  button->press();
  EXPECT_FALSE(world.isLoading());
  EXPECT_TRUE(log.contains("scene numbers are not used"));

  action->loadByName = true;
  action->sceneName = "Level 1";
  button->press();
  EXPECT_TRUE(world.isLoading());
}

TEST_F(UiTest, JoystickAddsTheDeviceStickAndStaysInTheUnitCircle) {
  GameObject& o = element("Stick", nullptr, {0, 1}, {0, 1}, {40, -40}, {180, 180});
  auto* stick = o.add<Joystick>();
  // Added up, (0.6, 0.5) has length 0.78 and passes unchanged. With the device at (0.8, 0) the sum
  // is (1.4, 0), which is cut back to (1, 0).
  stick->drag = vec2(0.6f, 0);
  world.input().stick = vec2(0, 0.5f);
  EXPECT_NEAR(stick->value().x, 0.6f, 1e-6f);
  EXPECT_NEAR(stick->value().y, 0.5f, 1e-6f);
  world.input().stick = vec2(0.8f, 0);
  EXPECT_NEAR(stick->value().x, 1.0f, 1e-6f) << "clamped to length 1";
  o.setActive(false);
  EXPECT_EQ(stick->value(), vec2(0)) << "hidden, it reports nothing, not even the device stick";
}

TEST_F(UiTest, ATextLongerThanIsDrawnIsRefusedAsContent) {
  GameObject& o = element("Note", nullptr, vec2(0.5f), vec2(0.5f), vec2(0), vec2(200, 40));
  auto* text = o.add<Text>();
  // The limit itself is accepted and one byte more is refused. The message gives the actual size,
  // 16385, so the limit is 16384 bytes.
  text->text = std::string(kLongestText, 'a');
  EXPECT_EQ(text->CheckContent(), "");
  text->text += "a";
  EXPECT_NE(text->CheckContent().find("16385 bytes"), std::string::npos) << text->CheckContent();
}

}  // namespace
}  // namespace sm
