// The walkable surface as a navigation mesh: the static solid boxes of the scene are
// voxelised, the tops of the floors tagged "Walkable" are the ground, and everything else
// (shelves, counters, walls) is an obstacle the agents keep their radius away from.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <memory>

#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace sm {

namespace {

constexpr float kCellSize = 0.15f;
constexpr float kCellHeight = 0.1f;
constexpr size_t kMostNavCells = size_t(16) << 20;  // 600 m square at this cell size
constexpr float kAgentHeight = 1.8f;
constexpr float kAgentRadius = 0.3f;
constexpr float kAgentClimb = 0.3f;
constexpr int kMaxPathPolys = 256;
constexpr unsigned short kWalkFlag = 1;

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool isStatic(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->get<Rigidbody>() || p->get<CharacterController>()) return false;
  return true;
}

struct Geometry {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  std::vector<std::pair<vec3, vec3>> obstacles;  // world bounds of the boxes that are not floor
};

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
void addBox(Geometry& g, const BoxCollider& box) {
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
    unsigned char area = glm::normalize(flip ? -n : n).y > 0.7f ? RC_WALKABLE_AREA : RC_NULL_AREA;
    int quad[4] = {f[0], f[1], f[2], f[3]};
    if (flip) std::swap(quad[1], quad[3]);
    g.tris.insert(g.tris.end(), {base + quad[0], base + quad[1], base + quad[2]});
    g.tris.insert(g.tris.end(), {base + quad[0], base + quad[2], base + quad[3]});
    g.areas.insert(g.areas.end(), {area, area});
  }
}

class RecastSurface : public NavSurface {
 public:
  bool build(World& world, std::string* error) {
    Geometry g;
    bool anyGround = false;
    for (BoxCollider* box : world.all<BoxCollider>()) {
      const GameObject& o = box->gameObject();
      if (!box->enabled() || box->isTrigger || !o.activeInHierarchy() || !isStatic(o)) continue;
      bool ground = o.tag() == "Walkable";
      anyGround = anyGround || ground;
      addBox(g, *box);
      if (ground)
        grounds_.push_back(worldBounds(*box));
      else
        g.obstacles.push_back(worldBounds(*box));
    }
    if (!anyGround) {
      *error = "no shown floor tagged \"Walkable\" to build a navigation mesh on";
      return false;
    }
    const int nv = static_cast<int>(g.verts.size() / 3);
    const int nt = static_cast<int>(g.areas.size());
    rcConfig cfg{};
    cfg.cs = kCellSize;
    cfg.ch = kCellHeight;
    cfg.walkableSlopeAngle = 45.0f;
    cfg.walkableHeight = static_cast<int>(std::ceil(kAgentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(kAgentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(kAgentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(g.verts.data(), nv, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += kAgentHeight;
    // Counted in doubles before Recast does it in ints: a far collider would make a grid of
    // more cells than memory holds, or overflow the count.
    const double across = (double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs;
    const double deep = (double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
    if (!std::isfinite(across * deep) || across * deep > double(kMostNavCells)) {
      *error = "navigation mesh: the static colliders span " + std::to_string(across * cfg.cs) +
               " by " + std::to_string(deep * cfg.cs) + " m, more than a grid of " +
               std::to_string(kMostNavCells) + " cells holds";
      return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    Heightfield solid(rcAllocHeightfield());
    Compact chf(rcAllocCompactHeightfield());
    Contours cset(rcAllocContourSet());
    PolyMesh pmesh(rcAllocPolyMesh());
    Detail dmesh(rcAllocPolyMeshDetail());
    auto fail = [&](const char* step) {
      *error = std::string("navigation mesh: ") + step + " failed";
      return false;
    };
    if (!solid || !chf || !cset || !pmesh || !dmesh) return fail("allocation");
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch))
      return fail("the heightfield");
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), nv, g.tris.data(), g.areas.data(), nt, *solid,
                              cfg.walkableClimb))
      return fail("rasterising");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
      return fail("the compact heightfield");
    // Nothing stands on or under a shelf, a counter or a wall: clear their volumes (up to a
    // head's height above, so their tops are no floor either) before the margin is eroded.
    for (auto [lo, hi] : g.obstacles) {
      lo.y -= cfg.ch;
      hi.y += kAgentHeight;
      rcMarkBoxArea(&ctx, &lo.x, &hi.x, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
      return fail("regions");
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
      return fail("contours");
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("the polygon mesh");
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *dmesh))
      return fail("the detail mesh");
    if (pmesh->npolys == 0) return fail("finding any walkable ground");
    for (int i = 0; i < pmesh->npolys; ++i)
      pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = kAgentHeight;
    params.walkableRadius = kAgentRadius;
    params.walkableClimb = kAgentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("the navigation data");
    mesh_.reset(dtAllocNavMesh());
    if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
      dtFree(data);
      return fail("the navigation mesh");
    }
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), 2048))) return fail("the query");
    filter_.setIncludeFlags(kWalkFlag);
    return true;
  }

  bool nearestPoint(vec3 point, float maxDistance, vec3* out) const override {
    float ext[3] = {maxDistance, std::max(maxDistance, 2.0f), maxDistance};
    dtPolyRef ref = 0;
    float found[3];
    if (dtStatusFailed(query_->findNearestPoly(&point.x, ext, &filter_, &ref, found)) || !ref)
      return false;
    vec3 p = onGround(vec3(found[0], found[1], found[2]));
    vec3 d = p - point;
    if (d.x * d.x + d.z * d.z > maxDistance * maxDistance) return false;
    *out = p;
    return true;
  }

  bool findPath(vec3 from, vec3 to, std::vector<vec3>* corners) const override {
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(query_->findNearestPoly(&from.x, ext, &filter_, &startRef, start)) ||
        !startRef)
      return false;
    if (dtStatusFailed(query_->findNearestPoly(&to.x, ext, &filter_, &endRef, end)) || !endRef)
      return false;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(query_->findPath(startRef, endRef, start, end, &filter_, polys, &count,
                                        kMaxPathPolys)) ||
        count == 0)
      return false;
    // A partial path (the goal is cut off) is no path: the agent should not walk into a wall.
    if (polys[count - 1] != endRef) return false;
    float straight[kMaxPathPolys * 3];
    dtPolyRef refs[kMaxPathPolys];
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(start, end, polys, count, straight, nullptr, refs,
                                                &n, kMaxPathPolys)))
      return false;
    corners->clear();
    for (int i = 0; i < n; ++i) {
      float* p = &straight[i * 3];
      float h;
      if (refs[i] && dtStatusSucceed(query_->getPolyHeight(refs[i], p, &h))) p[1] = h;
      corners->push_back(onGround(vec3(p[0], p[1], p[2])));
    }
    return !corners->empty();
  }

 private:
  // The mesh floats up to a voxel above the ground it was built from; points handed out
  // are put back on the floor they lie over, so agents walk on it, not above it.
  vec3 onGround(vec3 p) const {
    for (const auto& [lo, hi] : grounds_)
      if (p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z &&
          std::abs(p.y - hi.y) <= 2.5f * kCellHeight)
        return vec3(p.x, hi.y, p.z);
    return p;
  }

  std::vector<std::pair<vec3, vec3>> grounds_;
  struct MeshFree {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct QueryFree {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };
  std::unique_ptr<dtNavMesh, MeshFree> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
  dtQueryFilter filter_;
};

}  // namespace

std::unique_ptr<NavSurface> makeRecastSurface(World& world, std::string* error) {
  auto surface = std::make_unique<RecastSurface>();
  if (!surface->build(world, error)) return nullptr;
  return surface;
}

}  // namespace sm
