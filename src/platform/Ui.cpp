#include "platform/Ui.h"

#include <algorithm>

#include "platform/JsonText.h"
#include "platform/Pictures.h"
#include "platform/World.h"

namespace sm {

SM_REGISTER(Canvas) {
  SM_FIELDS(c, referenceSize, sortOrder);
}

SM_REGISTER(RectTransform) {
  SM_FIELDS(c, anchor, pivot, position, size, fillScreen);
}

SM_REGISTER(Text) {
  SM_FIELDS(c, text, fontSize, color, align, bold, minFontSize);
}

std::string Text::CheckContent() {
  if (text.size() <= kLongestText) return {};
  return "field \"text\": " + std::to_string(text.size()) + " bytes, more than the " +
         std::to_string(kLongestText) + " a text is drawn up to";
}

SM_REGISTER(Image) {
  SM_FIELDS(c, sprite, color, fillAmount, raycastTarget, cornerRadius);
}

std::string Image::CheckContent() {
  if (sprite.empty()) return {};
  const std::string& why = world().pictures().check(sprite);
  return why.empty() ? std::string() : "field \"sprite\": " + why;
}

SM_REGISTER(Button) {
  SM_FIELDS(c, interactable, onClick);
}

SM_REGISTER(Joystick) {
  SM_FIELDS(c, radius, drag);
}

SM_REGISTER(SceneLoadAction) {
  SM_FIELDS(c, loadByName, sceneName, sceneNumber);
}

// ---- Layout -------------------------------------------------------------------------------

namespace {
constexpr vec2 kDefaultReference{1280.0f, 720.0f};

// Scale and offset that fit the canvas into the window's safe area without cutting
// anything off. Insets that leave no room are ignored rather than shrinking it to nothing.
void fit(const World& world, const Canvas& canvas, float* scale, vec2* offset) {
  const vec2 screen = world.screenSize();
  const vec4 inset = world.safeInsets();
  vec2 origin(inset.x, inset.y);
  vec2 window = screen - vec2(inset.x + inset.z, inset.y + inset.w);
  if (!(window.x >= 1.0f && window.y >= 1.0f)) {
    origin = vec2(0.0f);
    window = screen;
  }
  vec2 ref = glm::max(canvas.referenceSize, vec2(1e-3f));
  float s = window.y / ref.y;
  if (window.x * ref.y < ref.x * window.y) s = window.x / ref.x;  // narrower than the canvas
  if (!(s > 0.0f)) s = 1.0f;  // an empty window: keep conversions finite
  *scale = s;
  *offset = origin + (window - ref * s) * 0.5f;
}
}  // namespace

const Canvas* canvasOf(const GameObject& object) {
  for (const GameObject* p = &object; p; p = p->parent())
    if (const Canvas* c = p->get<Canvas>()) return c;
  return nullptr;
}

UiRect screenRect(const GameObject& object) {
  // The levels from just below the canvas down to `object`.
  std::vector<const GameObject*> chain;
  const Canvas* canvas = nullptr;
  for (const GameObject* o = &object; o; o = o->parent()) {
    if ((canvas = o->get<Canvas>())) break;
    chain.push_back(o);
  }
  UiRect rect{vec2(0.0f), canvas ? canvas->referenceSize : kDefaultReference};
  // A child's offset is in its parent's units, so it shrinks with the parents' scale; the
  // object's own scale works about its pivot.
  vec2 parentScale(1.0f);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GameObject& o = **it;
    vec2 scale = parentScale * vec2(o.localScale());
    if (const RectTransform* rt = o.get<RectTransform>(); rt && rt->fillScreen) {
      // What it holds keeps to the canvas's own rectangle, inside the safe area.
      if (&o == &object && canvas) rect = windowInCanvas(object.world(), *canvas);
    } else if (rt) {
      vec2 pivotPoint = rect.min + rt->anchor * rect.size() + rt->position * parentScale;
      vec2 a = pivotPoint - rt->pivot * rt->size * scale;
      vec2 b = a + rt->size * scale;
      rect = UiRect{glm::min(a, b), glm::max(a, b)};  // a mirrored object keeps min below max
    }
    parentScale = scale;
  }
  return rect;
}

float canvasScale(const World& world, const Canvas& canvas) {
  float s;
  vec2 offset;
  fit(world, canvas, &s, &offset);
  return s;
}

UiRect windowInCanvas(const World& world, const Canvas& canvas) {
  float s;
  vec2 offset;
  fit(world, canvas, &s, &offset);
  return UiRect{-offset / s, (world.screenSize() - offset) / s};
}

vec2 windowToCanvas(const World& world, const Canvas& canvas, vec2 windowPixels) {
  float s;
  vec2 offset;
  fit(world, canvas, &s, &offset);
  // The exact inverse of canvasToWindow; fit never gives a scale of 0, so the division holds.
  return (windowPixels - offset) / s;
}

vec2 canvasToWindow(const World& world, const Canvas& canvas, vec2 canvasPixels) {
  float s;
  vec2 offset;
  fit(world, canvas, &s, &offset);
  return canvasPixels * s + offset;
}

// ---- Button calls -------------------------------------------------------------------------

void FieldCodec<ButtonCall>::read(ButtonCall& f, const Json& v, RefResolver& r) {
  f.argument = nullptr;
  Json objectPath;
  std::string call;
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    size_t colon = s.rfind(':');
    if (colon == std::string::npos)
      throw FieldError("expected \"Object/Path:Class.Operation\", got \"" + s + "\"");
    objectPath = s.substr(0, colon);
    call = s.substr(colon + 1);
  } else if (v.is_object()) {
    for (auto& [key, value] : v.items())
      if (key != "object" && key != "call" && key != "argument")
        throw FieldError("unknown key \"" + key + "\" in a button call");
    if (!v.contains("object") || !v.contains("call") || !v["call"].is_string())
      throw FieldError("a button call needs \"object\" and \"call\": \"Class.Operation\"");
    objectPath = v["object"];
    call = v["call"].get<std::string>();
    if (v.contains("argument") && !v["argument"].is_null())
      f.argument = std::make_shared<const Json>(v["argument"]);
  } else {
    throw FieldError(
        "expected \"Object/Path:Class.Operation\" or {\"object\": ..., \"call\": ...}");
  }
  size_t dot = call.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
    throw FieldError("expected \"Class.Operation\", got \"" + call + "\"");
  std::string className = call.substr(0, dot);
  std::string op = call.substr(dot + 1);
  const ClassInfo* cls = findClass(className);
  if (!cls) throw FieldError("no class \"" + className + "\"");
  const OpInfo* info = cls->findOp(op);
  if (!info) throw FieldError("class " + className + " has no operation \"" + op + "\"");
  if (std::string why; !argumentFits(*info, f.argument ? *f.argument : Json(), &why))
    throw FieldError(why);
  // Whether the object carries that class can change before a press, so that waits.
  f.object = ObjectRef(r.object(objectPath));
  f.className = std::move(className);
  f.op = std::move(op);
}

void FieldCodec<ButtonCall>::write(const ButtonCall& f, Json& out) {
  GameObject* o = f.object.get();
  out = Json{{"object", o ? Json(o->path()) : Json()}, {"call", f.className + "." + f.op}};
  if (f.argument) out["argument"] = *f.argument;
}

// ---- Behaviour ----------------------------------------------------------------------------

bool Button::press() {
  if (!isActiveAndEnabled() || !interactable) return false;
  if (world().isHeld(gameObject())) {
    // Not its operation, and not its click hooks either: a scene load asked under an ad
    // would run the moment the ad closed.
    world().log().line("button \"" + gameObject().path() +
                       "\" not pressed while the scene is held");
    return false;
  }
  ++pressCount;
  // A press action may change this list or remove the button: keep copies and handles, and
  // touch no member after the first action has run.
  std::vector<ButtonCall> calls = onClick;
  ObjectRef self(&gameObject());
  std::string selfPath = gameObject().path();
  World& w = world();
  for (const ButtonCall& call : calls) {
    GameObject* target = call.object.get();
    if (!target || target->isDestroyed()) {
      w.log().line("button \"" + selfPath + "\": the object for " + call.className + "." + call.op +
                   " is gone");
      continue;
    }
    Component* c = target->get(call.className);
    if (!c) {
      w.log().line("button \"" + selfPath + "\": \"" + target->path() + "\" has no " +
                   call.className + " for " + call.op);
      continue;
    }
    if (call.argument)
      w.call(*c, call.op, *call.argument);
    else
      w.call(*c, call.op);
  }
  // Index loop, looked up afresh: a click hook may add or remove components here.
  for (size_t i = 0;; ++i) {
    GameObject* o = self.get();
    if (!o || i >= o->components().size()) break;
    Component* c = o->components()[i].get();
    if (auto fn = c->info().hooks.click; fn && c->enabled() && !c->isDestroyed()) fn(*c);
  }
  return true;
}

vec2 Joystick::value() const {
  if (!isActiveAndEnabled()) return vec2(0.0f);
  // Dragging and the input stick add up, and only a sum longer than 1 is shortened: (1, 0) and (0,
  // 1) give about (0.71, 0.71), while a slight push keeps its length.
  vec2 v = drag + world().input().stick;
  float len = glm::length(v);
  return len > 1.0f ? v / len : v;
}

void SceneLoadAction::OnClick() {
  if (!loadByName) {
    world().log().line("\"" + gameObject().path() + "\": scene numbers are not used; give a name");
    return;
  }
  // An empty name does nothing and, unlike the case above, leaves no log line.
  if (sceneName.empty()) return;
  world().loadScene(sceneName);
}

}  // namespace sm
