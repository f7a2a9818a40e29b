#include "app/Monkey.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/PlayerInputs.h"
#include "app/ScenarioRunner.h"
#include "cashier/Buttonn.h"
#include "platform/Camera.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Pointer.h"
#include "platform/Registry.h"
#include "platform/Steering.h"
#include "platform/Ui.h"
#include "shopping/MainScript.h"
#include "state/GameConstants.h"
#include "state/StaticVariables.h"

namespace sm {

namespace {

// Pointer moves of a drag between its press and its release, one frame each.
constexpr int kDragSteps = 6;
// A push towards the marker: this long a leg, looked at again after each.
constexpr double kSteerLeg = 0.25;
constexpr int kSteerLegs = 8;

// What the pointer can take in the 3D view: an object with a press or drag hook.
bool takesPointer(const GameObject& o) {
  for (const auto& c : o.components()) {
    const Hooks& h = c->info().hooks;
    if (!c->isDestroyed() && c->enabled() && (h.mouseDown || h.mouseDrag)) return true;
  }
  return false;
}

// Close, resume, OK: a press that takes a panel away and lets the play below go on.
bool closesPanel(const GameObject& o) {
  std::string name = o.name();
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"close", "resume", "ok", "continue", "skip", "notnow", "confirm"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

// Home, back, restart, a level or a mode: a press that loads a scene.
bool leavesScene(const GameObject& o) {
  if (o.get<SceneLoadAction>()) return true;
  std::string name = o.name();
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"home", "back", "restart", "menu", "next", "level", "play"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", s);
  return text;
}

}  // namespace

uint64_t MonkeyRandom::next() {
  // splitmix64: the same numbers on every platform.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int MonkeyRandom::below(int n) {
  if (n <= 0) return 0;
  return int(next() % uint64_t(n));
}

double MonkeyRandom::uniform(double lo, double hi) {
  return lo + (hi - lo) * double(next() >> 11) / double(1ull << 53);
}

Monkey::Monkey(GameSession& session, ScenarioRunner& runner, uint64_t seed)
    : session_(session), world_(session.world()), runner_(runner), random_(seed), seed_(seed) {}

int Monkey::run(double playSeconds) {
  Log& log = session_.log();
  log.line("monkey: seed " + std::to_string(seed_) + ", " + seconds(playSeconds) + " s");
  const double until = world_.time() + playSeconds;
  while (world_.time() < until - 1e-9) {
    for (const std::string& line : choose()) {
      log.line("monkey> " + line);
      if (std::optional<int> stop = runner_.runLine(line, "monkey", std::cout)) return *stop;
    }
  }
  log.line("monkey: played " + seconds(playSeconds) + " s");
  return 0;
}

std::vector<std::string> Monkey::choose() {
  // Weights: the buttons shown take most, so the monkey goes through panels and screens
  // and on into the scenes behind them; long waits now and then let delayed calls fire
  // between its inputs.
  struct Choice {
    int weight;
    std::vector<std::string> (Monkey::*make)();
  };
  const bool store = world_.sceneName() == kStoreScene;
  const bool till = world_.sceneName() == kCashierScene;
  const bool calculator = world_.find("Key =") != nullptr;
  const Choice choices[] = {
      {40, &Monkey::tapButton},
      {6, &Monkey::tapAnywhere},
      {till || store ? 18 : 3, &Monkey::drag},
      {store ? 5 : 2, &Monkey::push},
      {store ? 12 : 0, &Monkey::steer},
      {8, &Monkey::keyboard},
      {calculator ? 6 : 0, &Monkey::typeBill},
      {14, &Monkey::wait},
  };
  int total = 0;
  for (const Choice& c : choices) total += c.weight;
  for (int tries = 0; tries < 8; ++tries) {
    int pick = random_.below(total);
    for (const Choice& c : choices) {
      if (pick < c.weight) {
        std::vector<std::string> lines = (this->*c.make)();
        if (!lines.empty()) return lines;
        break;
      }
      pick -= c.weight;
    }
  }
  return wait();
}

bool Monkey::onScreen(vec2 at) const {
  const vec2 size = world_.screenSize();
  return at.x >= 0 && at.y >= 0 && at.x < size.x && at.y < size.y;
}

std::string Monkey::point(vec2 at) const {
  return std::to_string(int(std::lround(at.x))) + " " + std::to_string(int(std::lround(at.y)));
}

std::vector<std::string> Monkey::tap(vec2 at) {
  std::vector<std::string> lines{"pointer down " + point(at)};
  // Now and then a finger rests a while before it lifts.
  if (random_.chance(0.2)) lines.push_back("wait " + seconds(random_.uniform(0.05, 0.6)));
  lines.push_back("pointer up " + point(at));
  return lines;
}

std::vector<std::string> Monkey::tapButton() {
  // A button that leaves the scene is pressed less than the others, so the monkey stays
  // long enough to get somewhere in it, and still leaves now and then.
  std::vector<std::pair<vec2, int>> targets;
  int total = 0;
  world_.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    const Button* b = o.get<Button>();
    const Canvas* canvas = canvasOf(o);
    if (!b || !b->interactable || !canvas || !o.get<RectTransform>()) return;
    const UiRect r = screenRect(o);
    // Somewhere on the button, not always its middle.
    const vec2 in(random_.uniform(0.25, 0.75), random_.uniform(0.25, 0.75));
    const vec2 at = canvasToWindow(world_, *canvas, r.min + r.size() * in);
    if (!onScreen(at)) return;
    const int weight = leavesScene(o) ? 1 : closesPanel(o) ? 16 : 6;
    targets.emplace_back(at, weight);
    total += weight;
  });
  int pick = random_.below(total);
  for (const auto& [at, weight] : targets) {
    if (pick < weight) return tap(at);
    pick -= weight;
  }
  return {};
}

std::vector<std::string> Monkey::tapAnywhere() {
  const vec2 size = world_.screenSize();
  return tap(vec2(random_.uniform(0, size.x - 1), random_.uniform(0, size.y - 1)));
}

std::vector<std::string> Monkey::drag() {
  Camera* cam = mainCamera(world_);
  if (!cam) return {};
  std::vector<vec2> from, to;
  world_.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    const bool goal = o.name() == "Scanning Glow" || o.name().rfind("counterpos", 0) == 0;
    if (!goal && !takesPointer(o)) return;
    if (goal) {
      const vec3 s = cam->worldToScreen(aimPoint(o));
      if (s.z > 0 && onScreen(vec2(s))) to.push_back(vec2(s));
      return;
    }
    // Where a finger reaches it: its middle, else a point of its box nothing covers.
    const auto* box = o.get<BoxCollider>();
    for (int tries = 0; tries < 12; ++tries) {
      vec3 p = aimPoint(o);
      if (tries > 0 && box) {
        const vec3 f(random_.uniform(-0.45, 0.45), random_.uniform(-0.45, 0.45),
                     random_.uniform(-0.45, 0.45));
        p = o.transformPoint(box->center + f * box->size);
      }
      const vec3 s = cam->worldToScreen(p);
      if (s.z <= 0 || !onScreen(vec2(s))) continue;
      if (sceneObjectAt(world_, vec2(s)) != &o) continue;
      from.push_back(vec2(s));
      return;
    }
  });
  if (from.empty()) return {};
  const vec2 start = from[size_t(random_.below(int(from.size())))];
  const vec2 size = world_.screenSize();
  vec2 end(random_.uniform(0, size.x - 1), random_.uniform(0, size.y - 1));
  if (!to.empty() && random_.chance(0.7)) end = to[size_t(random_.below(int(to.size())))];
  std::vector<std::string> lines{"pointer down " + point(start)};
  // Now and then the finger stays a while on its way, as the game's delayed calls go on.
  const int rest = random_.chance(0.1) ? 1 + random_.below(kDragSteps - 1) : 0;
  for (int i = 1; i <= kDragSteps; ++i) {
    lines.push_back("pointer move " + point(start + (end - start) * (float(i) / kDragSteps)));
    if (i == rest) lines.push_back("wait " + seconds(random_.uniform(0.5, 3.0)));
  }
  lines.push_back("pointer up " + point(end));
  return lines;
}

std::vector<std::string> Monkey::push() {
  const double angle = random_.uniform(0, 2 * M_PI);
  char line[96];
  std::snprintf(line, sizeof line, "joystick %.2f %.2f %s", std::cos(angle), std::sin(angle),
                seconds(random_.uniform(0.2, 1.5)).c_str());
  return {line};
}

std::vector<std::string> Monkey::steer() {
  // Towards the marker the level points at, along the walkable surface, in short legs of
  // the stick: how a player finds the goods, the checkout and the ATM.
  GameObject* player = world_.findWithTag("Player");
  MainScript* level = MainScript::inScene(world_);
  if (!player || !level) return {};
  // Mostly the marker the arrow points at (a cart first, then each good on the list, then
  // the checkout, or level 1's ATM); now and then any marker shown.
  GameObject* goal = nullptr;
  std::vector<GameObject*> goals;
  for (const ObjectRef& r : level->CartIndicators)
    if (isShown(r)) goals.push_back(r.get());
  const int index = StaticVariables::gameplayindicatorscount;
  if (goals.empty() && index >= 0 && index < int(level->Levelsitems.size()) &&
      isShown(level->Levelsitems[size_t(index)]))
    goals.push_back(level->Levelsitems[size_t(index)].get());
  if (isShown(level->atmbeacon))
    if (GameObject* atm = world_.find("ATM/atmcol1")) goals.push_back(atm);
  if (!goals.empty()) goal = goals[size_t(random_.below(int(goals.size())))];
  if (!goal || random_.chance(0.2)) {
    std::vector<GameObject*> any = world_.findAllWithTag("Gameplay Indicators");
    if (!any.empty()) goal = any[size_t(random_.below(int(any.size())))];
  }
  if (!goal) return {};
  const vec3 here = player->position();
  std::vector<vec3> route;
  vec3 end;
  if (nearestWalkablePoint(world_, goal->position(), 3.0f, &end))
    world_.navigation().findPath(here, end, &route);
  vec3 aim = goal->position();
  for (const vec3& corner : route)
    if (glm::distance(vec2(here.x, here.z), vec2(corner.x, corner.z)) > 0.5f) {
      aim = corner;
      break;
    }
  const vec2 stick = groundToStick(world_, aim - here);
  if (glm::length(stick) < 0.01f) return {};
  const int legs = 1 + random_.below(kSteerLegs);
  char line[96];
  std::snprintf(line, sizeof line, "joystick %.2f %.2f %s", stick.x, stick.y,
                seconds(kSteerLeg * legs).c_str());
  return {line};
}

std::vector<std::string> Monkey::keyboard() {
  static const char* const kKeys[] = {
      "Back", "Back", "Enter", "Enter", "E", "Space", "PadA", "Backspace", "+", "-", ".", "*",
      "/",    "0",    "1",     "2",     "3", "4",     "5",    "6",         "7", "8", "9"};
  constexpr int kCount = int(sizeof kKeys / sizeof kKeys[0]);
  return {std::string("keyboard ") + kKeys[random_.below(kCount)]};
}

std::vector<std::string> Monkey::typeBill() {
  // The bill as a player who added it up types it, key by key on the calculator, now and
  // then a little wrong.
  std::string keys = billKeys(StaticVariables::Totalprice);
  if (random_.chance(0.2)) keys = std::to_string(random_.below(40));
  keys += "=";
  std::vector<std::string> lines;
  for (char c : keys) {
    const std::string caption(1, c);
    GameObject* found = nullptr;
    world_.forEachObject([&](GameObject& o) {
      if (found || !o.activeInHierarchy()) return;
      const Buttonn* key = o.get<Buttonn>();
      const Text* label = key ? key->label.get() : nullptr;
      if (label && label->text.rfind(caption, 0) == 0 && o.get<Button>()) found = &o;
    });
    const Canvas* canvas = found ? canvasOf(*found) : nullptr;
    if (!canvas) return lines;
    const vec2 at = canvasToWindow(world_, *canvas, screenRect(*found).center());
    lines.push_back("pointer down " + point(at));
    lines.push_back("pointer up " + point(at));
  }
  return lines;
}

std::vector<std::string> Monkey::wait() {
  if (random_.chance(0.15)) return {"wait " + seconds(random_.uniform(1.5, 6.0))};
  return {"wait " + seconds(random_.uniform(0.05, 0.8))};
}

}  // namespace sm
