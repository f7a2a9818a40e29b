// The walkable surface as a navigation mesh in the browser build: the same geometry and
// settings as the desktop's Recast, built and queried by the Recast module the page loads
// (web/navigation.js), as no C++ sources of Recast are at hand for the WebAssembly build.
#include <emscripten.h>

#include <memory>

#include "platform/NavGeometry.h"
#include "platform/Navigation.h"

namespace sm {

namespace {

// Caps the corners of one path: it sizes the stack buffer in `findPath` and is passed to the
// module as the limit, so the two must stay equal.
constexpr int kMaxCorners = 256;

// clang-format off
EM_JS(int, navBuild, (const float* verts, int nv, const int* tris, int nt,
                      const unsigned char* areas, const float* boxes, int nboxes, float cs,
                      float ch, float agentHeight, float agentRadius, float agentClimb), {
  const c = {
    cs: cs, ch: ch, agentHeight: agentHeight, agentRadius: agentRadius, agentClimb: agentClimb,
    walkableHeight: Math.ceil(agentHeight / ch), walkableClimb: Math.floor(agentClimb / ch),
    walkableRadius: Math.ceil(agentRadius / cs), maxEdgeLen: Math.floor(12 / cs),
    maxSimplificationError: 1.3, minRegionArea: 64, mergeRegionArea: 400, maxVertsPerPoly: 6,
    detailSampleDist: cs * 6, detailSampleMaxError: ch
  };
  return Module.smNav.build(c, verts, nv, tris, nt, areas, boxes, nboxes);
});
EM_JS(void, navDrop, (int id), { Module.smNav.drop(id); });
// `out` reaches the script as an address in the module's memory, so the caller must provide room
// for three floats; a zero result means nothing was found.
EM_JS(int, navNearest, (int id, float x, float y, float z, float ex, float ey, float ez,
                        float* out), {
  return Module.smNav.nearestPoint(id, x, y, z, ex, ey, ez, out);
});
EM_JS(int, navPath, (int id, float fx, float fy, float fz, float tx, float ty, float tz,
                     float* out, int maxCorners), {
  return Module.smNav.path(id, fx, fy, fz, tx, ty, tz, out, maxCorners);
});
// clang-format on

const char* stepName(int step) {
  // Indexed by the negated result of `navBuild`, so the order must match the module's failure
  // codes: -3 gives "rasterising". Entry 0 only keeps the numbering aligned.
  static const char* const names[] = {"",
                                      "loading the Recast module",
                                      "the heightfield",
                                      "rasterising",
                                      "the compact heightfield",
                                      "eroding",
                                      "the distance field",
                                      "regions",
                                      "contours",
                                      "the polygon mesh",
                                      "the detail mesh",
                                      "finding any walkable ground",
                                      "the navigation data",
                                      "the navigation mesh",
                                      "the query"};
  return step > 0 && step < int(std::size(names)) ? names[step] : "an unknown step";
}

class BrowserSurface : public NavSurface {
 public:
  // Only a positive id names a built mesh; after a failed build `id_` holds zero or a negative
  // step code and there is nothing to drop.
  ~BrowserSurface() override {
    if (id_ > 0) navDrop(id_);
  }

  bool build(World& world, std::string* error) {
    if (!collectNavGeometry(world, &geometry_, error)) return false;
    const NavGeometry& g = geometry_;
    // Recast's area ids: 63 walkable, 0 nothing to stand on.
    std::vector<unsigned char> areas(g.ground.size());
    // One area per triangle, which is why `areas.size()` also serves as the triangle count passed
    // to `navBuild`.
    for (size_t i = 0; i < areas.size(); ++i) areas[i] = g.ground[i] ? 63 : 0;
    std::vector<float> boxes;
    for (const auto& [lo, hi] : g.obstacles)
      boxes.insert(boxes.end(), {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z});
    // Counts are in items, not floats: 12 floats in `verts` are 4 vertices, and each obstacle
    // takes six floats in `boxes`, low corner first.
    id_ = navBuild(g.verts.data(), int(g.verts.size() / 3), g.tris.data(), int(areas.size()),
                   areas.data(), boxes.data(), int(g.obstacles.size()), NavAgent::kCellSize,
                   NavAgent::kCellHeight, NavAgent::kHeight, NavAgent::kRadius, NavAgent::kClimb);
    if (id_ > 0) return true;
    *error = std::string("navigation mesh: ") + stepName(-id_) + " failed";
    return false;
  }

  // The search reaches at least 2 vertically even for a small `maxDistance`, so a point somewhat
  // above or below the ground still finds it. `out` is written only on success.
  bool nearestPoint(vec3 point, float maxDistance, vec3* out) const override {
    float found[3];
    if (!navNearest(id_, point.x, point.y, point.z, maxDistance, std::max(maxDistance, 2.0f),
                    maxDistance, found))
      return false;
    vec3 p = onNavGround(geometry_, vec3(found[0], found[1], found[2]));
    vec3 d = p - point;
    // Measured after the move onto the ground and without height. The search extents alone would
    // admit corners: with `maxDistance` 1, an offset of (0.9, 0.9) gives 1.62 > 1 and is refused.
    if (d.x * d.x + d.z * d.z > maxDistance * maxDistance) return false;
    *out = p;
    return true;
  }

  // `corners` is replaced only when a path is found; on failure the caller's old contents remain.
  // Each corner goes through `onNavGround`, as in `nearestPoint`.
  bool findPath(vec3 from, vec3 to, std::vector<vec3>* corners) const override {
    float straight[kMaxCorners * 3];
    const int n = navPath(id_, from.x, from.y, from.z, to.x, to.y, to.z, straight, kMaxCorners);
    if (n <= 0) return false;
    corners->clear();
    for (int i = 0; i < n; ++i)
      corners->push_back(
          onNavGround(geometry_, vec3(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2])));
    return true;
  }

 private:
  // Kept after the build because both queries pass their results through `onNavGround` with it.
  NavGeometry geometry_;
  int id_ = 0;
};

}  // namespace

std::unique_ptr<NavSurface> makeRecastSurface(World& world, std::string* error) {
  auto surface = std::make_unique<BrowserSurface>();
  if (!surface->build(world, error)) return nullptr;
  return surface;
}

}  // namespace sm
