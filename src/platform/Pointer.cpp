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

void sendPointerHook(GameObject* o, void (*Hooks::*hook)(Component&)) {
  if (!o) return;
  for (size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    if (auto fn = c->info().hooks.*hook; fn && c->isActiveAndEnabled()) fn(*c);
  }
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
  if (!world.physics().raycast(origin, dir, cam->farClip, &hit, &answersPointer)) return nullptr;
  return hit.object;
}

// A press under way on what a panel that holds the play has since come over is let go, as
// the scene's hold lets go of one: a good in mid-drag must not be scanned under "Time's up".
void World::Engine::letGoOfPointerBelowPanel() {
  const Input& input = world.input_;
  if (input.pressedObject_ == ObjectId{} && input.pressedButton_ == ObjectId{} &&
      input.draggedJoystick_ == ObjectId{})
    return;
  if (!topHoldingPanel(world)) return;
  for (ObjectId id : {input.pressedObject_, input.pressedButton_, input.draggedJoystick_})
    if (GameObject* o = world.get(id); o && !inputReaches(world, *o)) {
      letGoOfPointer();
      return;
    }
}

void World::Engine::processPointer() {
  Input& input = world.input_;
  letGoOfPointerBelowPanel();
  while (!input.queue_.empty()) {
    PointerEvent e = input.queue_.front();
    input.queue_.pop_front();
    input.pointer_ = e.position;
    switch (e.kind) {
      case PointerEvent::Kind::Down: {
        input.held_ = true;
        input.pressedButton_ = {};
        input.pressedObject_ = {};
        input.draggedJoystick_ = {};
        GameObject* ui = uiElementAt(world, e.position);
        // Under a panel that holds the play only the panel and what is above it answer.
        if (!(ui ? inputReaches(world, *ui) : !topHoldingPanel(world))) break;
        if (ui) {
          if (Joystick* j = inSelfOrParents<Joystick>(ui)) {
            input.draggedJoystick_ = j->gameObject().id();
            updateJoystickDrag(world, *j, e.position);
          } else if (Button* b = inSelfOrParents<Button>(ui)) {
            input.pressedButton_ = b->gameObject().id();
          }
          break;  // the UI took it
        }
        if (GameObject* o = sceneObjectAt(world, e.position)) {
          input.pressedObject_ = o->id();
          sendPointerHook(o, &Hooks::mouseDown);
        }
        break;
      }
      case PointerEvent::Kind::Move:
        if (GameObject* j = world.get(input.draggedJoystick_))
          if (Joystick* stick = j->get<Joystick>()) updateJoystickDrag(world, *stick, e.position);
        break;
      case PointerEvent::Kind::Up: {
        input.held_ = false;
        if (GameObject* j = world.get(input.draggedJoystick_))
          if (Joystick* stick = j->get<Joystick>()) stick->drag = vec2(0.0f);
        // A button clicks when the finger lifts over the button it went down on.
        if (GameObject* pressed = world.get(input.pressedButton_)) {
          GameObject* ui = uiElementAt(world, e.position);
          Button* under = ui ? inSelfOrParents<Button>(ui) : nullptr;
          if (under && &under->gameObject() == pressed) under->press();
        }
        sendPointerHook(world.get(input.pressedObject_), &Hooks::mouseUp);
        input.pressedButton_ = {};
        input.pressedObject_ = {};
        input.draggedJoystick_ = {};
        break;
      }
    }
  }
  if (input.held_) sendPointerHook(world.get(input.pressedObject_), &Hooks::mouseDrag);
}

}  // namespace sm
