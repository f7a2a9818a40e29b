// The unit meshes every drawn shape is an instance of, at each level of detail.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/backend/RendererParts.h"

namespace sm::render {

MeshData boxMesh() {
  MeshData m;
  const vec3 axes[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                           {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                           {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  for (const auto& f : axes) {
    vec3 n = f[0], u = f[1], v = f[2];
    uint16_t a = m.add((n - u - v) * 0.5f, n), b = m.add((n + u - v) * 0.5f, n),
             c = m.add((n + u + v) * 0.5f, n), d = m.add((n - u + v) * 0.5f, n);
    m.tri(a, b, c);
    m.tri(a, c, d);
  }
  return m;
}

// How much wider than the circle the corners of a ring of `segments` sides are put, so the
// ring is as long round as the circle and shows as wide on average. Only the few-sided
// meshes for specks want it: a square inside the circle looks thin.
static float girthOf(int segments) {
  return segments > 4 ? 1.0f : (kPi / segments) / std::sin(kPi / segments);
}

// Rings of latitude from the top down; a ring at the equator is repeated with the
// hemispheres pulled apart by `stretch` (a capsule), or not (a sphere).
MeshData roundMesh(float stretch, int segments, int halfRings) {
  const float girth = girthOf(segments);
  MeshData m;
  std::vector<std::pair<float, float>> rings;  // polar angle, y offset
  for (int i = 0; i <= halfRings; ++i) rings.push_back({kPi * 0.5f * i / halfRings, stretch});
  for (int i = stretch > 0 ? 0 : 1; i <= halfRings; ++i)
    rings.push_back({kPi * 0.5f + kPi * 0.5f * i / halfRings, -stretch});
  for (size_t r = 0; r < rings.size(); ++r) {
    auto [theta, dy] = rings[r];
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * kPi * s / segments;
      vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      m.add(n * vec3(girth, 1, girth) * 0.5f + vec3(0, dy, 0), n);
    }
  }
  const int row = segments + 1;
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      auto a = uint16_t(r * row + s), b = uint16_t(r * row + s + 1);
      auto c = uint16_t((r + 1) * row + s + 1), d = uint16_t((r + 1) * row + s);
      if (r > 0) m.tri(a, b, c);
      if (r + 2 < rings.size()) m.tri(a, c, d);
    }
  return m;
}

MeshData cylinderMesh(int segments) {
  MeshData m;
  const float girth = girthOf(segments);
  for (int s = 0; s <= segments; ++s) {
    float phi = 2 * kPi * s / segments;
    vec3 n(std::cos(phi), 0, std::sin(phi));
    m.add(n * girth * 0.5f + vec3(0, 1, 0), n);
    m.add(n * girth * 0.5f - vec3(0, 1, 0), n);
  }
  for (int s = 0; s < segments; ++s) {
    auto a = uint16_t(s * 2), b = uint16_t(s * 2 + 1), c = uint16_t(s * 2 + 3),
         d = uint16_t(s * 2 + 2);
    m.tri(a, b, c);
    m.tri(a, c, d);
  }
  for (float y : {1.0f, -1.0f}) {
    vec3 n(0, y, 0);
    // A fan from the rim, not the centre: two triangles fewer a cap, and a flat cap shades
    // the same.
    uint16_t first = uint16_t(m.vertices.size());
    for (int s = 0; s < segments; ++s) {
      float phi = 2 * kPi * s / segments;
      m.add(vec3(std::cos(phi), 0, std::sin(phi)) * girth * 0.5f + vec3(0, y, 0), n);
    }
    for (int s = 1; s + 1 < segments; ++s)
      m.tri(first, uint16_t(first + s), uint16_t(first + s + 1));
  }
  return m;
}

MeshData planeMesh() {
  MeshData m;
  vec3 n(0, 1, 0);
  uint16_t a = m.add({-0.5f, 0, -0.5f}, n), b = m.add({0.5f, 0, -0.5f}, n),
           c = m.add({0.5f, 0, 0.5f}, n), d = m.add({-0.5f, 0, 0.5f}, n);
  m.tri(a, b, c);
  m.tri(a, c, d);
  return m;
}

Mesh upload(const MeshData& d) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, d.vertices.size() * sizeof(Vertex), d.vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, d.indices.size() * 2, d.indices.data(), GL_STATIC_DRAW);
  m.indexCount = GLsizei(d.indices.size());
  glBindVertexArray(0);
  return m;
}

}  // namespace sm::render
