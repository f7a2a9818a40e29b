/*
 * Draws a frame of the world with instanced unit meshes, and model icons for the UI's atlas with
 * the same code. collect turns the scene's components into lists of instances per shape, once a
 * frame. For each camera, pack drops what is out of view, sorts the rest by detail into one
 * buffer, and drawBatches draws it: opaque, then contact shadows, then transparent. paintIcon
 * reuses those same lists and the instance buffer, so icons must be painted before collect fills
 * them for the frame. The UI is drawn last, over the cameras' pictures.
 */
#include "platform/backend/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Camera.h"
#include "platform/Models.h"
#include "platform/Scenery.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/backend/Particles.h"
#include "platform/backend/UiPass.h"

namespace sm {

namespace {

// Shape values index arrays of this size, so the drawable shapes must keep the values 0 to 4.
constexpr int kShapes = 5;             // every MeshShape but Model, which is drawn as its parts
// A batch number is lod * kShapes + shape: shape 2 is batch 2 in full detail and batch 7 coarse.
constexpr int kBatches = kShapes * 2;  // each shape in full detail, then coarse for the small
constexpr float kPi = 3.14159265f;

// Locations 0 and 1 come from the mesh and are set in upload; 2 to 6 advance once per instance and
// are set in drawRange, in the order of Instance's fields. The max keeps an axis scaled to zero
// from dividing by zero.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vWorld = world.xyz;
  // Rotation and scale (no shear): the inverse transpose is the model over scale squared,
  // and costs far less per vertex than inverse() on a software rasteriser.
  mat3 m3 = mat3(model);
  vec3 scale2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
  vNormal = m3 * (aNormal / max(scale2, vec3(1e-8)));
  vColor = iColor;
  gl_Position = uViewProj * world;
}
)";

// Sides are darkest at world height 0, at 0.72 of their light, and reach full light at 1.1; faces
// that point straight up or down are untouched. The five squarings raise the highlight to the
// power 32. Colour leaves here not yet multiplied by alpha, which the blending does.
const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, uLightDir), 0.0);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  // Sides darken towards the floor: a cheap stand-in for the light that corners block.
  float side = 1.0 - abs(n.y);
  float occlusion = mix(1.0, mix(0.72, 1.0, smoothstep(0.0, 1.1, vWorld.y)), side);
  vec3 base = vColor.rgb;
  vec3 rgb = base * (ambient + uLightColor * diffuse) * occlusion;
  vec3 v = normalize(uEye - vWorld);
  vec3 h = normalize(uLightDir + v);
  // Powers by squaring: pow() is a pair of transcendental calls a fragment on phones.
  float shine = max(dot(n, h), 0.0);
  shine *= shine;
  shine *= shine;
  shine *= shine;
  shine *= shine;
  shine *= shine;
  rgb += uLightColor * shine * 0.12;
  float rim = 1.0 - max(dot(n, v), 0.0);
  rim = rim * rim * rim;
  rgb += uSky * rim * 0.08;
  fragColor = vec4(min(rgb, vec3(1.0)), vColor.a);
}
)";

// The quad reaches 1 each way from its centre. It is widened by the softness so that the fade
// outside the shape's edge still has pixels to land on. vLocal stays in world units, which the
// fragment shader needs to measure distance.
const char* kBlobVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iPlace;  // centre, softness
layout(location = 3) in vec4 iShape;  // half size along the object's x and z, its x in xz
uniform mat4 uViewProj;
out vec2 vLocal;
out vec2 vHalf;
out float vSoft;
void main() {
  vec2 local = aPos.xz * (iShape.xy + iPlace.w);
  vec2 ax = iShape.zw;
  vec2 az = vec2(-ax.y, ax.x);
  vec2 xz = local.x * ax + local.y * az;
  vLocal = local;
  vHalf = iShape.xy;
  vSoft = iPlace.w;
  gl_Position = uViewProj * vec4(iPlace.x + xz.x, iPlace.y, iPlace.z + xz.y, 1.0);
}
)";

// d is the signed distance to a rectangle with rounded corners, negative inside. Darkness falls
// from 0.3 at one softness inside the edge, through 0.15 on the edge, to 0 at one softness
// outside.
const char* kBlobFragment = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
in vec2 vHalf;
in float vSoft;
out vec4 fragColor;
void main() {
  float r = min(vHalf.x, vHalf.y) * 0.5;
  vec2 q = abs(vLocal) - vHalf + r;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  fragColor = vec4(0.05, 0.06, 0.12, 0.3 * (1.0 - smoothstep(-vSoft, vSoft, d)));
}
)";

// Uploaded as it lies in memory; upload's stride and offsets follow this layout.
struct Vertex {
  vec3 pos;
  vec3 normal;
};

// Geometry on the CPU while a mesh is built. Indices are 16 bits, so a mesh may hold at most 65536
// vertices.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
  // Triangles face out whichever way they were listed: fewer ways to get one wrong.
  void tri(uint16_t a, uint16_t b, uint16_t c) {
    const Vertex &va = vertices[a], &vb = vertices[b], &vc = vertices[c];
    // The summed normals stand for the outward side, so the three vertices must already carry
    // normals that point out. A cross product against them means the triangle was listed the other
    // way, and two corners are swapped.
    vec3 n = va.normal + vb.normal + vc.normal;
    if (glm::dot(glm::cross(vb.pos - va.pos, vc.pos - va.pos), n) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  uint16_t add(vec3 p, vec3 n) {
    vertices.push_back({p, n});
    return static_cast<uint16_t>(vertices.size() - 1);
  }
};

// Each face gets four vertices of its own, 24 in all, because a corner shared between faces could
// carry only one normal and the edges would look rounded. The box reaches 0.5 from its centre.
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

// Rings of latitude from the top down; a ring at the equator is repeated with the
// hemispheres pulled apart by `stretch` (a capsule), or not (a sphere).
MeshData roundMesh(float stretch, int segments, int halfRings) {
  MeshData m;
  std::vector<std::pair<float, float>> rings;  // polar angle, y offset
  // Angle 0 is the top pole and a quarter turn the equator, so this loop makes halfRings + 1
  // rings.
  for (int i = 0; i <= halfRings; ++i) rings.push_back({kPi * 0.5f * i / halfRings, stretch});
  // A sphere skips the second equator ring, which would lie exactly on the first. With halfRings 6
  // a sphere has 13 rings and a capsule 14, the extra band being the capsule's straight wall.
  for (int i = stretch > 0 ? 0 : 1; i <= halfRings; ++i)
    rings.push_back({kPi * 0.5f + kPi * 0.5f * i / halfRings, -stretch});
  for (size_t r = 0; r < rings.size(); ++r) {
    auto [theta, dy] = rings[r];
    // The first column is repeated at the end, so the index sums below need no wrap-around; each
    // ring has segments + 1 vertices.
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * kPi * s / segments;
      vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      // The radius is 0.5. With stretch 0.5 the ends reach 1 above and below the centre, the reach
      // that the bounds in pack and paintIcon count on.
      m.add(n * 0.5f + vec3(0, dy, 0), n);
    }
  }
  const int row = segments + 1;
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      auto a = uint16_t(r * row + s), b = uint16_t(r * row + s + 1);
      auto c = uint16_t((r + 1) * row + s + 1), d = uint16_t((r + 1) * row + s);
      // Rings at the poles are a single point, so one triangle of each square there has no area
      // and is left out: the first at the top, the second at the bottom.
      if (r > 0) m.tri(a, b, c);
      if (r + 2 < rings.size()) m.tri(a, c, d);
    }
  return m;
}

// Radius 0.5 and reaching 1 up and down. The wall comes first, as pairs of a top vertex 2s and a
// bottom vertex 2s + 1, with the seam repeated. The caps have their own rims, as their normals
// point along the axis and not outward.
MeshData cylinderMesh(int segments) {
  MeshData m;
  for (int s = 0; s <= segments; ++s) {
    float phi = 2 * kPi * s / segments;
    vec3 n(std::cos(phi), 0, std::sin(phi));
    m.add(n * 0.5f + vec3(0, 1, 0), n);
    m.add(n * 0.5f - vec3(0, 1, 0), n);
  }
  for (int s = 0; s < segments; ++s) {
    auto a = uint16_t(s * 2), b = uint16_t(s * 2 + 1), c = uint16_t(s * 2 + 3),
         d = uint16_t(s * 2 + 2);
    m.tri(a, b, c);
    m.tri(a, c, d);
  }
  for (float y : {1.0f, -1.0f}) {
    vec3 n(0, y, 0);
    uint16_t center = m.add(vec3(0, y, 0), n);
    uint16_t first = uint16_t(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * kPi * s / segments;
      m.add(vec3(std::cos(phi) * 0.5f, y, std::sin(phi) * 0.5f), n);
    }
    for (int s = 0; s < segments; ++s) m.tri(center, uint16_t(first + s), uint16_t(first + s + 1));
  }
  return m;
}

// Faces up only, so with back faces culled it cannot be seen from below. init also uses it,
// doubled, as the quad for contact shadows.
MeshData planeMesh() {
  MeshData m;
  vec3 n(0, 1, 0);
  uint16_t a = m.add({-0.5f, 0, -0.5f}, n), b = m.add({0.5f, 0, -0.5f}, n),
           c = m.add({0.5f, 0, 0.5f}, n), d = m.add({-0.5f, 0, 0.5f}, n);
  m.tri(a, b, c);
  m.tri(a, c, d);
  return m;
}

struct Mesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

// Needs a current GL context; the caller owns the three GL objects. The per-instance attributes
// are left to drawRange, as their offsets change with each draw.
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
  // The vertex array remembers its index buffer, so it is unbound here lest a later index buffer
  // be bound into it.
  glBindVertexArray(0);
  return m;
}

// Copied to the GPU as it is: five vec4s, the matrix's four columns and the colour, which
// drawRange hands to locations 2 to 6.
struct Instance {
  glm::mat4 model;
  vec4 color;
};

// The motion a clip adds, in the animated object's own space; false for clips drawn
// elsewhere (the UI's) or not known.
bool clipMotion(const Animator& a, glm::mat4* out) {
  // Clips are pure functions of this time, so nothing is kept between frames.
  float t = a.phase * a.speed;
  glm::mat4 m(1.0f);
  if (a.clip == "walk") {
    // 1.8 strides per unit of t. The height uses the sine's absolute value, so the body bounces
    // twice a stride while it rocks 4 degrees to each side once.
    float step = t * 2 * kPi * 1.8f;
    m = glm::translate(m, vec3(0, 0.07f * std::abs(std::sin(step)), 0)) *
        glm::mat4_cast(eulerToRotation(vec3(0, 0, 4.0f * std::sin(step))));
  } else if (a.clip == "bob") {
    m = glm::translate(m, vec3(0, 0.12f * std::sin(t * 2 * kPi * 0.8f), 0));
  } else if (a.clip == "spin") {
    // Half a turn per unit of t. Wrapping at 360 keeps the angle small however long the clip runs.
    m = glm::mat4_cast(eulerToRotation(vec3(0, std::fmod(t * 180.0f, 360.0f), 0)));
  } else if (a.clip == "slide") {
    m = glm::translate(m, vec3(0, 0, 0.3f * std::sin(t * 2 * kPi * 0.5f)));
  } else if (a.clip == "dip") {
    // Plays once: down and back up over 0.35, lowest at 0.175. The clamp then holds the sine's
    // end, so the object rests at its own height.
    m = glm::translate(m, vec3(0, -0.18f * std::sin(kPi * std::clamp(t / 0.35f, 0.0f, 1.0f)), 0));
  } else if (a.clip == "pulse") {
    m = glm::scale(m, vec3(1.0f + 0.08f * std::sin(t * 2 * kPi * 1.5f)));
  } else {
    return false;
  }
  *out = m;
  return true;
}

}  // namespace

// Owns the GL objects of the drawing, so it must be made, used and destroyed with the same GL
// context current.
struct Renderer::Impl {
  explicit Impl(std::filesystem::path contentDir) : models(std::move(contentDir)) {}
  ~Impl();
  bool init(std::string* error);
  void collect(const World& world, vec3 eye);
  void pack(const glm::mat4& viewProj, vec3 eye, float fovDegrees);
  void add(MeshShape shape, const glm::mat4& m, vec4 color);
  void blobUnder(const glm::mat4& m, float bottomY, float radius);
  void boxShadow(const glm::mat4& m);
  void drawCamera(const Camera& cam, glm::ivec2 size);
  void drawRange(int batch, size_t first, size_t count);
  void drawBatches(const glm::mat4& viewProj, vec3 eye, bool withBlobs);
  bool paintIcon(const std::string& model, GLuint texture, glm::ivec2 at);

  ModelLibrary models;
  // Names already logged as unreadable; collect meets the same model every frame.
  std::set<std::string> reportedModels;
  std::array<Mesh, kBatches> meshes;
  Mesh blobMesh;
  GLuint meshProgram = 0, blobProgram = 0, instanceVbo = 0, blobVbo = 0;
  GLint uViewProj = -1, uLightDir = -1, uLightColor = -1, uSky = -1, uGround = -1, uEye = -1;
  GLint uBlobViewProj = -1;
  // One list per shape, opaque apart from transparent. collect fills them for the world and
  // paintIcon for a single model.
  std::array<std::vector<Instance>, kShapes> opaque, transparent;
  std::vector<Instance> packed;
  // Where each batch starts in packed and how many instances it has. pack writes them and
  // drawBatches reads them, so they describe the latest pack only.
  std::array<size_t, kBatches> opaqueAt{}, transparentAt{}, opaqueCount{}, transparentCount{};
  struct Blob {
    vec4 place, shape;
  };
  std::vector<Blob> blobs;
  // Lives for one collect. delta is in world space, so it can be put in front of the matrix of the
  // object or of anything below it.
  struct Animated {
    const GameObject* object;
    glm::mat4 delta;
  };
  std::vector<Animated> animated;
  UiPass ui;
  RenderStats stats;
  // Model icons are drawn at twice their size and halved into the atlas: smooth edges
  // without a multisampled target.
  GLuint iconFbo = 0, iconColor = 0, iconDepth = 0, atlasFbo = 0;
};

// GL ignores the name 0 in these calls, so this also clears up after an init that failed half way
// or when no icon was ever painted.
Renderer::Impl::~Impl() {
  for (Mesh& m : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  glDeleteVertexArrays(1, &blobMesh.vao);
  glDeleteBuffers(1, &blobMesh.vbo);
  glDeleteBuffers(1, &blobMesh.ibo);
  glDeleteBuffers(1, &instanceVbo);
  glDeleteBuffers(1, &blobVbo);
  glDeleteProgram(meshProgram);
  glDeleteProgram(blobProgram);
  GLuint fbos[] = {iconFbo, atlasFbo};
  GLuint rbs[] = {iconColor, iconDepth};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(2, rbs);
}

// Stops at the first failure, with the reason in error. The renderer must not be used for drawing
// then, as its meshes and buffers were not made.
bool Renderer::Impl::init(std::string* error) {
  meshProgram = gl::program(kMeshVertex, kMeshFragment, "mesh", error);
  if (!meshProgram) return false;
  blobProgram = gl::program(kBlobVertex, kBlobFragment, "shadow", error);
  if (!blobProgram) return false;
  uViewProj = glGetUniformLocation(meshProgram, "uViewProj");
  uLightDir = glGetUniformLocation(meshProgram, "uLightDir");
  uLightColor = glGetUniformLocation(meshProgram, "uLightColor");
  uSky = glGetUniformLocation(meshProgram, "uSky");
  uGround = glGetUniformLocation(meshProgram, "uGround");
  uEye = glGetUniformLocation(meshProgram, "uEye");
  uBlobViewProj = glGetUniformLocation(blobProgram, "uViewProj");
  // The second round makes the coarse set, with half the segments and rings. Box and plane are the
  // same in both but are uploaded twice, so that each batch number has a mesh.
  for (int lod = 0; lod < 2; ++lod) {
    int segments = lod ? 10 : 20, rings = lod ? 3 : 6, at = lod * kShapes;
    meshes[at + int(MeshShape::Box)] = upload(boxMesh());
    meshes[at + int(MeshShape::Cylinder)] = upload(cylinderMesh(segments));
    meshes[at + int(MeshShape::Sphere)] = upload(roundMesh(0.0f, segments, rings));
    meshes[at + int(MeshShape::Capsule)] = upload(roundMesh(0.5f, segments, rings));
    meshes[at + int(MeshShape::Plane)] = upload(planeMesh());
  }
  MeshData quad = planeMesh();
  // Grows the quad from 0.5 to 1 each way, so the shadow shader can multiply it by half sizes
  // directly.
  for (Vertex& v : quad.vertices) v.pos *= 2.0f;
  blobMesh = upload(quad);
  glGenBuffers(1, &instanceVbo);
  glGenBuffers(1, &blobVbo);
  return ui.init(
      models.contentDir(),
      [this](const std::string& model, GLuint texture, glm::ivec2 at) {
        // The callback keeps this pointer, so the Impl must stay where it is; Renderer holds it
        // through a pointer.
        return paintIcon(model, texture, at);
      },
      error);
}

// The model seen from the front, a little from the right and above, filling the square.
bool Renderer::Impl::paintIcon(const std::string& name, GLuint texture, glm::ivec2 at) {
  std::string error;
  const Model* model = models.get(name, &error);
  // Without parts the bounds below would stay inside out, so such a model counts as one that
  // cannot be drawn.
  if (!model || model->parts.empty()) return false;
  const int side = PictureAtlas::kIconSide, big = side * 2;
  // The caller may be drawing to any target, an OffscreenTarget for one, so its framebuffer and
  // viewport are put back at the end.
  GLint previous = 0, viewport[4];
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Made with the first icon and kept for the rest; a game without model icons never pays for
  // them.
  if (!iconFbo) {
    glGenFramebuffers(1, &iconFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, iconFbo);
    glGenRenderbuffers(1, &iconColor);
    glBindRenderbuffer(GL_RENDERBUFFER, iconColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, big, big);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, iconColor);
    glGenRenderbuffers(1, &iconDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, iconDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, big, big);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              iconDepth);
    glGenFramebuffers(1, &atlasFbo);
  }

  // Lifted clear of the floor, where the shading darkens the sides.
  const glm::mat4 place = glm::translate(glm::mat4(1.0f), vec3(0, 2, 0));
  // Only a rotation, without a position: the orthographic box below is fitted round the model
  // instead of the camera being moved.
  const glm::mat4 view = glm::inverse(glm::mat4_cast(eulerToRotation(vec3(18.0f, 200.0f, 0.0f))));
  for (int s = 0; s < kShapes; ++s) {
    opaque[s].clear();
    transparent[s].clear();
  }
  // Bounds in view space, starting inside out so the first corner sets both.
  vec3 lo(1e9f), hi(-1e9f);
  for (const ModelPart& part : model->parts) {
    glm::mat4 pm = place * glm::translate(glm::mat4(1.0f), part.position) *
                   glm::mat4_cast(part.rotation) * glm::scale(glm::mat4(1.0f), part.scale);
    add(part.shape, pm, part.color);
    // The unit shapes reach 0.5 from their centre, the cylinder and capsule 1 up and down.
    float ey = part.shape == MeshShape::Cylinder || part.shape == MeshShape::Capsule ? 1.0f
               : part.shape == MeshShape::Plane                                      ? 0.0f
                                                                                     : 0.5f;
    for (int k = 0; k < 8; ++k) {
      vec3 corner((k & 1) ? 0.5f : -0.5f, (k & 2) ? ey : -ey, (k & 4) ? 0.5f : -0.5f);
      vec3 v = vec3(view * pm * vec4(corner, 1.0f));
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
    }
  }
  vec2 centre = vec2(lo + hi) * 0.5f;
  // Half the larger side, so the icon stays square and nothing is stretched, with 8% of margin.
  // The small constant keeps the box from having no size: a model 2 wide and 1 high gets half =
  // 1.081.
  float half = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f * 1.08f + 1e-3f;
  // View space is left-handed, with z growing away from the viewer, so lo.z is the nearest point.
  // The extra unit at each end keeps the model off the near and far planes.
  glm::mat4 proj = glm::orthoLH_NO(centre.x - half, centre.x + half, centre.y - half,
                                   centre.y + half, lo.z - 1.0f, hi.z + 1.0f);
  glm::mat4 viewProj = proj * view;
  // An orthographic view has no eye, but the highlights and the detail test need one, so a point
  // 10 units in front of the model serves.
  vec3 eye = vec3(glm::inverse(view) * vec4(centre, lo.z - 10.0f, 1.0f));
  // The narrow angle of 1 degree shrinks the coarse limit to about 0.0007 of the distance, so an
  // icon's parts get the full meshes unless they are tiny.
  pack(viewProj, eye, 1.0f);

  glBindFramebuffer(GL_FRAMEBUFFER, iconFbo);
  glViewport(0, 0, big, big);
  // Starts from empty, so only the model ends up in the icon; the blending then leaves colour
  // multiplied by alpha, the form the atlas stores.
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // No shadows: blobs may still hold those of the previous frame's world.
  drawBatches(viewProj, eye, false);

  glBindFramebuffer(GL_READ_FRAMEBUFFER, iconFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, atlasFbo);
  // Attached anew for each icon, as the texture is the caller's and may change.
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  // Framebuffer rows run bottom up, the atlas's top down.
  glBlitFramebuffer(0, 0, big, big, at.x, at.y + side, at.x + side, at.y, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  return true;
}

// Drops anything that is not a drawable shape, MeshShape::Model included, and anything all but
// invisible. Alpha from 0.999 up counts as opaque, which saves the blending.
void Renderer::Impl::add(MeshShape shape, const glm::mat4& m, vec4 color) {
  int s = int(shape);
  if (s < 0 || s >= kShapes || color.w <= 0.002f) return;
  (color.w < 0.999f ? transparent : opaque)[s].push_back({m, color});
}

// A round-looking shadow made from a small square with a wide fade: radius 1 gives half sizes of
// 0.45 and a softness of 0.7, so it is gone by 1.15 from the centre. It is lifted slightly off the
// ground so the two do not flicker through each other.
void Renderer::Impl::blobUnder(const glm::mat4& m, float bottomY, float radius) {
  vec3 p(m[3]);
  blobs.push_back({vec4(p.x, bottomY + 0.012f, p.z, radius * 0.7f),
                   vec4(radius * 0.45f, radius * 0.45f, 1.0f, 0.0f)});
}

// Upright boxes standing on something get a soft contact shadow under their footprint;
// walls and floors are too big to want one.
void Renderer::Impl::boxShadow(const glm::mat4& m) {
  // The matrix's columns are the box's axes in the world, and their lengths are its sizes, as the
  // unit box is 1 across.
  vec3 x(m[0]), y(m[1]), z(m[2]);
  float lx = glm::length(x), ly = glm::length(y), lz = glm::length(z);
  // Skips slivers, boxes without height and boxes tilted by more than about 11 degrees, whose
  // cosine falls below 0.98; their footprint would no longer be a rectangle.
  if (lx < 0.05f || lz < 0.05f || ly < 1e-4f || std::abs(y.y) < 0.98f * ly) return;
  if (lx > 12.0f || lz > 12.0f) return;
  vec3 bottom = vec3(m * vec4(0, -0.5f, 0, 1));
  // Boxes that start well below height 0 are sunk into the ground and have no edge there to shade.
  if (bottom.y < -0.2f) return;
  // The direction of the footprint on the ground, so the shadow turns with the box. The tests
  // above rule out a zero length here.
  vec2 ax = glm::normalize(vec2(x.x, x.z));
  blobs.push_back(
      {vec4(bottom.x, bottom.y + 0.01f, bottom.z, 0.28f), vec4(lx * 0.5f, lz * 0.5f, ax.x, ax.y)});
}

// Runs once a frame, before any camera is drawn; eye only decides the order of the transparent
// instances, which all cameras then share.
void Renderer::Impl::collect(const World& world, vec3 eye) {
  for (int s = 0; s < kShapes; ++s) {
    opaque[s].clear();
    transparent[s].clear();
  }
  blobs.clear();
  animated.clear();
  for (const Animator* a : world.all<Animator>()) {
    glm::mat4 local;
    if (!a->playing() || a->gameObject().get<RectTransform>() || !clipMotion(*a, &local)) continue;
    glm::mat4 w = a->gameObject().localToWorld();
    // Goes to the object's own space, moves there and comes back, which makes the motion usable on
    // world matrices. For a child with matrix w * rel, delta * (w * rel) is w * local * rel, so
    // the child moves along.
    animated.push_back({&a->gameObject(), w * local * glm::inverse(w)});
  }
  for (const MeshRenderer* mr : world.all<MeshRenderer>()) {
    if (!mr->isActiveAndEnabled()) continue;
    const GameObject& o = mr->gameObject();
    glm::mat4 m = o.localToWorld();
    // Walks from the object up to its root and puts each motion in front, so an outer motion
    // carries the inner ones: a bobbing part on a walking body does both.
    if (!animated.empty())
      for (const GameObject* p = &o; p; p = p->parent())
        for (const Animated& a : animated)
          if (a.object == p) m = a.delta * m;
    if (mr->shape != MeshShape::Model) {
      add(mr->shape, m, mr->color);
      // Things more than half faded cast no shadow, so a ghostly object does not darken the floor.
      if (mr->shape == MeshShape::Box && mr->color.w > 0.5f) boxShadow(m);
      if (mr->shape == MeshShape::Capsule && mr->color.w > 0.5f) {
        // A capsule reaches 1 below its centre in its own space, not 0.5 as a box does.
        vec3 bottom = vec3(m * vec4(0, -1, 0, 1));
        blobUnder(m, bottom.y, 0.65f * glm::length(vec3(m[0])));
      }
      continue;
    }
    std::string error;
    const Model* model = models.get(mr->model, &error);
    if (!model) {
      // insert tells whether the name is new, so each missing model is logged once.
      if (reportedModels.insert(mr->model).second) world.log().line(error);
      continue;
    }
    // How far the model spreads from its origin across the ground, with 0.2 as the least. A part
    // at x = 1 with scale 0.6 reaches 1 + 0.3 = 1.3, and the shadow is sized from the widest part.
    float reach = 0.2f;
    for (const ModelPart& part : model->parts) {
      glm::mat4 pm = m * glm::translate(glm::mat4(1.0f), part.position) *
                     glm::mat4_cast(part.rotation) * glm::scale(glm::mat4(1.0f), part.scale);
      // The renderer's alpha fades the whole model; its colour is not used, as the parts have
      // their own.
      add(part.shape, pm, part.color * vec4(1, 1, 1, mr->color.w));
      reach = std::max(reach, glm::length(vec2(part.position.x, part.position.z)) +
                                  0.5f * std::max(std::abs(part.scale.x), std::abs(part.scale.z)));
    }
    if (!model->parts.empty() && mr->color.w > 0.5f)
      blobUnder(m, vec3(m[3]).y, reach * 1.1f * glm::length(vec3(m[0])));
  }
  for (const ParticleSystem* ps : world.all<ParticleSystem>()) {
    // Particles with a picture are drawn with the UI's pictures, facing the camera.
    if (!ps->isActiveAndEnabled() || ps->gameObject().get<RectTransform>() || !ps->sprite.empty())
      continue;
    vec3 origin = ps->gameObject().position();
    forEachParticle(*ps, [&](const Particle& p) {
      WorldParticle w = worldParticle(p, origin);
      // Flat flakes, a fifth as thick as they are long, so the tumbling shows.
      glm::mat4 m = glm::translate(glm::mat4(1.0f), w.at) * glm::mat4_cast(w.spin) *
                    glm::scale(glm::mat4(1.0f), vec3(w.size, w.size * 0.2f, w.size * 0.7f));
      // Each particle keeps a brightness of its own between 0.75 and 1.2, as its random numbers
      // are fixed.
      add(MeshShape::Box, m, ps->color * vec4(vec3(0.75f + 0.45f * p.random.w), 1.0f));
    });
  }
  // Farthest first, so what is nearer blends over it.
  for (auto& list : transparent)
    std::sort(list.begin(), list.end(), [&](const Instance& a, const Instance& b) {
      // Squared distances sort in the same order as distances and save the roots.
      vec3 da = vec3(a.model[3]) - eye, db = vec3(b.model[3]) - eye;
      return glm::dot(da, da) > glm::dot(db, db);
    });
  glBindBuffer(GL_ARRAY_BUFFER, blobVbo);
  // Shadows are uploaded once here, unlike the instances, as they are the same for every camera
  // and are not culled.
  glBufferData(GL_ARRAY_BUFFER, blobs.size() * sizeof(Blob), blobs.data(), GL_STREAM_DRAW);
}

// Keeps what the camera can see: on phones and software rasterisers the vertices of goods
// behind the camera cost as much as those in view.
void Renderer::Impl::pack(const glm::mat4& viewProj, vec3 eye, float fovDegrees) {
  // Below about 30 pixels across on a 720-pixel-high view, the coarse mesh looks the same.
  float coarseBelow = 0.04f * std::tan(glm::radians(std::clamp(fovDegrees, 1.0f, 170.0f)) * 0.5f) /
                      std::tan(glm::radians(27.5f));
  // glm stores columns; after the transpose t[0] to t[3] are the rows that the planes are made
  // from.
  glm::mat4 t = glm::transpose(viewProj);
  // Inside the view -w <= x, y, z <= w holds in clip space, and each of the six limits is a sum or
  // difference of two rows: left and right, bottom and top, near and far.
  std::array<vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Scaled to unit normals, so that a plane's value at a point is a distance that can be compared
  // with a radius.
  for (vec4& p : planes) p /= glm::length(vec3(p));
  // 0 hidden, 1 in full detail, 2 coarse.
  auto detail = [&](const Instance& inst) {
    vec3 c(inst.model[3]);
    // Radius of a sphere round the instance. The y axis counts double because cylinders and
    // capsules reach 1 along it; for a box this is larger than needed, which may keep a hidden one
    // but never drops a visible one.
    float r = 0.5f * std::sqrt(glm::dot(vec3(inst.model[0]), vec3(inst.model[0])) +
                               4.0f * glm::dot(vec3(inst.model[1]), vec3(inst.model[1])) +
                               glm::dot(vec3(inst.model[2]), vec3(inst.model[2])));
    for (const vec4& p : planes)
      if (glm::dot(vec3(p), c) + p.w < -r) return 0;
    // At a field of view of 55 degrees coarseBelow is 0.04, so 10 units away anything with a
    // radius under 0.4 gets the coarse mesh. A narrower view lowers the limit, as it magnifies.
    return r < coarseBelow * glm::length(c - eye) ? 2 : 1;
  };
  packed.clear();
  // Transparent ones keep their far-to-near order within a batch.
  auto put = [&](const std::vector<Instance>& from, int shape, std::array<size_t, kBatches>& at,
                 std::array<size_t, kBatches>& count) {
    // Goes over the list once for each detail, so the instances of a batch end up side by side and
    // one draw call covers them.
    for (int lod = 1; lod <= 2; ++lod) {
      int batch = (lod - 1) * kShapes + shape;
      at[batch] = packed.size();
      for (const Instance& i : from)
        if (detail(i) == lod) packed.push_back(i);
      count[batch] = packed.size() - at[batch];
    }
  };
  for (int s = 0; s < kShapes; ++s) put(opaque[s], s, opaqueAt, opaqueCount);
  for (int s = 0; s < kShapes; ++s) put(transparent[s], s, transparentAt, transparentCount);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // Each camera replaces the buffer's contents whole. GL keeps the old data for draws already
  // issued, so an earlier camera's picture is not disturbed.
  glBufferData(GL_ARRAY_BUFFER, packed.size() * sizeof(Instance), packed.data(), GL_STREAM_DRAW);
  // Summed over the cameras: an object seen by two counts twice.
  stats.instances += int(packed.size());
}

void Renderer::Impl::drawRange(int batch, size_t first, size_t count) {
  // An empty batch costs no draw call; most scenes leave some batches empty.
  if (!count) return;
  const Mesh& mesh = meshes[batch];
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  for (int i = 0; i < 5; ++i) {
    GLuint loc = 2 + i;
    glEnableVertexAttribArray(loc);
    // OpenGL ES 3.0 has no draw that starts at a given instance, so the batch's start goes into
    // the pointers: with first = 3 the matrix begins at byte 240 and the colour at 304.
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(first * sizeof(Instance) + i * sizeof(vec4)));
    // Advances once per instance; without it each vertex would take the next instance's matrix.
    glVertexAttribDivisor(loc, 1);
  }
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                          GLsizei(count));
  ++stats.drawCalls;
}

// Needs collect to have run for this frame. Depth is cleared either way, so a camera that keeps
// the colours draws over the earlier picture instead of being hidden by its depths.
void Renderer::Impl::drawCamera(const Camera& cam, glm::ivec2 size) {
  if (cam.clearColour) {
    vec4 bg = cam.background;
    glClearColor(bg.x, bg.y, bg.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  // The max keeps a window of no height from dividing by zero.
  glm::mat4 viewProj = cam.projection(float(size.x) / float(std::max(size.y, 1))) * cam.view();
  vec3 eye = cam.gameObject().position();
  pack(viewProj, eye, cam.fieldOfView);
  drawBatches(viewProj, eye, true);
}

// Draws what the latest pack left, into the framebuffer and viewport bound by the caller. It sets
// the depth, culling and blending state it needs, as other drawing may have changed it.
void Renderer::Impl::drawBatches(const glm::mat4& viewProj, vec3 eye, bool withBlobs) {
  glUseProgram(meshProgram);
  glUniformMatrix4fv(uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  // Points towards the light, as the fragment shader's dot product expects, and has length 1.
  vec3 light = glm::normalize(vec3(-0.35f, 0.9f, -0.45f));
  glUniform3fv(uLightDir, 1, glm::value_ptr(light));
  glUniform3f(uLightColor, 0.42f, 0.4f, 0.36f);
  glUniform3f(uSky, 0.6f, 0.62f, 0.68f);
  glUniform3f(uGround, 0.42f, 0.4f, 0.4f);
  glUniform3fv(uEye, 1, glm::value_ptr(eye));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // left-handed space: outward faces wind clockwise on screen
  glDisable(GL_BLEND);
  // Opaque things go first and write depth, so what lies behind them is rejected in the later
  // passes.
  for (int b = 0; b < kBatches; ++b) drawRange(b, opaqueAt[b], opaqueCount[b]);

  glEnable(GL_BLEND);
  // Alpha has factors of its own, so that painting on an empty icon gives premultiplied colour:
  // red at alpha 0.5 over nothing becomes (0.5, 0, 0, 0.5).
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent things are still tested against depth but do not write it, or a nearer one drawn
  // first would cut out another behind it.
  glDepthMask(GL_FALSE);
  // After the opaque pass, so the shadows fall on finished floors, and before the transparent one,
  // so glass blends over them.
  if (withBlobs && !blobs.empty()) {
    glUseProgram(blobProgram);
    glUniformMatrix4fv(uBlobViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(blobMesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, blobVbo);
    for (GLuint loc : {2u, 3u}) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Blob),
                            reinterpret_cast<void*>((loc - 2) * sizeof(vec4)));
      glVertexAttribDivisor(loc, 1);
    }
    // A flat quad on the ground has no inside, so its winding is left out of account.
    glDisable(GL_CULL_FACE);
    glDrawElementsInstanced(GL_TRIANGLES, blobMesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            GLsizei(blobs.size()));
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
    // The transparent batches need the mesh program again; its uniforms are still set from above.
    glUseProgram(meshProgram);
  }
  for (int b = 0; b < kBatches; ++b) drawRange(b, transparentAt[b], transparentCount[b]);
  // glClear obeys the depth mask, so leaving it off would keep the next camera's or icon's clear
  // from touching the depth.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Defined here and not in the class, because the pointer to Impl can only be destroyed where Impl
// is complete.
Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::init(const std::filesystem::path& contentDir, std::string* error) {
  impl_ = std::make_unique<Impl>(contentDir);
  return impl_->init(error);
}

// Needs init to have succeeded, and draws into the framebuffer bound by the caller.
void Renderer::render(const World& world, glm::ivec2 size) {
  Impl& r = *impl_;
  // First of all, so that icons painted meanwhile cannot overwrite the lists collect fills. The
  // counts are reset after it, so icons are left out of the statistics.
  r.ui.preparePictures(world);
  r.stats = {};
  glViewport(0, 0, size.x, size.y);
  std::vector<Camera*> cameras = drawingCameras(world);
  // Transparent things are sorted for the main camera if there is one, else for the first that
  // draws, else from the origin.
  vec3 eye = cameras.empty() ? vec3(0.0f) : cameras.front()->gameObject().position();
  if (Camera* main = mainCamera(world)) eye = main->gameObject().position();
  r.collect(world, eye);
  // Without a camera nothing else would clear the picture, and the UI would be drawn over the last
  // frame.
  if (cameras.empty()) {
    glClearColor(0.09f, 0.11f, 0.16f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const Camera* cam : cameras) r.drawCamera(*cam, size);
  r.ui.draw(world, size);
  r.stats.drawCalls += r.ui.drawCalls();
}

// All zero before init, so it may be asked at any time.
RenderStats Renderer::stats() const {
  return impl_ ? impl_->stats : RenderStats{};
}

// ---- OffscreenTarget ----------------------------------------------------------------------

OffscreenTarget::~OffscreenTarget() {
  GLuint fbos[] = {msFbo_, fbo_};
  GLuint rbs[] = {msColor_, msDepth_, color_, depth_};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(4, rbs);
}

// Always makes a plain target, which is the one that can be read, and adds a multisampled one to
// draw into where that works. Only a failure of the plain one is an error.
bool OffscreenTarget::create(glm::ivec2 size, std::string* error) {
  size_ = size;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // At most four samples, fewer where the device offers fewer.
  int samples = gl::softwareRasteriser() ? 0 : std::min(4, int(maxSamples));
  auto makeFbo = [&](GLuint* fbo, GLuint* color, GLuint* depth, int n) {
    glGenFramebuffers(1, fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
    glGenRenderbuffers(1, color);
    glBindRenderbuffer(GL_RENDERBUFFER, *color);
    // With n = 0 this is ordinary storage, so one lambda serves both targets.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, *color);
    glGenRenderbuffers(1, depth);
    glBindRenderbuffer(GL_RENDERBUFFER, *depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  if (!makeFbo(&fbo_, &color_, &depth_, 0)) {
    *error = "cannot make an offscreen picture of " + std::to_string(size.x) + "x" +
             std::to_string(size.y);
    return false;
  }
  if (samples > 1 && !makeFbo(&msFbo_, &msColor_, &msDepth_, samples)) {
    // Falls back to drawing straight into the plain target. The names must be zeroed, since
    // bindForDrawing and resolveForReading choose by msFbo_ and the destructor deletes what is
    // left.
    GLuint fbos[] = {msFbo_};
    GLuint rbs[] = {msColor_, msDepth_};
    glDeleteFramebuffers(1, fbos);
    glDeleteRenderbuffers(2, rbs);
    msFbo_ = msColor_ = msDepth_ = 0;
  }
  samples_ = msFbo_ ? samples : 0;
  bindForDrawing();
  return true;
}

void OffscreenTarget::bindForDrawing() {
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : fbo_);
}

// Multisampled pixels cannot be read directly, so they are averaged into the plain target first.
// It leaves the plain target bound, so call bindForDrawing again before the next frame.
void OffscreenTarget::resolveForReading() {
  if (msFbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

}  // namespace sm
