// The renderer's own parts, shared by its files (Renderer, RendererMeshes, RendererShaders,
// RendererShadows): the unit meshes it draws every shape from, its shader sources, and the
// state it keeps between frames. Only the renderer's files include it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Camera.h"
#include "platform/Math.h"
#include "platform/Models.h"
#include "platform/Scenery.h"
#include "platform/backend/Gl.h"
#include "platform/backend/OcclusionBuffer.h"
#include "platform/backend/Renderer.h"
#include "platform/backend/UiPass.h"

namespace sm {
namespace render {

constexpr int kShapes = 5;   // every MeshShape but Model, which is drawn as its parts
constexpr int kDetails = 4;  // full, coarse for the small, rough, and a few faces for specks
constexpr int kBatches = kShapes * kDetails;
// Then a batch a shape of the boxes and planes whose tops take baked shadows, drawn with the
// full mesh (the same at every detail).
constexpr int kReceiving = kBatches, kAllBatches = kBatches + kShapes;
constexpr float kPi = 3.14159265f;
// Drawn frames a mesh must stand still before its contact shadow is baked: long enough that
// what is placed as a level starts (and what merely pauses) is not baked and baked again.
constexpr int64_t kSettleFrames = 20;
constexpr int kShadowLayers = 8;       // heights of baked shadows; uShadowMap's length
constexpr float kShadowTexel = 0.05f;  // metres a texel of the baked shadows, at finest
// How far over a top a still thing's shadow may lie and still be drawn: a good lying in a cart
// whose floor is a little under its foot. Higher, with nothing under, it is no contact shadow.
constexpr float kRestingGap = 0.08f;
constexpr int kShadowSide = 1024;  // texels a baked layer, at most, along x and z

// The mesh shader draws every instance of a unit shape, in a kind for each way of shading
// it; the blob shader the contact shadows drawn over the view.
enum class MeshKind { Flat, Receives, Round };  // boxes and planes; those taking shadows; round
constexpr int kMeshKinds = 3;
std::string meshShader(MeshKind kind, bool fragment);
extern const char* const kBlobVertex;
extern const char* const kBlobFragment;

struct Vertex {
  vec3 pos;
  vec3 normal;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
  // Triangles face out whichever way they were listed: fewer ways to get one wrong.
  void tri(uint16_t a, uint16_t b, uint16_t c) {
    const Vertex &va = vertices[a], &vb = vertices[b], &vc = vertices[c];
    vec3 n = va.normal + vb.normal + vc.normal;
    if (glm::dot(glm::cross(vb.pos - va.pos, vc.pos - va.pos), n) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  uint16_t add(vec3 p, vec3 n) {
    vertices.push_back({p, n});
    return static_cast<uint16_t>(vertices.size() - 1);
  }
};

// Unit shapes about the origin, a unit across (the cylinder and capsule 2 high, as their
// colliders); round ones with `segments` sides and `halfRings` rings a hemisphere.
MeshData boxMesh();
MeshData cylinderMesh(int segments);
MeshData roundMesh(float stretch, int segments, int halfRings);
MeshData planeMesh();

struct Mesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};
// Into vertex and index buffers, with the vertex layout the mesh shader reads.
Mesh upload(const MeshData& d);

struct Instance {
  glm::mat4 model;
  vec4 color;
};

}  // namespace render

struct Renderer::Impl {
  explicit Impl(std::filesystem::path contentDir) : models(std::move(contentDir)) {}
  ~Impl();
  bool init(std::string* error);
  struct Blob {
    vec4 place, shape;
  };
  // What is kept of one mesh between frames: its model, looked up once, and whether it has
  // stood still long enough for its contact shadow to be baked.
  struct Tracked {
    uint64_t serial = 0, stamp = 0;
    int64_t firstFrame = 0, stillSince = 0, seenFrame = 0;
    bool mobile = false;
    std::string modelName;
    const Model* model = nullptr;
    float detailRadius = 0.0f;  // of the model's widest round part, in the model's own space
  };
  // An upright box or plane of something still, whose top can take baked shadows.
  struct Receiver {
    int shape;
    size_t index;  // in opaque[shape]
    float top;
    vec2 lo, hi;
    const GameObject* owner;  // valid while the still things it came from are
  };
  struct ShadowLayer {
    float lo, hi;       // tops of the receivers it darkens
    vec2 corner, size;  // the ground it covers, in metres
  };

  void collect(const World& world, vec3 eye);
  // `pose` turns a model's limbs (see ModelPart): the stride and whether it holds.
  void expand(const MeshRenderer& mr, const Tracked& t, const glm::mat4& m, bool still,
              vec2 pose = vec2(0.0f));
  // What the view shows into `packed`, by level of detail; `cullHidden` leaves out what big
  // boxes hide (not for icons).
  void pack(const glm::mat4& viewProj, vec3 eye, float fovDegrees, bool cullHidden);
  bool add(MeshShape shape, const glm::mat4& m, vec4 color);
  void receive(MeshShape shape, const glm::mat4& m, const GameObject* owner);
  void cast(const Blob& blob, bool still, uint64_t key, const GameObject* caster);
  Blob blobUnder(const glm::mat4& m, float bottomY, float radius);
  bool boxShadow(const glm::mat4& m, Blob* blob);
  Tracked& track(const MeshRenderer& mr, bool animated);
  void bakeShadows();
  void stream(GLuint vbo, size_t* capacity, const void* data, size_t bytes);
  void drawCamera(const Camera& cam, glm::ivec2 size);
  void drawRange(int batch, size_t first, size_t count);
  void drawBatches(const glm::mat4& viewProj, vec3 eye, bool withBlobs);
  bool paintIcon(const std::string& model, GLuint texture, glm::ivec2 at);
  // The capped 3D view's target, made (again) when the view's size or samples change; bound.
  bool bindScene(glm::ivec2 scene, int samples);
  // The capped 3D view, resolved, over the whole of `frame` (the framebuffer `into`).
  void upscale(GLuint into, glm::ivec2 frame);

  ModelLibrary models;
  std::set<std::string> reportedModels;
  std::array<render::Mesh, render::kBatches> meshes;
  render::Mesh blobMesh;
  struct MeshProgram {
    GLuint id = 0;
    GLint viewProj = -1, lightDir = -1, lightColor = -1, sky = -1, ground = -1, eye = -1;
    GLint shadowMap = -1;
  };
  std::array<MeshProgram, render::kMeshKinds> meshPrograms;
  GLuint blobProgram = 0, instanceVbo = 0, blobVbo = 0;
  GLint uBlobViewProj = -1;
  std::array<std::vector<render::Instance>, render::kShapes> opaque, transparent;
  std::vector<render::Instance> packed;
  std::vector<uint16_t> keys;  // each instance's bucket of detail and distance, as packed
  render::OcclusionBuffer occlusion;
  std::array<size_t, render::kAllBatches> opaqueAt{}, transparentAt{}, opaqueCount{},
      transparentCount{};
  size_t instanceCapacity = 0, blobCapacity = 0;
  // Contact shadows: drawn over the view for what moves, baked for what stands still.
  std::vector<Blob> blobs, stillBlobs, unbakedStill;
  std::vector<const GameObject*> stillCasters;  // of each of stillBlobs
  std::vector<Receiver> receivers;
  // The meshes of this frame, moving and still; what the still ones added is kept at the
  // front of `opaque` (and a copy of `transparent`), with the tops and shadows they gave,
  // while `keptStillSet` (of which still things, in order, placed where, looking how) holds.
  struct Drawn {
    const MeshRenderer* mr;
    const Tracked* t;
    glm::mat4 m;
    vec2 pose{0.0f};
  };
  std::vector<Drawn> moving, stillOnes;
  std::array<size_t, render::kShapes> keptOpaque{};
  std::array<std::vector<render::Instance>, render::kShapes> keptTransparent;
  uint64_t keptStillSet = 0;
  bool stillKept = false;
  std::vector<ShadowLayer> layers;
  std::unordered_map<const MeshRenderer*, Tracked> tracked;
  int64_t frame = 0;  // frames drawn
  uint64_t stillSignature = 0, bakedSignature = 0;
  bool baked = false;
  GLuint shadowTexture = 0, shadowFbo = 0;
  glm::ivec3 shadowSize{0};
  struct Animated {
    const GameObject* object;
    glm::mat4 delta;
  };
  std::vector<Animated> animated;
  // The characters' limbs: the stride of a walk (-1 to 1) and 1 while holding, by object.
  struct Posed {
    const GameObject* object;
    vec2 pose;
  };
  std::vector<Posed> posed;
  UiPass ui;
  RenderStats stats;
  // Model icons are drawn at twice their size and halved into the atlas: smooth edges
  // without a multisampled target.
  GLuint iconFbo = 0, iconColor = 0, iconDepth = 0, atlasFbo = 0;
  std::unique_ptr<OffscreenTarget> sceneTarget;
  bool software = false;  // the context draws on the CPU, where smoothing costs a frame's fill
  GLint maxSamples = 0;
  GLuint upscaleProgram = 0, upscaleVao = 0;
};

}  // namespace sm
