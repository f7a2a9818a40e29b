#include "platform/backend/OcclusionBuffer.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace sm::render {

namespace {

// A cell index from a float, bounded while still a float: a corner projected from just
// beside the eye lands at 1e30, whose cast to int is undefined. NaN counts as `lo`.
int bounded(float v, int lo, int hi) {
  if (!(v > float(lo))) return lo;
  if (v >= float(hi)) return hi;
  return static_cast<int>(v);
}

constexpr int kW = OcclusionBuffer::kWidth, kH = OcclusionBuffer::kHeight;
// Half the extent of each unit mesh along x, y and z. The round ones of four sides are drawn
// a little wider than the circle (see girthOf in RendererMeshes), so they are given more.
constexpr float kRound = 0.56f;
constexpr std::array<vec3, 5> kHalf = {vec3(0.5f), vec3(kRound, 1.0f, kRound),
                                       vec3(kRound, 0.5f, kRound), vec3(kRound, 1.0f, kRound),
                                       vec3(0.5f, 0.0f, 0.5f)};
// How far inside a box's outline a cell's corner must be to count, and how far out a shape's
// screen rectangle is pushed, in cells: more than a rasteriser's snapping of vertices moves
// an edge, so a pixel the GPU draws is never one a cell was sure of.
constexpr float kEdgeMargin = 0.01f;
// How much nearer than a box's depth a shape must reach to count as in front of it: more than
// the rounding of both this buffer and the GPU's depth test.
constexpr float kDepthMargin = 4e-6f;
// A box under this many cells across its screen rectangle, either way, is not drawn: it
// would cover few cells if any, for the cost of drawing it.
constexpr float kOccluderCells = 4.0f;

// The corners of the unit box's faces -x, +x, -y, +y, -z, +z in order round each, corner k
// at (x, y, z) from its bits 1, 2 and 4. Opposite faces list their corners alike.
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                              {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

// Depth across the screen, d0 + dx * x + dy * y: affine over a flat face.
struct Plane {
  float dx, dy, d0;
};

// Twice the signed area of a polygon on screen, counter-clockwise positive.
template <typename P>
float area2(const P* p, int n) {
  float a = 0.0f;
  for (int k = 0; k < n; ++k) {
    const P &u = p[k], &v = p[(k + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a;
}

// The plane of a face's four corners: fitted on the three best spread out, then lifted by
// what the fourth misses by, so it is never nearer than the face.
Plane planeOf(const vec3* p) {
  int best = 0;
  float bestDet = 0.0f;
  for (int skip = 0; skip < 4; ++skip) {
    const vec3 &a = p[(skip + 1) % 4], &b = p[(skip + 2) % 4], &c = p[(skip + 3) % 4];
    float det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::abs(det) > std::abs(bestDet)) {
      bestDet = det;
      best = skip;
    }
  }
  const vec3 &a = p[(best + 1) % 4], &b = p[(best + 2) % 4], &c = p[(best + 3) % 4];
  Plane plane;
  plane.dx = ((b.z - a.z) * (c.y - a.y) - (c.z - a.z) * (b.y - a.y)) / bestDet;
  plane.dy = ((c.z - a.z) * (b.x - a.x) - (b.z - a.z) * (c.x - a.x)) / bestDet;
  plane.d0 = a.z - plane.dx * a.x - plane.dy * a.y;
  float miss = 0.0f;
  for (int k = 0; k < 4; ++k)
    miss = std::max(miss, p[k].z - (plane.d0 + plane.dx * p[k].x + plane.dy * p[k].y));
  plane.d0 += miss;
  return plane;
}

// The convex hull of a box's eight corners on screen, counter-clockwise; its count of
// corners (under 3 when it has no area).
int hullOf(const vec3* at, vec2* out) {
  std::array<vec2, 8> p;
  for (int k = 0; k < 8; ++k) p[size_t(k)] = vec2(at[k]);
  std::sort(p.begin(), p.end(),
            [](vec2 a, vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto turn = [](vec2 o, vec2 a, vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::array<vec2, 16> h;
  int n = 0;
  for (int k = 0; k < 8; ++k) {  // the lower chain, then the upper
    while (n >= 2 && turn(h[size_t(n - 2)], h[size_t(n - 1)], p[size_t(k)]) <= 0.0f) --n;
    h[size_t(n++)] = p[size_t(k)];
  }
  for (int k = 6, lower = n + 1; k >= 0; --k) {
    while (n >= lower && turn(h[size_t(n - 2)], h[size_t(n - 1)], p[size_t(k)]) <= 0.0f) --n;
    h[size_t(n++)] = p[size_t(k)];
  }
  --n;  // the first corner again
  std::copy(h.begin(), h.begin() + std::max(n, 0), out);
  return n;
}

// Each cell a convex outline (counter-clockwise) covers whole takes the farther of the two
// planes' farthest depths over the cell, unless a nearer one is there already.
void fill(float* depth, const vec2* p, int n, const Plane* planes) {
  vec2 lo(p[0]), hi(p[0]);
  for (int k = 1; k < n; ++k) {
    lo = glm::min(lo, p[k]);
    hi = glm::max(hi, p[k]);
  }
  const int row0 = bounded(std::ceil(lo.y), 0, kH), row1 = bounded(std::floor(hi.y), 0, kH);
  if (row1 <= row0) return;
  // Along each row of cell corners, the span of x inside every edge by the margin: inside
  // where ex * (y - y0) - ey * (x - x0) >= margin, a bound on x that moves along y.
  struct Bound {
    float at, step;  // x at row 0, and per row
    int side;        // 1: x from it, -1: x up to it, 0: along a row (rows from or to it)
  };
  std::array<Bound, 8> bounds;
  for (int k = 0; k < n; ++k) {
    const vec2 &e0 = p[k], &e1 = p[(k + 1) % n];
    const float ex = e1.x - e0.x, ey = e1.y - e0.y;
    const float margin = kEdgeMargin * std::sqrt(ex * ex + ey * ey);
    if (ey == 0.0f) {  // inside where ex * (y - y0) >= margin
      bounds[size_t(k)] = {e0.y + margin / ex, ex, 0};
      continue;
    }
    const float step = ex / ey;
    bounds[size_t(k)] = {e0.x - step * e0.y - margin / ey, step, ey < 0.0f ? 1 : -1};
  }
  std::array<float, kH + 1> from, to;
  for (int j = row0; j <= row1; ++j) {
    float l = -1.0f, h = kW + 1.0f;
    for (int k = 0; k < n; ++k) {
      const Bound& b = bounds[size_t(k)];
      if (b.side == 0) {
        if ((b.step > 0.0f) != (float(j) >= b.at)) h = -2.0f;
        continue;
      }
      float x = b.at + b.step * float(j);
      if (b.side > 0)
        l = std::max(l, x);
      else
        h = std::min(h, x);
    }
    from[size_t(j)] = std::clamp(l, -1.0f, kW + 1.0f);
    to[size_t(j)] = std::clamp(h, -2.0f, kW + 1.0f);
  }
  // A plane is farthest over a cell at one of its corners, the same one for every cell.
  const Plane &a = planes[0], &b = planes[1];
  const float ax = a.dx > 0.0f ? 1.0f : 0.0f, ay = a.dy > 0.0f ? 1.0f : 0.0f;
  const float bx = b.dx > 0.0f ? 1.0f : 0.0f, by = b.dy > 0.0f ? 1.0f : 0.0f;
  for (int j = row0; j < row1; ++j) {
    float l = std::max(from[size_t(j)], from[size_t(j) + 1]);
    float h = std::min(to[size_t(j)], to[size_t(j) + 1]);
    int i0 = bounded(std::ceil(l), 0, kW), i1 = bounded(std::floor(h), 0, kW);
    if (i1 <= i0) continue;
    float* row = depth + size_t(j) * kW;
    float da = a.d0 + a.dy * (float(j) + ay) + a.dx * (float(i0) + ax);
    float db = b.d0 + b.dy * (float(j) + by) + b.dx * (float(i0) + bx);
    for (int i = i0; i < i1; ++i, da += a.dx, db += b.dx)
      row[i] = std::min(row[i], std::max(da, db));
  }
}

}  // namespace

void OcclusionBuffer::begin(const glm::mat4& viewProj) {
  // Clip space on to cells: x and y from -w..w to 0..kW and 0..kH times w, depth as it is.
  glm::mat4 cells(1.0f);
  cells[0][0] = 0.5f * kW;
  cells[1][1] = 0.5f * kH;
  cells[3] = vec4(0.5f * kW, 0.5f * kH, 0.0f, 1.0f);
  toCells_ = cells * viewProj;
  cellsPerUnit_ =
      std::max(0.5f * kW * glm::length(vec3(viewProj[0][0], viewProj[1][0], viewProj[2][0])),
               0.5f * kH * glm::length(vec3(viewProj[0][1], viewProj[1][1], viewProj[2][1])));
  depth_.assign(size_t(kW) * kH, FLT_MAX);
  occluders_ = 0;
}

OcclusionBuffer::Corners OcclusionBuffer::project(const glm::mat4& model, vec3 half) const {
  // Column by column rather than glm's matrix products, which a compiler may not inline.
  const glm::mat4& m = toCells_;
  const vec3 o(model[3]), x = vec3(model[0]) * half.x, y = vec3(model[1]) * half.y,
                          z = vec3(model[2]) * half.z;
  const vec4 centre = m[0] * o.x + m[1] * o.y + m[2] * o.z + m[3];
  const vec4 ax = m[0] * x.x + m[1] * x.y + m[2] * x.z, ay = m[0] * y.x + m[1] * y.y + m[2] * y.z,
             az = m[0] * z.x + m[1] * z.y + m[2] * z.z;
  Corners c;
  c.inFront = false;
  for (int k = 0; k < 8; ++k) {
    vec4 p = centre + ((k & 1) ? ax : -ax) + ((k & 2) ? ay : -ay) + ((k & 4) ? az : -az);
    if (!(p.w > 1e-6f) || !(p.z > -p.w)) return c;
    float inv = 1.0f / p.w;
    c.at[k] = vec3(p.x * inv, p.y * inv, p.z * inv);
  }
  c.inFront = true;
  return c;
}

bool OcclusionBuffer::addBox(const glm::mat4& model) {
  // Far too small to matter, told roughly from its middle's distance before its corners are
  // worked out (a rough guess errs only in what is drawn).
  const vec3 o(model[3]);
  const float w = toCells_[0].w * o.x + toCells_[1].w * o.y + toCells_[2].w * o.z + toCells_[3].w;
  const float reach = 0.5f * (std::abs(model[0].x) + std::abs(model[0].y) + std::abs(model[0].z) +
                              std::abs(model[1].x) + std::abs(model[1].y) + std::abs(model[1].z) +
                              std::abs(model[2].x) + std::abs(model[2].y) + std::abs(model[2].z));
  if (w > reach && 2.0f * reach * cellsPerUnit_ < 0.5f * kOccluderCells * (w - reach)) return false;
  Corners c = project(model, vec3(0.5f));
  if (!c.inFront) return false;
  vec2 lo(FLT_MAX), hi(-FLT_MAX);
  for (const vec3& p : c.at) {
    lo = glm::min(lo, vec2(p));
    hi = glm::max(hi, vec2(p));
  }
  if (hi.x - lo.x < kOccluderCells || hi.y - lo.y < kOccluderCells) return false;
  if (hi.x <= 0.0f || hi.y <= 0.0f || lo.x >= kW || lo.y >= kH) return false;
  // The box lies between the planes of two opposite faces. Seen from outside that slab, a
  // ray into the box crosses the near plane before the box and the far one after it, so
  // the farther of the two planes is never nearer than the box: the depth for its whole
  // outline. From outside the slab both faces wind the same way on screen. Of the pairs so
  // seen the thinnest is the tightest (a board's top and bottom, a panel's two sides).
  int axis = -1;
  float thinnest = FLT_MAX;
  std::array<vec3, 4> faces[6];
  for (int a = 0; a < 3; ++a) {
    float wind[2];
    for (int side = 0; side < 2; ++side) {
      const int* f = kFaces[2 * a + side];
      faces[2 * a + side] = {c.at[f[0]], c.at[f[1]], c.at[f[2]], c.at[f[3]]};
      wind[side] = area2(faces[2 * a + side].data(), 4);
    }
    if (std::abs(wind[0]) < 1e-3f || std::abs(wind[1]) < 1e-3f || (wind[0] > 0) != (wind[1] > 0))
      continue;
    float thickness = glm::dot(vec3(model[a]), vec3(model[a]));
    if (thickness < thinnest) {
      thinnest = thickness;
      axis = a;
    }
  }
  if (axis < 0) return false;
  vec2 outline[8];
  int corners = hullOf(c.at, outline);
  if (corners < 3) return false;
  const Plane planes[2] = {planeOf(faces[2 * axis].data()), planeOf(faces[2 * axis + 1].data())};
  fill(depth_.data(), outline, corners, planes);
  ++occluders_;
  return true;
}

bool OcclusionBuffer::hidden(MeshShape shape, const glm::mat4& model) const {
  int s = int(shape);
  if (!occluders_ || s < 0 || s >= int(kHalf.size())) return false;
  // Most of what is in view shows at its middle: told from the one cell there, before its
  // corners are worked out. Its middle is no nearer than its nearest corner.
  const vec4 mid =
      toCells_[0] * model[3].x + toCells_[1] * model[3].y + toCells_[2] * model[3].z + toCells_[3];
  if (!(mid.w > 1e-6f) || !(mid.z > -mid.w)) return false;
  const float mx = mid.x / mid.w, my = mid.y / mid.w;
  if (mx >= 0.0f && my >= 0.0f && mx < kW && my < kH &&
      depth_[size_t(my) * kW + size_t(mx)] >= mid.z / mid.w - kDepthMargin)
    return false;
  Corners c = project(model, kHalf[size_t(s)]);
  if (!c.inFront) return false;
  vec3 lo(FLT_MAX), hi(-FLT_MAX);
  for (const vec3& p : c.at) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  lo -= vec3(kEdgeMargin, kEdgeMargin, 0.0f);
  hi += vec3(kEdgeMargin, kEdgeMargin, 0.0f);
  if (hi.x < 0.0f || hi.y < 0.0f || lo.x >= kW || lo.y >= kH) return false;
  const int i0 = bounded(std::floor(lo.x), 0, kW - 1), i1 = bounded(std::floor(hi.x), 0, kW - 1);
  const int j0 = bounded(std::floor(lo.y), 0, kH - 1), j1 = bounded(std::floor(hi.y), 0, kH - 1);
  const float nearest = lo.z - kDepthMargin;
  for (int j = j0; j <= j1; ++j) {
    const float* row = &depth_[size_t(j) * kW];
    for (int i = i0; i <= i1; ++i)
      if (row[i] >= nearest) return false;
  }
  return true;
}

}  // namespace sm::render
