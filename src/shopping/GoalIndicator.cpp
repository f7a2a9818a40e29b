#include "shopping/GoalIndicator.h"

#include <array>
#include <cmath>

#include "platform/World.h"
#include "state/StaticVariables.h"

SM_REGISTER(GoalIndicator) {
  SM_FIELDS(c, arrow, atmGoal, camera, joystick, badge, glyph, tip, avoid, topInset, margin,
            tipDistance, goalHeight);
}

// With an 800 by 600 view and margin 50, half is (350, 250). A goal at (1000, 750) lies (600, 450)
// from the centre, direction (0.8, 0.6); the y edge is nearer, at 416.7, so the badge lands at
// about (733, 550).
EdgePointer edgePointer(sm::vec3 goal, const sm::UiRect& view, float margin) {
  EdgePointer out;
  const sm::vec2 centre = view.center();
  // The floor of one pixel keeps the box from turning inside out when the margin exceeds half the
  // view.
  const sm::vec2 half = glm::max(view.size() * 0.5f - sm::vec2(margin), sm::vec2(1.0f));
  const sm::vec2 p(goal.x, goal.y);
  const bool finite = std::isfinite(goal.x) && std::isfinite(goal.y) && std::isfinite(goal.z);
  // A point in the camera's own plane projects as if a hair in front (Camera::worldToScreen).
  const bool behind = goal.z < 0.0f;
  if (finite && goal.z > 0.0f && std::abs(p.x - centre.x) <= half.x &&
      std::abs(p.y - centre.y) <= half.y)
    return out;
  out.offScreen = true;
  sm::vec2 d = finite ? p - centre : sm::vec2(0.0f);
  // Behind the camera the projection passes through the eye and comes out mirrored.
  if (behind) d = -d;
  const float length = glm::length(d);
  // A goal with no usable direction, at the centre or not finite, gets (0, 1), which is straight
  // down.
  out.direction = length > 1e-3f ? d / length : sm::vec2(0.0f, 1.0f);
  const float ax = std::abs(out.direction.x), ay = std::abs(out.direction.y);
  // Distance along the direction to the side edges and to the top or bottom edge; the nearer one
  // is hit first. A component near zero counts as never reaching its edge, which avoids dividing
  // by zero.
  const float reach = std::min(ax > 1e-6f ? half.x / ax : 1e30f, ay > 1e-6f ? half.y / ay : 1e30f);
  out.position = centre + out.direction * reach;
  return out;
}

// Narrows the view in x only, each panel pushing in the side its centre lies on. In a view from 0
// to 800 with a gap of 8, a panel from 700 to 790 moves the right edge to 692. Neither edge passes
// the middle, so the width cannot go negative.
sm::UiRect clearOfPanels(sm::UiRect view, const std::vector<sm::UiRect>& panels, float gap) {
  const float middle = view.center().x;
  for (const sm::UiRect& p : panels) {
    if (p.center().x >= middle)
      view.max.x = std::max(middle, std::min(view.max.x, p.min.x - gap));
    else
      view.min.x = std::min(middle, std::max(view.min.x, p.max.x + gap));
  }
  return view;
}

std::string arrowGlyph(sm::vec2 direction) {
  static const std::array<const char*, 8> kArrows = {"\u2192", "\u2198", "\u2193", "\u2199",
                                                     "\u2190", "\u2196", "\u2191", "\u2197"};
  const float turns = std::atan2(direction.y, direction.x) / (2.0f * static_cast<float>(M_PI));
  // Straight up is (0, -1): -0.25 turns, octant -2, wrapped to 6, the up arrow. The second modulo
  // is needed because % keeps the minus sign.
  const int octant = static_cast<int>(std::lround(turns * 8.0f));
  return kArrows[static_cast<size_t>(((octant % 8) + 8) % 8)];
}

// From LevelCounter 2 on, the goal is whatever the arrow looks at; below that it is atmGoal. An
// inactive goal counts as none, which hides the badge.
sm::GameObject* GoalIndicator::goal() const {
  sm::GameObject* g = nullptr;
  if (StaticVariables::LevelCounter >= 2) {
    if (ArrowScript* a = arrow.get()) g = a->Lookatobject.get();
  } else {
    g = atmGoal.get();
  }
  return g && g->activeInHierarchy() ? g : nullptr;
}

void GoalIndicator::hide() {
  if (sm::GameObject* b = badge.get(); b && b->activeSelf()) b->setActive(false);
}

void GoalIndicator::LateUpdate() {
  sm::GameObject* b = badge.get();
  sm::GameObject* g = goal();
  sm::Camera* cam = camera.get();
  sm::GameObject* stick = joystick.get();
  const sm::Canvas* canvas = sm::canvasOf(gameObject());
  if (!b || !g || !cam || !cam->isActiveAndEnabled() || !canvas || !stick ||
      !stick->activeInHierarchy()) {
    hide();
    return;
  }
  const sm::vec3 seen = cam->worldToScreen(g->position() + sm::vec3(0.0f, goalHeight, 0.0f));
  // The badge is laid out in canvas pixels; the edges are the window's, seen from the canvas.
  const sm::vec2 at = sm::windowToCanvas(world(), *canvas, sm::vec2(seen));
  sm::UiRect view{sm::windowToCanvas(world(), *canvas, sm::vec2(0.0f)),
                  sm::windowToCanvas(world(), *canvas, world().screenSize())};
  // Whether the goal is in view is judged on the whole window; where the badge runs, on the
  // part the side panels and the clock leave free.
  const bool inView = !edgePointer(sm::vec3(at, seen.z), view, 0.4f * margin).offScreen;
  std::vector<sm::UiRect> panels;
  for (const sm::ObjectRef& ref : avoid) {
    sm::GameObject* p = ref.get();
    if (!p || !p->activeInHierarchy()) continue;
    if (p->get<sm::RectTransform>()) panels.push_back(sm::screenRect(*p));
    for (size_t i = 0; i < p->childCount(); ++i)
      if (sm::GameObject* c = p->child(i); c->activeInHierarchy() && c->get<sm::RectTransform>())
        panels.push_back(sm::screenRect(*c));
  }
  // The badge runs inside the safe area: under a notch or a round corner it would be cut.
  const sm::vec4 inset = world().safeInsets();  // left, top, right, bottom
  const sm::UiRect safe{
      sm::windowToCanvas(world(), *canvas, sm::vec2(inset.x, inset.y)),
      sm::windowToCanvas(world(), *canvas, world().screenSize() - sm::vec2(inset.z, inset.w))};
  sm::UiRect lane = clearOfPanels(safe, panels, 8.0f);
  lane.min.y = std::min(lane.max.y, lane.min.y + topInset);
  // The mirrored projection of a goal behind is flipped in canvas space as in window space.
  EdgePointer e = edgePointer(sm::vec3(at, seen.z), lane, margin);
  if (inView) e.offScreen = false;
  if (!e.offScreen) {
    hide();
    return;
  }
  if (!b->activeSelf()) b->setActive(true);
  if (auto* rt = b->get<sm::RectTransform>()) {
    rt->anchor = sm::vec2(0.0f);
    rt->pivot = sm::vec2(0.5f);
    rt->position = e.position;
  }
  if (sm::Text* t = glyph.get()) t->text = arrowGlyph(e.direction);
  if (sm::GameObject* tp = tip.get())
    if (auto* rt = tp->get<sm::RectTransform>()) {
      rt->anchor = sm::vec2(0.5f);
      rt->position = e.direction * tipDistance;
    }
}
