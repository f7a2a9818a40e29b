// Contact shadows: soft blobs under what stands on something. What moves is drawn over the
// view every frame; what stands still is baked once into layers the floor and shelf tops
// sample.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/GameObject.h"
#include "platform/backend/RendererParts.h"

namespace sm {

using namespace render;

namespace {

template <int N>
bool finiteVec(const glm::vec<N, float>& v) {
  for (int i = 0; i < N; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

}  // namespace

void Renderer::Impl::cast(const Blob& blob, bool still, uint64_t key, const GameObject* caster) {
  // A shadow of something at infinity (a pose gone NaN) falls nowhere, and has no cell.
  if (!finiteVec(blob.place) || !finiteVec(blob.shape)) return;
  if (!still) {
    blobs.push_back(blob);
    return;
  }
  stillBlobs.push_back(blob);
  stillCasters.push_back(caster);
  // Order-free, so the same still things give the same signature however they are listed.
  uint64_t h = (key + 0x9e3779b97f4a7c15ull) * 0xbf58476d1ce4e5b9ull;
  stillSignature += (h ^ (h >> 31)) * 0x94d049bb133111ebull;
}

Renderer::Impl::Blob Renderer::Impl::blobUnder(const glm::mat4& m, float bottomY, float radius) {
  vec3 p(m[3]);
  return {vec4(p.x, bottomY + 0.012f, p.z, radius * 0.7f),
          vec4(radius * 0.45f, radius * 0.45f, 1.0f, 0.0f)};
}

// Upright boxes standing on something get a soft contact shadow under their footprint;
// walls and floors are too big to want one.
bool Renderer::Impl::boxShadow(const glm::mat4& m, Blob* blob) {
  vec3 x(m[0]), y(m[1]), z(m[2]);
  float lx = glm::length(x), ly = glm::length(y), lz = glm::length(z);
  if (lx < 0.05f || lz < 0.05f || ly < 1e-4f || std::abs(y.y) < 0.98f * ly) return false;
  if (lx > 12.0f || lz > 12.0f) return false;
  vec3 bottom = vec3(m * vec4(0, -0.5f, 0, 1));
  if (bottom.y < -0.2f) return false;
  vec2 ax = glm::normalize(vec2(x.x, x.z));
  *blob = {vec4(bottom.x, bottom.y + 0.01f, bottom.z, 0.28f),
           vec4(lx * 0.5f, lz * 0.5f, ax.x, ax.y)};
  return true;
}

namespace {

// The 1 m cell of a coordinate, as a whole number: a float stepped by 1 stops advancing past
// 2^24 m. Far enough out, every place is in the outermost cell.
int64_t cellOf(float v) {
  constexpr float kOutermost = float(1 << 30);
  const float c = std::floor(v);
  if (!(c > -kOutermost)) return -int64_t(1 << 30);  // NaN too
  return int64_t(std::min(c, kOutermost));
}

int64_t cellKey(int64_t x, int64_t z) {
  return (x << 32) ^ int64_t(uint32_t(int32_t(z)));
}

// Whether one holds the other, or is it: a sign's face is not what the sign stands on.
bool kin(const GameObject* a, const GameObject* b) {
  for (const GameObject* p = a; p; p = p->parent())
    if (p == b) return true;
  for (const GameObject* p = b; p; p = p->parent())
    if (p == a) return true;
  return false;
}

}  // namespace

// Bakes the still things' contact shadows into layers by height, each the light let through
// over the ground it covers; the shadows' own shape and blend, drawn once instead of every
// frame. Heights with no receiving surface keep their shadows drawn over the view.
void Renderer::Impl::bakeShadows() {
  baked = true;
  bakedSignature = stillSignature;
  layers.clear();
  unbakedStill.clear();
  // A shadow is baked only onto a top right under it. One a little above a top (a good
  // lying in a cart, held over the scanner) is drawn over the view as before; one with
  // nothing of anything else close under it (a hanging sign and what is on its face) is
  // of nothing in contact, and not drawn at all.
  // Tops wider than kMostCellsEach cells (a floor a few kilometres across), and any past
  // kMostCellsAll in all, are looked at for every shadow instead, as large colliders are:
  // cell by cell they would fill memory.
  constexpr int64_t kMostCellsEach = 4096, kMostCellsAll = 1 << 18;
  std::unordered_map<int64_t, std::vector<const Receiver*>> grid;
  std::vector<const Receiver*> large;
  int64_t gridded = 0;
  for (const Receiver& r : receivers) {
    if (!finiteVec(r.lo) || !finiteVec(r.hi)) continue;
    const int64_t x0 = cellOf(r.lo.x), x1 = cellOf(r.hi.x), z0 = cellOf(r.lo.y),
                  z1 = cellOf(r.hi.y);
    const int64_t cells = (x1 - x0 + 1) * (z1 - z0 + 1);
    if (cells > kMostCellsEach || gridded + cells > kMostCellsAll) {
      large.push_back(&r);
      continue;
    }
    gridded += cells;
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t z = z0; z <= z1; ++z) grid[cellKey(x, z)].push_back(&r);
  }
  std::vector<const Blob*> order;
  for (size_t i = 0; i < stillBlobs.size(); ++i) {
    const Blob& b = stillBlobs[i];
    bool under = false, near = false;
    auto look = [&](const std::vector<const Receiver*>& tops) {
      for (const Receiver* r : tops) {
        if (r->top > b.place.y - 0.002f || r->top < b.place.y - kRestingGap ||
            b.place.x < r->lo.x || b.place.x > r->hi.x || b.place.z < r->lo.y ||
            b.place.z > r->hi.y)
          continue;
        under = under || r->top >= b.place.y - 0.025f;
        near = near || !kin(r->owner, stillCasters[i]);
      }
    };
    auto found = grid.find(cellKey(cellOf(b.place.x), cellOf(b.place.z)));
    if (found != grid.end()) look(found->second);
    look(large);
    if (under)
      order.push_back(&b);
    else if (near)
      unbakedStill.push_back(b);
  }
  std::sort(order.begin(), order.end(),
            [](const Blob* a, const Blob* b) { return a->place.y < b->place.y; });
  struct Cluster {
    size_t first, count;
    ShadowLayer layer;
  };
  std::vector<Cluster> clusters;
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j < order.size() && order[j]->place.y <= order[i]->place.y + 0.004f) ++j;
    // Shadows sit just above what they fall on; below a top, they were hidden by it.
    ShadowLayer layer{order[i]->place.y - 0.025f, order[j - 1]->place.y - 0.002f, {}, {}};
    // One layer covers the ground round the middle of its shadows, a store or so across:
    // one thing far out would spread its texels over all the ground between.
    constexpr float kWidestLayer = 4.0f * kShadowSide * kShadowTexel;  // metres
    std::vector<float> xs, zs;
    for (size_t k = i; k < j; ++k) {
      xs.push_back(order[k]->place.x);
      zs.push_back(order[k]->place.z);
    }
    std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
    std::nth_element(zs.begin(), zs.begin() + zs.size() / 2, zs.end());
    const vec2 middle(xs[xs.size() / 2], zs[zs.size() / 2]);
    const size_t kept =
        size_t(std::stable_partition(order.begin() + i, order.begin() + j,
                                     [&](const Blob* b) {
                                       return glm::all(glm::lessThanEqual(
                                           glm::abs(vec2(b->place.x, b->place.z) - middle),
                                           vec2(0.5f * kWidestLayer)));
                                     }) -
               order.begin());
    for (size_t k = kept; k < j; ++k) unbakedStill.push_back(*order[k]);
    const size_t end = j;
    j = kept;
    vec2 blo(1e9f), bhi(-1e9f), rlo(1e9f), rhi(-1e9f);
    for (size_t k = i; k < j; ++k) {
      const Blob& b = *order[k];
      float r = glm::length(vec2(b.shape.x, b.shape.y) + b.place.w);
      blo = glm::min(blo, vec2(b.place.x, b.place.z) - r);
      bhi = glm::max(bhi, vec2(b.place.x, b.place.z) + r);
    }
    for (const Receiver& r : receivers)
      if (r.top >= layer.lo && r.top <= layer.hi && finiteVec(r.lo) && finiteVec(r.hi)) {
        rlo = glm::min(rlo, r.lo);
        rhi = glm::max(rhi, r.hi);
      }
    vec2 lo = glm::max(blo, rlo) - 2.0f * kShadowTexel,
         hi = glm::min(bhi, rhi) + 2.0f * kShadowTexel;
    if (glm::all(glm::lessThan(lo, hi))) {
      layer.corner = lo;
      layer.size = hi - lo;
      clusters.push_back({i, j - i, layer});
    } else {
      for (size_t k = i; k < j; ++k) unbakedStill.push_back(*order[k]);
    }
    i = end;
  }
  // The most shadows first, as many heights as there are layers.
  std::stable_sort(clusters.begin(), clusters.end(),
                   [](const Cluster& a, const Cluster& b) { return a.count > b.count; });
  for (size_t c = kShadowLayers; c < clusters.size(); ++c)
    for (size_t k = 0; k < clusters[c].count; ++k)
      unbakedStill.push_back(*order[clusters[c].first + k]);
  if (clusters.size() > size_t(kShadowLayers)) clusters.resize(kShadowLayers);
  if (clusters.empty()) return;

  vec2 most(0.0f);
  for (const Cluster& c : clusters) most = glm::max(most, c.layer.size);
  float texel = std::max(kShadowTexel, std::max(most.x, most.y) / float(kShadowSide));
  glm::ivec3 size(int(std::ceil(most.x / texel)), int(std::ceil(most.y / texel)),
                  int(clusters.size()));
  glBindTexture(GL_TEXTURE_2D_ARRAY, shadowTexture);
  if (size != shadowSize) {
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_R8, size.x, size.y, size.z, 0, GL_RED, GL_UNSIGNED_BYTE,
                 nullptr);
    shadowSize = size;
  }
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  GLint previous = 0, viewport[4];
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);  // what is left of the light
  glUseProgram(blobProgram);
  glBindVertexArray(blobMesh.vao);
  std::vector<Blob> batch;
  for (size_t l = 0; l < clusters.size(); ++l) {
    ShadowLayer& layer = clusters[l].layer;
    layer.size = vec2(size.x, size.y) * texel;  // the whole layer, filled or not
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, shadowTexture, 0, GLint(l));
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // x to the picture's columns and z to its rows, from the layer's corner.
    glm::mat4 toLayer(0.0f);
    toLayer[0][0] = 2.0f / layer.size.x;
    toLayer[2][1] = 2.0f / layer.size.y;
    toLayer[3] = vec4(-2.0f * layer.corner.x / layer.size.x - 1.0f,
                      -2.0f * layer.corner.y / layer.size.y - 1.0f, 0.0f, 1.0f);
    glUniformMatrix4fv(uBlobViewProj, 1, GL_FALSE, glm::value_ptr(toLayer));
    batch.clear();
    for (size_t k = 0; k < clusters[l].count; ++k) batch.push_back(*order[clusters[l].first + k]);
    stream(blobVbo, &blobCapacity, batch.data(), batch.size() * sizeof(Blob));
    for (GLuint loc : {2u, 3u}) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Blob),
                            reinterpret_cast<void*>((loc - 2) * sizeof(vec4)));
      glVertexAttribDivisor(loc, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, blobMesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            GLsizei(batch.size()));
    layers.push_back(layer);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace sm
