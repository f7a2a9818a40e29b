/*
 * Projects an object's box into a rectangle in canvas pixels and looks for a sizeable image
 * overlapping it. panelOver takes that rectangle from viewedBounds and returns the object's own
 * path when there is none, so a non-empty result means covered or out of view. Neither function
 * keeps state between calls.
 */
#include "app/ScreenCover.h"

#include <algorithm>
#include <cstdio>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace sm {
namespace {

std::string rectText(const UiRect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f,%.0f)-(%.0f,%.0f)", r.min.x, r.min.y, r.max.x, r.max.y);
  return buf;
}

// Strict comparisons: rectangles that merely share an edge, one ending at x = 200 and the other
// starting there, do not overlap.
bool overlaps(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

bool viewedBounds(const World& world, const GameObject& object, UiRect* out) {
  std::vector<Camera*> cameras = drawingCameras(world);
  if (cameras.empty()) return false;
  const Camera& camera = *cameras.back();
  vec3 centre(0.0f), half(0.15f);
  bool local = false;
  if (const auto* box = object.get<BoxCollider>()) {
    centre = box->center;
    half = box->size * 0.5f;
    local = true;
  }
  vec2 lo(1e30f), hi(-1e30f);
  // Each bit of `corner` picks the sign on one axis: 5 (binary 101) gives +x, -y, +z.
  for (int corner = 0; corner < 8; ++corner) {
    vec3 d((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
           (corner & 4) ? half.z : -half.z);
    vec3 p = local ? object.transformPoint(centre + d) : object.position() + d;
    vec3 s = camera.worldToScreen(p);
    // One corner level with or behind the camera rejects the whole object, leaving `out`
    // unwritten.
    if (s.z <= 0.0f) return false;
    lo = glm::min(lo, vec2(s));
    hi = glm::max(hi, vec2(s));
  }
  // The canvases are laid out in their own pixels; the window may be another size.
  std::vector<Canvas*> canvases = world.all<Canvas>();
  if (!canvases.empty()) {
    lo = windowToCanvas(world, *canvases.front(), lo);
    hi = windowToCanvas(world, *canvases.front(), hi);
  }
  *out = UiRect{lo, hi};
  return true;
}

std::string panelOver(const World& world, const GameObject& object, std::string* why) {
  UiRect item;
  if (!viewedBounds(world, object, &item)) {
    if (why) *why = "\"" + object.path() + "\" is not in view";
    return object.path();
  }
  std::string found;
  for (Image* image : world.all<Image>()) {
    const GameObject& o = image->gameObject();
    // Once a panel is found the rest are skipped, so the first match in the world's order wins.
    if (!found.empty() || !image->isActiveAndEnabled() || image->color.w < 0.3f) continue;
    const Canvas* canvas = canvasOf(o);
    if (!canvas) continue;
    UiRect r = screenRect(o);
    const vec2 size = r.size();
    if (size.x < 150.0f || size.y < 100.0f) continue;
    // Both sides must reach 90%: on a 1000x600 canvas, 950x560 is skipped but 950x300 still
    // counts.
    if (size.x >= 0.9f * canvas->referenceSize.x && size.y >= 0.9f * canvas->referenceSize.y)
      continue;
    if (overlaps(r, item)) {
      found = o.path();
      if (why)
        *why = "\"" + found + "\" " + rectText(r) + " covers \"" + object.path() + "\" " +
               rectText(item);
    }
  }
  if (found.empty() && why) *why = "\"" + object.path() + "\" at " + rectText(item) + " is clear";
  return found;
}

}  // namespace sm
