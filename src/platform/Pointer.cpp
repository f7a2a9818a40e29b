#include "platform/Pointer.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Panel.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/WorldInternal.h"

namespace sm {

namespace {
bool stopsPointer(const GameObject& o) {
  if (const Button* b = o.get<Button>(); b && b->enabled()) return true;
  if (const Joystick* j = o.get<Joystick>(); j && j->enabled()) return true;
  const Image* img = o.get<Image>();
  return img && img->enabled() && img->raycastTarget;
}

// Later siblings draw over earlier ones, so the last hit in drawing order is on top.
void hitInTree(const GameObject& o, vec2 point, const GameObject** top) {
  // An inactive object hides its whole subtree. Otherwise children are visited even when the point
  // misses their parent, so one that sticks out can still be hit.
  if (!o.activeInHierarchy()) return;
  if (o.get<RectTransform>() && stopsPointer(o)) {
    UiRect r = screenRect(o);
    if (r.size().x > 0 && r.size().y > 0 && r.contains(point)) *top = &o;
  }
  for (size_t i = 0; i < o.childCount(); ++i)
    if (const GameObject* c = o.child(i)) hitInTree(*c, point, top);
}

template <class T>
T* inSelfOrParents(GameObject* o) {
  for (; o; o = o->parent())
    if (T* t = o->get<T>(); t && t->enabled()) return t;
  return nullptr;
}

// `shown` is Input::pointerPosition: while the hook runs it reads the position `at` of the
// pointer the hook is for.
void sendPointerHook(vec2& shown, vec2 at, GameObject* o, void (*Hooks::*hook)(Component&)) {
  if (!o) return;
  const vec2 was = shown;
  shown = at;
  for (size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    if (auto fn = c->info().hooks.*hook; fn && c->isActiveAndEnabled()) fn(*c);
  }
  shown = was;
}

void releaseJoystick(World& world, ObjectId id) {
  if (GameObject* j = world.get(id))
    if (Joystick* stick = j->get<Joystick>()) stick->drag = vec2(0.0f);
}

// One finger a control: a second finger on a stick, button or good another one holds takes
// nothing, so one lift cannot click twice or a stick be pulled two ways.
bool heldByAnother(const std::vector<PointerState>& pointers, int self,
                   ObjectId PointerState::*what, ObjectId id) {
  return std::any_of(pointers.begin(), pointers.end(),
                     [&](const PointerState& p) { return p.id != self && p.*what == id; });
}

void updateJoystickDrag(World& world, Joystick& stick, vec2 windowPixels) {
  const Canvas* canvas = canvasOf(stick.gameObject());
  if (!canvas) return;
  vec2 p = windowToCanvas(world, *canvas, windowPixels);
  UiRect r = screenRect(stick.gameObject());
  float scale = std::max(1e-3f, std::abs(stick.gameObject().lossyScale().x));
  vec2 d = (p - r.center()) / (stick.radius * scale);
  d.y = -d.y;  // up the screen is forward
  float len = glm::length(d);
  stick.drag = len > 1.0f ? d / len : d;
}
}  // namespace

GameObject* uiElementAt(const World& world, vec2 windowPixels) {
  std::vector<const Canvas*> canvases;
  for (const Canvas* c : world.all<Canvas>())
    if (c->isActiveAndEnabled()) canvases.push_back(c);
  // Highest sortOrder first, so the first canvas with a hit wins; equal orders keep the order the
  // world lists them in.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder > b->sortOrder; });
  for (const Canvas* canvas : canvases) {
    const GameObject* top = nullptr;
    hitInTree(canvas->gameObject(), windowToCanvas(world, *canvas, windowPixels), &top);
    if (top) return const_cast<GameObject*>(top);
  }
  return nullptr;
}

// Only objects that answer the pointer take it: a good lying in front of the one whose turn
// it is, or a shelf in the way, does not swallow the press.
static bool answersPointer(const GameObject& o) {
  for (const auto& c : o.components()) {
    const Hooks& h = c->info().hooks;
    if ((h.mouseDown || h.mouseDrag || h.mouseUp) && c->isActiveAndEnabled()) return true;
  }
  return false;
}

GameObject* sceneObjectAt(World& world, vec2 windowPixels) {
  Camera* cam = mainCamera(world);
  if (!cam) return nullptr;
  vec3 origin, dir;
  cam->screenRay(windowPixels, &origin, &dir);
  RaycastHit hit;
  // The ray ends at the camera's far clip distance.
  if (!world.physics().raycast(origin, dir, cam->farClip, &hit, &answersPointer)) return nullptr;
  return hit.object;
}

// The position read outside the hooks: the pointer last pressed and still held (a thumb
// resting on the stick after the other tapped), or else the one that last moved.
static vec2 leadingPosition(const std::vector<PointerState>& pointers, vec2 last) {
  for (auto p = pointers.rbegin(); p != pointers.rend(); ++p)
    if (p->held) return p->position;
  return last;
}

void World::Engine::letGoOfPointer() {
  std::vector<int> ids;
  for (const PointerState& p : world.input_.pointers_) ids.push_back(p.id);
  for (int id : ids) letGoOfPointer(id);
}

void World::Engine::letGoOfPointer(int pointer) {
  Input& input = world.input_;
  PointerState* p = input.state(pointer);
  if (!p) return;
  releaseJoystick(world, p->draggedJoystick);
  const ObjectId pressed = p->pressedObject;
  const vec2 at = p->position;
  p->pressedObject = {};
  p->pressedButton = {};
  p->draggedJoystick = {};
  p->looking = false;
  // As a finger the phone took away: a drag under way must not stay half done.
  sendPointerHook(input.pointer_, at, world.get(pressed), &Hooks::mouseUp);
}

// A press under way on what a panel that holds the play has since come over is let go, as
// the scene's hold lets go of one: a good in mid-drag must not be scanned under "Time's up".
// Each pointer on its own: the stick's thumb is let go only if the panel covers the stick.
void World::Engine::letGoOfPointerBelowPanel() {
  Input& input = world.input_;
  if (input.pointers_.empty() || !topHoldingPanel(world)) return;
  std::vector<int> below;
  for (PointerState& p : input.pointers_) {
    p.looking = false;  // the view is not turned under a panel that holds the play
    for (ObjectId id : {p.pressedObject, p.pressedButton, p.draggedJoystick})
      if (GameObject* o = world.get(id); o && !inputReaches(world, *o)) {
        below.push_back(p.id);
        break;
      }
  }
  for (int id : below) letGoOfPointer(id);
}

void World::Engine::pressPointer(int pointer) {
  Input& input = world.input_;
  PointerState* p = input.state(pointer);
  if (!p) return;
  const vec2 at = p->position;
  GameObject* ui = uiElementAt(world, at);
  // Under a panel that holds the play only the panel and what is above it answer.
  if (!(ui ? inputReaches(world, *ui) : !topHoldingPanel(world))) return;
  if (ui) {
    if (Joystick* j = inSelfOrParents<Joystick>(ui)) {
      const ObjectId id = j->gameObject().id();
      if (heldByAnother(input.pointers_, pointer, &PointerState::draggedJoystick, id)) return;
      p->draggedJoystick = id;
      updateJoystickDrag(world, *j, at);
    } else if (Button* b = inSelfOrParents<Button>(ui)) {
      const ObjectId id = b->gameObject().id();
      if (heldByAnother(input.pointers_, pointer, &PointerState::pressedButton, id)) return;
      p->pressedButton = id;
    }
    return;  // the UI took it
  }
  if (GameObject* o = sceneObjectAt(world, at)) {
    if (heldByAnother(input.pointers_, pointer, &PointerState::pressedObject, o->id())) return;
    p->pressedObject = o->id();
    sendPointerHook(input.pointer_, at, o, &Hooks::mouseDown);
    return;
  }
  // Nothing answers: a finger there turns the view. The mouse keeps its right button for it,
  // so a missed click does not swing the camera.
  p->looking = p->finger;
}

void World::Engine::liftPointer(int pointer, bool click) {
  Input& input = world.input_;
  PointerState* p = input.state(pointer);
  if (!p) return;
  p->held = false;
  releaseJoystick(world, p->draggedJoystick);
  const ObjectId pressedButton = p->pressedButton;
  const ObjectId pressedObject = p->pressedObject;
  const vec2 at = p->position;
  p->pressedButton = {};
  p->pressedObject = {};
  p->draggedJoystick = {};
  p->looking = false;
  // A lifted finger is gone; the mouse stays, hovering.
  if (p->finger)
    std::erase_if(input.pointers_, [&](const PointerState& s) { return s.id == pointer; });
  // A button clicks when the finger lifts over the button it went down on.
  if (GameObject* pressed = click ? world.get(pressedButton) : nullptr) {
    GameObject* ui = uiElementAt(world, at);
    Button* under = ui ? inSelfOrParents<Button>(ui) : nullptr;
    if (under && &under->gameObject() == pressed) under->press();
  }
  sendPointerHook(input.pointer_, at, world.get(pressedObject), &Hooks::mouseUp);
}

void World::Engine::processPointer() {
  Input& input = world.input_;
  letGoOfPointerBelowPanel();
  while (!input.queue_.empty()) {
    const PointerEvent e = input.queue_.front();
    input.queue_.pop_front();
    PointerState* p = input.state(e.pointer);
    if (!p) {
      // A lift or cancel of a press never seen, or a finger moving that is not down, is
      // nothing; the mouse is there once it moves, pressed or not.
      if (e.kind != PointerEvent::Kind::Down && (e.kind != PointerEvent::Kind::Move || e.finger))
        continue;
      p = &input.pointers_.emplace_back();
      p->id = e.pointer;
      p->position = e.position;
      p->finger = e.finger;
    }
    const vec2 moved = e.position - p->position;
    if (e.kind != PointerEvent::Kind::Cancel) p->position = e.position;
    const vec2 where = p->position;
    switch (e.kind) {
      case PointerEvent::Kind::Down: {
        // A press whose lift was lost ends before the new one starts.
        if (p->held) letGoOfPointer(e.pointer);
        // Kept in press order: the last one pressed leads (see leadingPosition).
        auto at = std::find_if(input.pointers_.begin(), input.pointers_.end(),
                               [&](const PointerState& s) { return s.id == e.pointer; });
        if (at == input.pointers_.end()) break;
        PointerState pressed = *at;
        input.pointers_.erase(at);
        pressed.held = true;
        pressed.finger = e.finger;
        input.pointers_.push_back(pressed);
        pressPointer(e.pointer);
        break;
      }
      case PointerEvent::Kind::Move:
        if (p->looking) input.lookDelta += vec2(moved.x, -moved.y);
        if (GameObject* j = world.get(p->draggedJoystick))
          if (Joystick* stick = j->get<Joystick>()) updateJoystickDrag(world, *stick, e.position);
        break;
      case PointerEvent::Kind::Up:
        liftPointer(e.pointer, true);
        break;
      case PointerEvent::Kind::Cancel:
        liftPointer(e.pointer, false);
        break;
    }
    input.pointer_ = leadingPosition(input.pointers_, where);
  }
  // Looked up again for each: a drag's hook may let go of the other pointers' presses.
  std::vector<int> ids;
  for (const PointerState& p : input.pointers_) ids.push_back(p.id);
  for (int id : ids)
    if (const PointerState* p = input.state(id); p && p->held)
      sendPointerHook(input.pointer_, p->position, world.get(p->pressedObject), &Hooks::mouseDrag);
}

}  // namespace sm
