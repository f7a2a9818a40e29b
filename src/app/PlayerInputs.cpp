#include "app/PlayerInputs.h"

#include <cmath>
#include <vector>

#include "cashier/Buttonn.h"
#include "platform/Camera.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Pointer.h"
#include "platform/Steering.h"
#include "platform/Tweens.h"
#include "platform/Ui.h"

namespace sm {

namespace {
// Pointer moves of a drag between its press and its release, one frame each.
constexpr int kDragSteps = 8;
// Where on screen a finger would touch `o`: its middle when that is in view and not covered,
// else the first uncovered point of a grid over its box (a good half hidden behind another).
bool touchPoint(World& world, Camera& cam, GameObject& o, vec3* screen) {
  *screen = cam.worldToScreen(aimPoint(o));
  if (screen->z <= 0) return false;
  auto reaches = [&](vec3 at) {
    return at.z > 0 && !uiElementAt(world, vec2(at)) && sceneObjectAt(world, vec2(at)) == &o;
  };
  if (reaches(*screen)) return true;
  const auto* box = o.get<BoxCollider>();
  if (!box) return true;
  constexpr int kSteps = 8;
  for (int x = 0; x <= kSteps; ++x)
    for (int y = kSteps; y >= 0; --y)
      for (int z = 0; z <= kSteps; ++z) {
        vec3 f = vec3(x, y, z) / float(kSteps) - 0.5f;
        vec3 at = cam.worldToScreen(o.transformPoint(box->center + f * 0.98f * box->size));
        if (reaches(at)) {
          *screen = at;
          return true;
        }
      }
  return true;
}
}  // namespace

bool isShown(const ObjectRef& ref) {
  const GameObject* o = ref.get();
  return o && o->activeInHierarchy();
}

Button* liveButton(World& world, const std::string& name) {
  GameObject* o = world.find(name);
  Button* b = o ? o->get<Button>() : nullptr;
  return b && b->interactable ? b : nullptr;
}

vec3 aimPoint(const GameObject& o) {
  if (const auto* box = o.get<BoxCollider>()) return o.transformPoint(box->center);
  return o.position();
}

PlayerInputs::PlayerInputs(World& world, std::function<bool()> frame)
    : world_(world), frame_(std::move(frame)) {}

void PlayerInputs::advance(double seconds, float dt) {
  auto frames = static_cast<long long>(std::llround(seconds / dt));
  for (long long i = 0; i < frames; ++i)
    if (!frame()) return;
}

void PlayerInputs::press(const std::string& name) {
  GameObject* o = world_.find(name);
  if (!o) throw Failure{2, "no shown object \"" + name + "\""};
  press(*o);
}

void PlayerInputs::press(GameObject& button) {
  GameObject* o = &button;
  Button* b = o->get<Button>();
  if (!b) throw Failure{2, "\"" + o->path() + "\" is not a button"};
  b->press();  // a button that is not interactable ignores it, as it would a finger
}

void PlayerInputs::pickup() {
  GameObject* o = world_.find("PickupButton");
  Button* b = o ? o->get<Button>() : nullptr;
  if (!b) throw Failure{2, "pickup: no shown pick-up button \"PickupButton\""};
  b->press();
}

void PlayerInputs::key(const std::string& caption) {
  Button* found = nullptr;
  world_.forEachObject([&](GameObject& o) {
    if (found || !o.activeInHierarchy()) return;
    const Buttonn* key = o.get<Buttonn>();
    const Text* label = key ? key->label.get() : nullptr;
    if (!label || label->text.rfind(caption, 0) != 0) return;
    if (Button* b = o.get<Button>()) found = b;
  });
  if (!found) throw Failure{2, "key: no shown calculator key \"" + caption + "\""};
  found->press();
}

bool PlayerInputs::dismissServiceScreens() {
  for (const char* name : {"AdScreen/Close", "ReviewSheet/NotNow"}) {
    GameObject* o = world_.find(name);
    Button* b = o ? o->get<Button>() : nullptr;
    if (b && b->interactable && b->press()) return true;
  }
  return false;
}

bool PlayerInputs::serviceScreenUp() const {
  return world_.find("AdScreen") || world_.find("ReviewSheet");
}

void PlayerInputs::tap(vec2 screen) {
  world_.input().pushPointer({PointerEvent::Kind::Down, screen});
  frame();
  world_.input().pushPointer({PointerEvent::Kind::Up, screen});
  frame();
}

void PlayerInputs::letGo() {
  world_.input().stick = vec2(0.0f);
  // The script's own pointer; a finger on the screen is the player's to lift.
  for (const PointerState& p : world_.input().pointers())
    if (p.id == kMousePointer && p.held) {
      world_.input().pushPointer({PointerEvent::Kind::Up, p.position});
      frame();
      break;
    }
}

bool PlayerInputs::watchPanelAd(const ObjectRef& panel, const std::string& button) {
  const double until = world_.time() + kAdLoadSeconds;
  while (world_.time() < until && isPanelOpen(panel.get()) && !liveButton(world_, button)) frame();
  Button* watch = liveButton(world_, button);
  if (!watch) return false;
  watch->press();
  // The ad comes up a moment after the press; the reward closes the panel as it goes.
  const double shown = world_.time() + kAdLoadSeconds;
  while (world_.time() < shown && isPanelOpen(panel.get()) && !serviceScreenUp()) frame();
  const double over = world_.time() + kScreenTimeout;
  while (isPanelOpen(panel.get()) && serviceScreenUp()) {
    if (world_.time() >= over)
      throw Failure{1, "the ad over not seen in " + std::to_string(int(kScreenTimeout)) + " s"};
    frame();
  }
  return true;
}

void PlayerInputs::drag(const std::string& fromName, const std::string& toName) {
  GameObject* from = world_.find(fromName);
  if (!from) throw Failure{2, "no shown object \"" + fromName + "\""};
  GameObject* to = world_.find(toName);
  if (!to) throw Failure{2, "no shown object \"" + toName + "\""};
  drag(*from, *to);
}

void PlayerInputs::drag(GameObject& fromObject, GameObject& toObject) {
  GameObject* from = &fromObject;
  const std::string fromName = from->name();
  ObjectRef toRef(&toObject);
  Camera* cam = mainCamera(world_);
  if (!cam) throw Failure{2, "drag: no main camera to drag through"};
  vec3 start;
  if (!touchPoint(world_, *cam, *from, &start))
    throw Failure{1, "drag: \"" + fromName + "\" is behind the camera"};
  world_.input().pushPointer({PointerEvent::Kind::Down, vec2(start)});
  frame();
  vec2 at(start);
  for (int i = 1; i <= kDragSteps; ++i) {
    // The goal is looked at again each step: the view may move under the finger.
    GameObject* to = toRef.get();
    Camera* now = mainCamera(world_);
    if (to && now) {
      vec3 goal = now->worldToScreen(aimPoint(*to));
      at = vec2(start) + (vec2(goal) - vec2(start)) * (float(i) / kDragSteps);
    }
    world_.input().pushPointer({PointerEvent::Kind::Move, at});
    if (!frame()) return;
  }
  world_.input().pushPointer({PointerEvent::Kind::Up, at});
  frame();
}

void PlayerInputs::walk(const std::string& name, double timeoutSeconds) {
  GameObject* target = world_.find(name);
  if (!target) throw Failure{2, "no shown object \"" + name + "\""};
  walk(*target, timeoutSeconds);
}

void PlayerInputs::walk(GameObject& target, double timeoutSeconds,
                        const std::function<bool()>& reached) {
  const std::string name = target.name();
  ObjectRef targetRef(&target);
  GameObject* player = world_.findWithTag("Player");
  if (!player) throw Failure{2, "no shown object tagged \"Player\" to walk"};
  ObjectRef playerRef(player);
  double until = world_.time() + timeoutSeconds;
  // Steer along the walkable surface, as a player would round the shelves; where it has no
  // path (the goal stands inside an obstacle), straight at the goal.
  std::vector<vec3> route;
  size_t next = 0;
  double replanAt = 0;
  while (true) {
    GameObject* t = targetRef.get();
    GameObject* p = playerRef.get();
    // Reached: touching it, or the touch already took it away (a marker hides itself).
    if (!t || !t->activeInHierarchy() || !p) break;
    if (world_.physics().touching(*p, *t) || (reached && reached())) break;
    if (world_.time() >= until) {
      world_.input().stick = vec2(0.0f);
      throw Failure{
          1, "walk \"" + name + "\": not reached in " + std::to_string(int(timeoutSeconds)) + " s"};
    }
    vec3 here = p->position();
    if (world_.time() >= replanAt) {
      route.clear();
      next = 0;
      vec3 goal;
      if (nearestWalkablePoint(world_, t->position(), 3.0f, &goal))
        world_.navigation().findPath(here, goal, &route);
      replanAt = world_.time() + 1.0;  // the player slides along walls; look again now and then
    }
    while (next < route.size() &&
           glm::distance(vec2(here.x, here.z), vec2(route[next].x, route[next].z)) < 0.25f)
      ++next;
    vec3 aim = next < route.size() ? route[next] : t->position();
    world_.input().stick = groundToStick(world_, aim - here);
    if (!frame()) break;
  }
  world_.input().stick = vec2(0.0f);
}

}  // namespace sm
