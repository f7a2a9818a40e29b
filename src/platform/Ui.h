// User-interface components, laid out in a reference resolution (1280x720 by default) that
// the backend scales to the window. UI space: pixels, origin at the top left, y down.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace sm {

// The root of a UI tree. Everything under it with a RectTransform is laid out in its space.
class Canvas : public Component {
  SM_COMPONENT(Canvas)
 public:
  vec2 referenceSize{1280.0f, 720.0f};
  int sortOrder = 0;  // higher draws above and takes the pointer first
};
// The canvas on `object` or on its nearest parent that has one, or null.
const Canvas* canvasOf(const GameObject& object);

// A rectangle placed relative to its parent's: `anchor` is a point of the parent rectangle
// (0,0 top left, 1,1 bottom right), `position` an offset in pixels from it, `pivot` the
// point of this rectangle placed there. The object's scale scales it about the pivot.
class RectTransform : public Component {
  SM_COMPONENT(RectTransform)
 public:
  vec2 anchor{0.5f, 0.5f};
  vec2 pivot{0.5f, 0.5f};
  vec2 position{0.0f};
  vec2 size{100.0f, 100.0f};
  // Covers the whole window whatever its shape and the safe area, anchor, position and size
  // aside: the full-screen dims and backgrounds behind a panel. What it holds is laid out
  // as if it were not there, in the canvas's own rectangle.
  bool fillScreen = false;
};

struct UiRect {
  vec2 min{0.0f};
  vec2 max{0.0f};
  bool contains(vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  vec2 size() const { return max - min; }
  vec2 center() const { return (min + max) * 0.5f; }
};
// The rectangle in canvas pixels, with every parent's placement and scale applied.
UiRect screenRect(const GameObject& object);
// Converts window pixels to canvas pixels of the canvas above `object` (letterboxed to
// keep the reference aspect, matching the height, inside the world's safe area).
vec2 windowToCanvas(const World& world, const Canvas& canvas, vec2 windowPixels);
vec2 canvasToWindow(const World& world, const Canvas& canvas, vec2 canvasPixels);
float canvasScale(const World& world, const Canvas& canvas);  // window pixels per canvas pixel
// The whole window in the canvas's pixels: wider or taller than its reference size where
// the window's shape differs, and reaching past the safe area.
UiRect windowInCanvas(const World& world, const Canvas& canvas);

enum class TextAlign { Left, Center, Right };
template <>
struct EnumNames<TextAlign> {
  static constexpr std::array names{"Left", "Center", "Right"};
};

// Bytes of a Text that are drawn: a glyph costs a few hundred bytes to lay out and draw, and
// no screen shows more (a 5 MB text took 2.6 GB).
inline constexpr size_t kLongestText = 16 << 10;

class Text : public Component {
  SM_COMPONENT(Text)
 public:
  // Refuses a text longer than kLongestText. One made longer while playing is drawn up to it.
  std::string CheckContent();
  std::string text;
  float fontSize = 32.0f;  // canvas pixels
  vec4 color{1.0f};
  TextAlign align = TextAlign::Center;
  bool bold = false;
  // Above 0, a text too long for its box at fontSize is drawn smaller, down to this size
  // (money, names of goods, the calculator's display); 0 keeps fontSize always.
  float minFontSize = 0.0f;
};

// A coloured picture; `sprite` names a content picture (platform/Pictures.h; empty: a plain
// rectangle), tinted by `color`. `fillAmount` (0..1) shows that share of it from the left,
// for bars and radial timers.
class Image : public Component {
  SM_COMPONENT(Image)
 public:
  std::string sprite;
  std::string CheckContent();  // the picture named is there and sound
  vec4 color{1.0f};
  float fillAmount = 1.0f;
  bool raycastTarget = true;  // stops the pointer from reaching what lies behind
  float cornerRadius = 0.0f;
  float alpha() const { return color.w; }
  void setAlpha(float a) { color.w = a; }
};

// One press action of a button: a registered operation of a component on an object.
struct ButtonCall {
  ObjectRef object;
  std::string className;
  std::string op;
  // For an operation that takes one (a keypad key's digit); null otherwise. Held apart so
  // the button's header needs only the declaration of Json.
  std::shared_ptr<const Json> argument = nullptr;
};
template <>
struct FieldCodec<ButtonCall> {
  static constexpr bool kHasRefs = true;
  static std::string name() { return "button call"; }
  // "Object/Path:Class.Operation", or {"object": ..., "call": "Class.Operation"} with
  // "argument": value for an operation that takes one
  static void read(ButtonCall& f, const Json& v, RefResolver& r);
  static void write(const ButtonCall& f, Json& out);
  static void remap(ButtonCall& f, RefRemap& m) { m.object(f.object); }
};

class Button : public Component {
  SM_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<ButtonCall> onClick;
  // A press as a finger gives it: runs every press action in order, then the OnClick hook
  // of each component on the button's object. Ignored if not shown or not interactable,
  // and (with a line) while a screen holds the scene it is part of. Returns whether the
  // press was taken.
  bool press();
  int pressCount = 0;  // presses taken, for tests and the scenario runner
};

// The on-screen joystick: dragging inside its circle gives a direction, reported together
// with the keyboard and gamepad stick. Hidden, it reports nothing at all.
class Joystick : public Component {
  SM_COMPONENT(Joystick)
 public:
  float radius = 90.0f;  // canvas pixels from the centre to the rim
  vec2 drag{0.0f};       // the on-screen part, -1..1 each axis, y forward (up the screen)
  vec2 value() const;    // drag plus the device stick, clamped to the unit circle
};

// A scene-load action on a button: pressed, it loads the named scene behind the loading
// screen. An empty name does nothing.
class SceneLoadAction : public Component {
  SM_COMPONENT(SceneLoadAction)
 public:
  bool loadByName = true;
  std::string sceneName;
  int sceneNumber = 0;
  void OnClick();
};

}  // namespace sm
