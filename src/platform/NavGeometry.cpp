#include "platform/NavGeometry.h"

#include <cmath>

#include "platform/Physics.h"
#include "platform/World.h"

namespace sm {

bool movesWithBody(const GameObject& object) {
  for (const GameObject* p = &object; p; p = p->parent())
    if (p->get<Rigidbody>() || p->get<CharacterController>()) return true;
  return false;
}

namespace {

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
  int base = static_cast<int>(g.verts.size() / 3);
  vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    vec3 local = box.center + vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                   (i & 4) ? half.z : -half.z);
    corners[i] = o.transformPoint(local);
    g.verts.insert(g.verts.end(), {corners[i].x, corners[i].y, corners[i].z});
  }
  vec3 mid = o.transformPoint(box.center);
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                  {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& f : faces) {
    vec3 a = corners[f[0]], b = corners[f[1]], c = corners[f[2]];
    vec3 n = glm::cross(b - a, c - a);
    vec3 faceMid = (corners[f[0]] + corners[f[2]]) * 0.5f;
    bool flip = glm::dot(n, faceMid - mid) < 0;
    // Every upward face is ground to the voxeliser; the obstacles' own volumes are taken
    // out again afterwards, which does not depend on the order their spans merge in.
    unsigned char up = glm::normalize(flip ? -n : n).y > 0.7f ? 1 : 0;
    int quad[4] = {f[0], f[1], f[2], f[3]};
    if (flip) std::swap(quad[1], quad[3]);
    g.tris.insert(g.tris.end(), {base + quad[0], base + quad[1], base + quad[2]});
    g.tris.insert(g.tris.end(), {base + quad[0], base + quad[2], base + quad[3]});
    g.ground.insert(g.ground.end(), {up, up});
  }
}

}  // namespace

bool collectNavGeometry(World& world, NavGeometry* out, std::string* error) {
  NavGeometry& g = *out;
  bool anyGround = false;
  for (BoxCollider* box : world.all<BoxCollider>()) {
    const GameObject& o = box->gameObject();
    if (!box->enabled() || box->isTrigger || !o.activeInHierarchy() || movesWithBody(o)) continue;
    bool ground = o.tag() == "Walkable";
    anyGround = anyGround || ground;
    addBox(g, *box);
    if (ground)
      g.grounds.push_back(worldBounds(*box));
    else
      g.obstacles.push_back(worldBounds(*box));
  }
  if (!anyGround) {
    *error = "no shown floor tagged \"Walkable\" to build a navigation mesh on";
    return false;
  }
  return true;
}

vec3 onNavGround(const NavGeometry& g, vec3 p) {
  for (const auto& [lo, hi] : g.grounds)
    if (p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z &&
        std::abs(p.y - hi.y) <= 2.5f * NavAgent::kCellHeight)
      return vec3(p.x, hi.y, p.z);
  return p;
}

}  // namespace sm
