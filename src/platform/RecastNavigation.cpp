// The walkable surface as a navigation mesh: the static solid boxes of the scene are
// voxelised, the tops of the floors tagged "Walkable" are the ground, and everything else
// (shelves, counters, walls) is an obstacle the agents keep their radius away from.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/NavGeometry.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace sm {

namespace {

constexpr float kCellSize = NavAgent::kCellSize;
constexpr float kCellHeight = NavAgent::kCellHeight;
constexpr float kAgentHeight = NavAgent::kHeight;
constexpr float kAgentRadius = NavAgent::kRadius;
constexpr float kAgentClimb = NavAgent::kClimb;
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

// Meshes built lately, with what they were built from: a level started again, or the next
// level in the same store, has the same static boxes, and reuses the mesh rather than
// voxelising the store again. Any box moved, added, hidden or resized gives other input and
// a fresh build.
struct BuiltMesh {
  NavGeometry input;
  std::vector<unsigned char> data;  // the navigation data as Detour made it
};
constexpr size_t kKeptMeshes = 2;  // the store and the till

bool sameInput(const NavGeometry& a, const NavGeometry& b) {
  return a.verts == b.verts && a.tris == b.tris && a.ground == b.ground &&
         a.obstacles == b.obstacles && a.grounds == b.grounds;
}

std::mutex builtMutex;
std::deque<BuiltMesh>& builtMeshes() {
  static std::deque<BuiltMesh> kept;
  return kept;
}

class RecastSurface : public NavSurface {
 public:
  bool build(World& world, std::string* error) {
    NavGeometry& g = geometry_;
    if (!collectNavGeometry(world, &g, error)) return false;
    {
      std::lock_guard lock(builtMutex);
      for (const BuiltMesh& b : builtMeshes())
        if (sameInput(b.input, g)) return open(b.data, error);
    }
    // Recast's area ids for the faces: ground is walkable, the rest is nothing to stand on.
    std::vector<unsigned char> areas(g.ground.size());
    for (size_t i = 0; i < areas.size(); ++i)
      areas[i] = g.ground[i] ? RC_WALKABLE_AREA : RC_NULL_AREA;
    const int nv = static_cast<int>(g.verts.size() / 3);
    const int nt = static_cast<int>(areas.size());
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
    // The span was bounded by collectNavGeometry, before Recast counts it in ints.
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
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), nv, g.tris.data(), areas.data(), nt, *solid,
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
    BuiltMesh built{g, std::vector<unsigned char>(data, data + size)};
    dtFree(data);
    if (!open(built.data, error)) return false;
    std::lock_guard lock(builtMutex);
    builtMeshes().push_front(std::move(built));
    if (builtMeshes().size() > kKeptMeshes) builtMeshes().pop_back();
    return true;
  }

  // A mesh and its query on a copy of built navigation data.
  bool open(const std::vector<unsigned char>& built, std::string* error) {
    auto* data = static_cast<unsigned char*>(dtAlloc(int(built.size()), DT_ALLOC_PERM));
    if (!data) {
      *error = "navigation mesh: allocation failed";
      return false;
    }
    std::memcpy(data, built.data(), built.size());
    mesh_.reset(dtAllocNavMesh());
    if (!mesh_ || dtStatusFailed(mesh_->init(data, int(built.size()), DT_TILE_FREE_DATA))) {
      dtFree(data);
      *error = "navigation mesh: the navigation mesh failed";
      return false;
    }
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), 2048))) {
      *error = "navigation mesh: the query failed";
      return false;
    }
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
  vec3 onGround(vec3 p) const { return onNavGround(geometry_, p); }

  NavGeometry geometry_;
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
