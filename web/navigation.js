// The navigation mesh in the browser build: the Recast module (@recast-navigation/wasm)
// builds and queries it, called from src/platform/backend/BrowserNavigation.cpp with the
// same steps and settings as the desktop's Recast. Prepended to the game's script.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (Module.smRecast) return;
  addRunDependency("recast");
  const where = Module.smRecastScript || "./recast-navigation.wasm.js";
  // Outside a browser (Node, for benchmarks) the module is handed its code from the file,
  // as it has no fetch there.
  const options = {};
  if (typeof process === "object" && process.versions && process.versions.node) {
    const path = require("path");
    options.wasmBinary = require("fs").readFileSync(
      path.join(__dirname, where.replace(/\.js$/, ".wasm")));
  }
  import(where)
    .then((m) => m.default(options))
    .then((R) => {
      Module.smRecast = R;
      removeRunDependency("recast");
    })
    .catch((e) => {
      err("cannot load the navigation module " + where + ": " + e);
      removeRunDependency("recast");
    });
});

Module.smNav = {
  meshes: new Map(),
  next: 1,

  failed(status) {
    return ((status >>> 0) & 0x80000000) !== 0;
  },

  floats(R, ptr, n) {
    const a = new R.FloatArray();
    a.copy(Array.from(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + n)), n);
    return a;
  },

  // Builds a mesh; its id (above 0), or minus the number of the step that failed.
  build(c, verts, nv, tris, nt, areas, boxes, nboxes) {
    try {
      return this.buildOrThrow(c, verts, nv, tris, nt, areas, boxes, nboxes);
    } catch (e) {
      err("navigation mesh: " + e);
      return -1;
    }
  },

  buildOrThrow(c, verts, nv, tris, nt, areas, boxes, nboxes) {
    const R = Module.smRecast;
    if (!R) return -1;
    const rc = new R.Recast();
    // The build's log and timers are not wanted: a context whose calls do nothing.
    const impl = new R.RecastBuildContextJsImpl();
    for (const f of ["resetLog", "log", "resetTimers", "startTimer", "stopTimer"]) impl[f] = () => {};
    impl.getAccumulatedTime = () => 0;
    const ctx = new R.RecastBuildContext(impl);
    const vArr = this.floats(R, verts, nv * 3);
    const tArr = new R.IntArray();
    tArr.copy(Array.from(HEAP32.subarray(tris >> 2, (tris >> 2) + nt * 3)), nt * 3);
    const aArr = new R.UnsignedCharArray();
    aArr.copy(Array.from(HEAPU8.subarray(areas, areas + nt)), nt);
    const bounds = rc.calcBounds(vArr, nv);
    const bmin = [0, 1, 2].map((i) => bounds.get_bmin(i));
    const bmax = [0, 1, 2].map((i) => bounds.get_bmax(i));
    bmax[1] += c.agentHeight;
    const grid = rc.calcGridSize(bmin, bmax, c.cs);
    const solid = rc.allocHeightfield();
    const chf = rc.allocCompactHeightfield();
    const cset = rc.allocContourSet();
    const pmesh = rc.allocPolyMesh();
    const dmesh = rc.allocPolyMeshDetail();
    const free = () => {
      rc.freeHeightfield(solid);
      rc.freeCompactHeightfield(chf);
      rc.freeContourSet(cset);
      rc.freePolyMesh(pmesh);
      rc.freePolyMeshDetail(dmesh);
      vArr.free();
      tArr.free();
      aArr.free();
    };
    const fail = (step) => {
      free();
      return -step;
    };
    const width = grid.get_width(), height = grid.get_height();
    if (!rc.createHeightfield(ctx, solid, width, height, bmin, bmax, c.cs, c.ch)) return fail(2);
    if (!rc.rasterizeTriangles(ctx, vArr, nv, tArr, aArr, nt, solid, c.walkableClimb)) return fail(3);
    rc.filterLowHangingWalkableObstacles(ctx, c.walkableClimb, solid);
    rc.filterLedgeSpans(ctx, c.walkableHeight, c.walkableClimb, solid);
    rc.filterWalkableLowHeightSpans(ctx, c.walkableHeight, solid);
    if (!rc.buildCompactHeightfield(ctx, c.walkableHeight, c.walkableClimb, solid, chf)) return fail(4);
    const b = boxes >> 2;
    for (let i = 0; i < nboxes; ++i) {
      const lo = Array.from(HEAPF32.subarray(b + i * 6, b + i * 6 + 3));
      const hi = Array.from(HEAPF32.subarray(b + i * 6 + 3, b + i * 6 + 6));
      lo[1] -= c.ch;
      hi[1] += c.agentHeight;
      rc.markBoxArea(ctx, lo, hi, 0, chf);
    }
    if (!rc.erodeWalkableArea(ctx, c.walkableRadius, chf)) return fail(5);
    if (!rc.buildDistanceField(ctx, chf)) return fail(6);
    if (!rc.buildRegions(ctx, chf, 0, c.minRegionArea, c.mergeRegionArea)) return fail(7);
    // 1: RC_CONTOUR_TESS_WALL_EDGES, as the desktop's default.
    if (!rc.buildContours(ctx, chf, c.maxSimplificationError, c.maxEdgeLen, cset, 1)) return fail(8);
    if (!rc.buildPolyMesh(ctx, cset, c.maxVertsPerPoly, pmesh)) return fail(9);
    if (!rc.buildPolyMeshDetail(ctx, pmesh, chf, c.detailSampleDist, c.detailSampleMaxError, dmesh))
      return fail(10);
    const npolys = pmesh.get_npolys();
    if (npolys === 0) return fail(11);
    for (let i = 0; i < npolys; ++i) pmesh.set_flags(i, pmesh.get_areas(i) === 63 ? 1 : 0);
    const params = new R.dtNavMeshCreateParams();
    const builder = new R.DetourNavMeshBuilder();
    builder.setPolyMeshCreateParams(params, pmesh);
    builder.setPolyMeshDetailCreateParams(params, dmesh);
    params.set_walkableHeight(c.agentHeight);
    params.set_walkableRadius(c.agentRadius);
    params.set_walkableClimb(c.agentClimb);
    params.set_cs(c.cs);
    params.set_ch(c.ch);
    params.set_buildBvTree(true);
    const made = builder.createNavMeshData(params);
    if (!made.get_success()) return fail(12);
    const mesh = new R.NavMesh();
    if (!mesh.initSolo(made.get_navMeshData())) return fail(13);
    const query = new R.NavMeshQuery();
    if (this.failed(query.init(mesh, 2048))) return fail(14);
    const filter = new R.dtQueryFilter();
    filter.setIncludeFlags(1);
    free();
    const id = this.next++;
    this.meshes.set(id, { mesh, query, filter });
    return id;
  },

  drop(id) {
    const m = this.meshes.get(id);
    if (!m) return;
    m.query.destroy();
    m.mesh.destroy();
    this.meshes.delete(id);
  },

  nearest(id, point, ext) {
    const R = Module.smRecast;
    const m = this.meshes.get(id);
    const ref = new R.UnsignedIntRef(), at = new R.Vec3(), over = new R.BoolRef();
    const status = m.query.findNearestPoly(point, ext, m.filter, ref, at, over);
    const found = !this.failed(status) && ref.get_value() !== 0;
    const out = { ref: ref.get_value(), at: [at.get_x(), at.get_y(), at.get_z()] };
    R.destroy(ref);
    R.destroy(at);
    R.destroy(over);
    return found ? out : null;
  },

  nearestPoint(id, x, y, z, ex, ey, ez, out) {
    const n = this.nearest(id, [x, y, z], [ex, ey, ez]);
    if (!n) return 0;
    HEAPF32.set(n.at, out >> 2);
    return 1;
  },

  // The corners of the path, written to `out`; how many, or -1 when there is no whole path.
  path(id, fx, fy, fz, tx, ty, tz, out, maxCorners) {
    const R = Module.smRecast;
    const m = this.meshes.get(id);
    const ext = [2, 4, 2];
    const start = this.nearest(id, [fx, fy, fz], ext);
    const end = this.nearest(id, [tx, ty, tz], ext);
    if (!start || !end) return -1;
    const polys = new R.UnsignedIntArray();
    let status = m.query.findPath(start.ref, end.ref, start.at, end.at, m.filter, polys, 256);
    const count = polys.get_size();
    // A partial path (the goal is cut off) is no path: the agent should not walk into a wall.
    if (this.failed(status) || count === 0 || polys.get(count - 1) !== end.ref) {
      polys.free();
      R.destroy(polys);
      return -1;
    }
    const straight = new R.FloatArray(), flags = new R.UnsignedCharArray();
    const refs = new R.UnsignedIntArray(), n = new R.IntRef();
    status = m.query.findStraightPath(start.at, end.at, polys, straight, flags, refs, n, maxCorners, 0);
    let corners = -1;
    if (!this.failed(status)) {
      corners = Math.min(n.get_value(), maxCorners);
      const height = new R.FloatRef();
      for (let i = 0; i < corners; ++i) {
        const p = [straight.get(i * 3), straight.get(i * 3 + 1), straight.get(i * 3 + 2)];
        const ref = refs.get(i);
        if (ref && !this.failed(m.query.getPolyHeight(ref, p, height))) p[1] = height.get_value();
        HEAPF32.set(p, (out >> 2) + i * 3);
      }
      R.destroy(height);
    }
    for (const a of [polys, straight, flags, refs]) {
      a.free();
      R.destroy(a);
    }
    R.destroy(n);
    return corners;
  },
};
