#include "platform/backend/OcclusionBuffer.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace sm::render {

namespace {

constexpr int kW = OcclusionBuffer::kWidth, kH = OcclusionBuffer::kHeight;
// Half the extent of each unit mesh along x, y and z. The round ones of four sides are drawn
// a little wider than the circle (see girthOf in RendererMeshes), so they are given more.
constexpr float kRound = 0.56f;
constexpr std::array<vec3, 5> kHalf = {vec3(0.5f), vec3(kRound, 1.0f, kRound),
                                       vec3(kRound, 0.5f, kRound), vec3(kRound, 1.0f, kRound),
                                       vec3(0.5f, 0.0f, 0.5f)};
// How far inside a box's face a cell's corner must be to count, and how far out a shape's
// screen rectangle is pushed, in cells: more than a rasteriser's snapping of vertices moves
// an edge, so a pixel the GPU draws is never one a cell was sure of.
constexpr float kEdgeMargin = 0.01f;
// How much nearer than a box's depth a shape must reach to count as in front of it: more than
// the rounding of both this buffer and the GPU's depth test.
constexpr float kDepthMargin = 4e-6f;
// A box under this many cells across its screen rectangle, either way, is not drawn: it could
// cover a cell at most by chance.
constexpr float kOccluderCells = 2.0f;

// The corners of each face of the unit box in order round it, corner k at (x, y, z) taken
// from its bits 1, 2 and 4.
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                              {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

}  // namespace

void OcclusionBuffer::begin(const glm::mat4& viewProj) {
  viewProj_ = viewProj;
  depth_.assign(size_t(kW) * kH, FLT_MAX);
  occluders_ = 0;
}

OcclusionBuffer::Corners OcclusionBuffer::project(const glm::mat4& model, vec3 half) const {
  const vec4 centre = viewProj_ * vec4(vec3(model[3]), 1.0f);
  const vec4 axes[3] = {viewProj_ * vec4(vec3(model[0]) * half.x, 0.0f),
                        viewProj_ * vec4(vec3(model[1]) * half.y, 0.0f),
                        viewProj_ * vec4(vec3(model[2]) * half.z, 0.0f)};
  Corners c;
  c.inFront = true;
  for (int k = 0; k < 8; ++k) {
    vec4 p = centre + ((k & 1) ? axes[0] : -axes[0]) + ((k & 2) ? axes[1] : -axes[1]) +
             ((k & 4) ? axes[2] : -axes[2]);
    if (!(p.w > 1e-6f) || !(p.z > -p.w)) {
      c.inFront = false;
      return c;
    }
    float inv = 1.0f / p.w;
    c.at[k] = vec3((p.x * inv * 0.5f + 0.5f) * kW, (p.y * inv * 0.5f + 0.5f) * kH, p.z * inv);
  }
  return c;
}

bool OcclusionBuffer::addBox(const glm::mat4& model) {
  Corners c = project(model, vec3(0.5f));
  if (!c.inFront) return false;
  vec2 lo(FLT_MAX), hi(-FLT_MAX);
  for (const vec3& p : c.at) {
    lo = glm::min(lo, vec2(p));
    hi = glm::max(hi, vec2(p));
  }
  if (hi.x - lo.x < kOccluderCells || hi.y - lo.y < kOccluderCells) return false;
  if (hi.x <= 0.0f || hi.y <= 0.0f || lo.x >= kW || lo.y >= kH) return false;
  // Every face, not just those facing the camera: the far faces cover the cells along the
  // edges between near ones that neither near face covers whole, and lie behind them.
  for (const auto& face : kFaces) {
    vec3 quad[4] = {c.at[face[0]], c.at[face[1]], c.at[face[2]], c.at[face[3]]};
    fillQuad(quad);
  }
  ++occluders_;
  return true;
}

// A convex quad on screen, flat in depth (a box's face): each cell it covers whole takes the
// farthest depth the face has over the cell, unless a nearer one is there already.
void OcclusionBuffer::fillQuad(const vec3* p) {
  float area = 0.0f;
  for (int k = 0; k < 4; ++k) {
    const vec3 &a = p[k], &b = p[(k + 1) % 4];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::abs(area) < 1e-3f) return;  // edge on
  const float s = area > 0.0f ? 1.0f : -1.0f;
  // Depth is affine across the screen over a flat face: fitted on the corner triangle best
  // spread out, then lifted by what the other corner misses by, so it is never too near.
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
  const float dx = ((b.z - a.z) * (c.y - a.y) - (c.z - a.z) * (b.y - a.y)) / bestDet;
  const float dy = ((c.z - a.z) * (b.x - a.x) - (b.z - a.z) * (c.x - a.x)) / bestDet;
  float d0 = a.z - dx * a.x - dy * a.y;
  float miss = 0.0f;
  for (int k = 0; k < 4; ++k) miss = std::max(miss, p[k].z - (d0 + dx * p[k].x + dy * p[k].y));
  d0 += miss;

  float top = -FLT_MAX, bottom = FLT_MAX;
  for (int k = 0; k < 4; ++k) {
    top = std::max(top, p[k].y);
    bottom = std::min(bottom, p[k].y);
  }
  const int row0 = std::max(0, int(std::ceil(bottom))), row1 = std::min(kH, int(std::floor(top)));
  if (row1 <= row0) return;
  // Along each row of cell corners, the span of x inside every edge by the margin.
  std::array<float, kH + 1> from, to;
  for (int j = row0; j <= row1; ++j) {
    float l = -1.0f, h = kW + 1.0f;
    for (int k = 0; k < 4; ++k) {
      const vec3 &e0 = p[k], &e1 = p[(k + 1) % 4];
      float ex = e1.x - e0.x, ey = e1.y - e0.y;
      float margin = kEdgeMargin * std::sqrt(ex * ex + ey * ey);
      // Inside where s * (ex * (y - y0) - ey * (x - x0)) >= margin.
      float slope = -s * ey, at = s * (ex * (float(j) - e0.y) + ey * e0.x);
      if (slope > 0.0f)
        l = std::max(l, (margin - at) / slope);
      else if (slope < 0.0f)
        h = std::min(h, (margin - at) / slope);
      else if (at < margin)
        h = -2.0f;
    }
    from[size_t(j)] = std::clamp(l, -1.0f, kW + 1.0f);
    to[size_t(j)] = std::clamp(h, -2.0f, kW + 1.0f);
  }
  const float upX = dx > 0.0f ? 1.0f : 0.0f, upY = dy > 0.0f ? 1.0f : 0.0f;
  for (int j = row0; j < row1; ++j) {
    float l = std::max(from[size_t(j)], from[size_t(j) + 1]);
    float h = std::min(to[size_t(j)], to[size_t(j) + 1]);
    int i0 = std::max(0, int(std::ceil(l))), i1 = std::min(kW, int(std::floor(h)));
    float* row = &depth_[size_t(j) * kW];
    const float rowDepth = d0 + dy * (float(j) + upY);
    for (int i = i0; i < i1; ++i) row[i] = std::min(row[i], rowDepth + dx * (float(i) + upX));
  }
}

bool OcclusionBuffer::hidden(MeshShape shape, const glm::mat4& model) const {
  int s = int(shape);
  if (!occluders_ || s < 0 || s >= int(kHalf.size())) return false;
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
  const int i0 = std::max(0, int(std::floor(lo.x))), i1 = std::min(kW - 1, int(std::floor(hi.x)));
  const int j0 = std::max(0, int(std::floor(lo.y))), j1 = std::min(kH - 1, int(std::floor(hi.y)));
  const float nearest = lo.z - kDepthMargin;
  for (int j = j0; j <= j1; ++j) {
    const float* row = &depth_[size_t(j) * kW];
    for (int i = i0; i <= i1; ++i)
      if (row[i] >= nearest) return false;
  }
  return true;
}

}  // namespace sm::render
