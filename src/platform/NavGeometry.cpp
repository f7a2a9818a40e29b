/*
 * Gathers the static box colliders of a world into one triangle list for a navigation mesh, and
 * checks that the area they cover is affordable. Each accepted box is added twice: as triangles
 * for the voxeliser and as world bounds, filed under floors or obstacles by its tag. The span is
 * checked last, over the bounds of all accepted boxes, so obstacles count towards it as well as
 * floors. A separate lookup uses the floor bounds to put points back on the ground.
 */
#include "platform/NavGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Physics.h"
#include "platform/World.h"

namespace sm {

bool movesWithBody(const GameObject& object) {
  for (const GameObject* p = &object; p; p = p->parent())
    if (p->get<Rigidbody>() || p->get<CharacterController>()) return true;
  return false;
}

namespace {

// The axis-aligned box around the collider in world space. All eight corners are transformed
// because under a rotation any of them can be the extreme one. The bits of i pick the signs: i = 5
// (binary 101) is +x, -y, +z.
std::pair<vec3, vec3> worldBounds(const BoxCollider& box) {
  vec3 half = box.size * 0.5f;
  vec3 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    vec3 local = box.center + vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                   (i & 4) ? half.z : -half.z);
    vec3 p = box.gameObject().transformPoint(local);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi};
}

// Twelve triangles of an oriented box, wound so that Recast sees each face's normal
// pointing out of the box.
void addBox(NavGeometry& g, const BoxCollider& box) {
  const GameObject& o = box.gameObject();
  vec3 half = box.size * 0.5f;
  // Corners already stored, at three floats each: the new triangles must index past the boxes
  // added before.
  int base = static_cast<int>(g.verts.size() / 3);
  vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    vec3 local = box.center + vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                   (i & 4) ? half.z : -half.z);
    corners[i] = o.transformPoint(local);
    g.verts.insert(g.verts.end(), {corners[i].x, corners[i].y, corners[i].z});
  }
  vec3 mid = o.transformPoint(box.center);
  // Corner numbers around each face, in the bit order used above: {2, 3, 7, 6} all have bit 1 set,
  // so that is the local +y face. The winding here need not point outwards, as each face is tested
  // and turned below.
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                  {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& f : faces) {
    vec3 a = corners[f[0]], b = corners[f[1]], c = corners[f[2]];
    vec3 n = glm::cross(b - a, c - a);
    vec3 faceMid = (corners[f[0]] + corners[f[2]]) * 0.5f;
    // A normal pointing towards the box's middle means the face is wound inwards. On an unrotated,
    // unmirrored box the top's 2, 3, 7 gives a downward normal, so the quad becomes 2, 6, 7, 3.
    // Testing each face also covers mirrored scales.
    bool flip = glm::dot(n, faceMid - mid) < 0;
    // Every upward face is ground to the voxeliser; the obstacles' own volumes are taken
    // out again afterwards, which does not depend on the order their spans merge in.
    unsigned char up = glm::normalize(flip ? -n : n).y > 0.7f ? 1 : 0;
    int quad[4] = {f[0], f[1], f[2], f[3]};
    if (flip) std::swap(quad[1], quad[3]);
    g.tris.insert(g.tris.end(), {base + quad[0], base + quad[1], base + quad[2]});
    g.tris.insert(g.tris.end(), {base + quad[0], base + quad[2], base + quad[3]});
    // One entry for each of the two triangles, which keeps `ground` in step with `tris`.
    g.ground.insert(g.ground.end(), {up, up});
  }
}

// Whether the boxes' ground span fits NavAgent::kMostColumns; counted in doubles, before a
// builder counts it in ints. Else the error names the box reaching farthest from the middle
// of them all: the far one, or the floor too big.
bool spanFits(const std::vector<std::pair<const GameObject*, std::pair<vec3, vec3>>>& boxes,
              std::string* error) {
  vec3 lo(1e30f), hi(-1e30f);
  std::vector<float> xs, zs;
  for (const auto& [o, b] : boxes) {
    lo = glm::min(lo, b.first);
    hi = glm::max(hi, b.second);
    xs.push_back(0.5f * (b.first.x + b.second.x));
    zs.push_back(0.5f * (b.first.z + b.second.z));
  }
  const double across = double(hi.x) - lo.x, deep = double(hi.z) - lo.z;
  const double cell = NavAgent::kCellSize;
  // The limit is on area, not on either side: 300 by 60 m is about 2000 by 400 cells, or 800,000
  // columns, and fits although it is longer than the square named in the error.
  const double columns = (across / cell) * (deep / cell);
  if (std::isfinite(columns) && columns <= NavAgent::kMostColumns) return true;
  // The middle is the median of the box centres, so one stray box hardly shifts it and stands out
  // as the farthest. This needs at least one box, which the caller ensures by failing first when
  // there is no floor.
  std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
  std::nth_element(zs.begin(), zs.begin() + zs.size() / 2, zs.end());
  const vec2 middle(xs[xs.size() / 2], zs[zs.size() / 2]);
  const GameObject* farthest = nullptr;
  double reach = -1;
  for (const auto& [o, b] : boxes) {
    // `middle` is a ground-plane point, so its y is compared with the boxes' z.
    const double r = std::max({double(middle.x) - b.first.x, double(b.second.x) - middle.x,
                               double(middle.y) - b.first.z, double(b.second.z) - middle.y});
    if (!(r <= reach)) {  // NaN reaches farthest
      reach = r;
      farthest = o;
    }
  }
  const double side = std::sqrt(NavAgent::kMostColumns) * cell;
  auto metres = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return std::string(text);
  };
  *error = "navigation mesh: the static colliders span " + metres(across) + " by " + metres(deep) +
           " m, more than the " + std::to_string(int(side)) + " m square a mesh is built over; \"" +
           farthest->path() + "\" reaches farthest";
  return false;
}

}  // namespace

// Appends to `out` without clearing it, so pass an empty one; after a failure it still holds what
// was gathered. `error` is written without a null check.
bool collectNavGeometry(World& world, NavGeometry* out, std::string* error) {
  NavGeometry& g = *out;
  bool anyGround = false;
  std::vector<std::pair<const GameObject*, std::pair<vec3, vec3>>> boxes;
  for (BoxCollider* box : world.all<BoxCollider>()) {
    const GameObject& o = box->gameObject();
    if (!box->enabled() || box->isTrigger || !o.activeInHierarchy() || movesWithBody(o)) continue;
    bool ground = o.tag() == "Walkable";
    anyGround = anyGround || ground;
    addBox(g, *box);
    boxes.push_back({&o, worldBounds(*box)});
    (ground ? g.grounds : g.obstacles).push_back(boxes.back().second);
  }
  if (!anyGround) {
    *error = "no shown floor tagged \"Walkable\" to build a navigation mesh on";
    return false;
  }
  return spanFits(boxes, error);
}

vec3 onNavGround(const NavGeometry& g, vec3 p) {
  // The first floor in collection order that matches wins. With 0.1 m voxels the tolerance is 0.25
  // m either way: over a floor at height 0, a point at 0.1 drops to 0 and one at 0.3 is returned
  // unchanged.
  for (const auto& [lo, hi] : g.grounds)
    if (p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z &&
        std::abs(p.y - hi.y) <= 2.5f * NavAgent::kCellHeight)
      return vec3(p.x, hi.y, p.z);
  return p;
}

}  // namespace sm
