/*
 * Finds the top-most open panel and decides whether input may reach a UI object, working from the
 * world's present state on each call. Both top-panel queries run the same scan with a different
 * filter. The scan and the input check share one drawing-order test, which compares hierarchy
 * order within a canvas and canvas rank between canvases.
 */
#include "platform/Panel.h"

#include <algorithm>
#include <vector>

#include "platform/Tweens.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sm {

SM_REGISTER(Panel) {
  SM_FIELDS(c, holdsPlay, closeButton);
}

std::string Panel::CheckContent() {
  if (!gameObject().get<RectTransform>() || !canvasOf(gameObject()))
    return "a panel is a UI object under a canvas";
  if (!closeButton) return {};
  const GameObject& close = *closeButton.get();
  if (!close.get<Button>()) return "field \"closeButton\": \"" + close.path() + "\" is no button";
  if (&close != &gameObject() && !close.isDescendantOf(gameObject()))
    return "field \"closeButton\": \"" + close.path() + "\" is not on the panel";
  return {};
}

bool isUp(const Panel& panel) {
  return panel.isActiveAndEnabled() && isPanelOpen(&panel.gameObject());
}

namespace {

// Where a canvas comes in the order the pointer tries them: 0 takes it first.
size_t canvasRank(const World& world, const Canvas* canvas) {
  std::vector<const Canvas*> canvases;
  for (const Canvas* c : world.all<Canvas>())
    if (c->isActiveAndEnabled()) canvases.push_back(c);
  // Stable, so canvases with equal sortOrder keep the world's order: 0, 5, 5 rank as 2, 0, 1.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder > b->sortOrder; });
  // A canvas that is not active is not in the list and gets its size, ranking after every active
  // one.
  auto it = std::find(canvases.begin(), canvases.end(), canvas);
  return size_t(it - canvases.begin());
}

// `a` is `b`, inside it or drawn over it. Within a canvas later objects are drawn over earlier
// ones, and what is inside an object comes after it.
bool drawnOver(const World& world, const GameObject& a, const GameObject& b) {
  const Canvas* ca = canvasOf(a);
  const Canvas* cb = canvasOf(b);
  // With no canvas the answer is false, so inputReaches refuses a 3D object while a panel holds
  // the play.
  if (!ca || !cb) return false;
  // Equality counts, so a holding panel still takes its own input.
  if (ca == cb) return world.hierarchyOrder(a) >= world.hierarchyOrder(b);
  return canvasRank(world, ca) < canvasRank(world, cb);
}

template <class Accept>
Panel* topmost(const World& world, Accept accept) {
  Panel* top = nullptr;
  for (Panel* p : world.all<Panel>())
    if (accept(*p) && isUp(*p) && (!top || drawnOver(world, p->gameObject(), top->gameObject())))
      top = p;
  return top;
}

}  // namespace

Panel* topPanel(const World& world) {
  return topmost(world, [](const Panel&) { return true; });
}

Panel* topHoldingPanel(const World& world) {
  return topmost(world, [](const Panel& p) { return p.holdsPlay; });
}

bool inputReaches(const World& world, const GameObject& element) {
  const Panel* holder = topHoldingPanel(world);
  return !holder || drawnOver(world, element, holder->gameObject());
}

}  // namespace sm
