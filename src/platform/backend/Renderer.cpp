#include "platform/backend/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Camera.h"
#include "platform/IkPuppet.h"
#include "platform/Models.h"
#include "platform/Scenery.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/backend/Particles.h"
#include "platform/backend/RendererParts.h"
#include "platform/backend/UiPass.h"

namespace sm {

using namespace render;

namespace {

// Reaches past every unit shape scaled by `scale` (the cylinder and capsule reach 1 up).
float radiusOf(vec3 scale) {
  return 0.5f * std::sqrt(scale.x * scale.x + 4.0f * scale.y * scale.y + scale.z * scale.z);
}
// The radius of the circle a round shape so scaled shows from the side, which its number of
// segments is for.
float roundOf(float scaleX, float scaleZ) {
  return 0.5f * std::max(std::abs(scaleX), std::abs(scaleZ));
}

// Where a walk is in its stride, in radians: a whole turn is a step with each foot.
float walkStep(const Animator& a) {
  return a.phase * a.speed * 2 * kPi * 1.8f;
}

// A limb of a model turned about its pivot: the stride's swing, or its hold.
glm::mat4 limbPose(const ModelPart& part, vec2 pose) {
  float degrees = pose.y > 0.5f && part.hold != 0.0f ? part.hold : part.swing * pose.x;
  if (degrees == 0.0f) return glm::mat4(1.0f);
  return glm::translate(glm::mat4(1.0f), part.pivot) *
         glm::mat4_cast(eulerToRotation(vec3(degrees, 0, 0))) *
         glm::translate(glm::mat4(1.0f), -part.pivot);
}

// The motion a clip adds, in the animated object's own space; false for clips drawn
// elsewhere (the UI's) or not known.
bool clipMotion(const Animator& a, glm::mat4* out) {
  float t = a.phase * a.speed;
  glm::mat4 m(1.0f);
  if (a.clip == "walk") {
    float step = walkStep(a);
    m = glm::translate(m, vec3(0, 0.07f * std::abs(std::sin(step)), 0)) *
        glm::mat4_cast(eulerToRotation(vec3(0, 0, 4.0f * std::sin(step))));
  } else if (a.clip == "bob") {
    m = glm::translate(m, vec3(0, 0.12f * std::sin(t * 2 * kPi * 0.8f), 0));
  } else if (a.clip == "spin") {
    m = glm::mat4_cast(eulerToRotation(vec3(0, std::fmod(t * 180.0f, 360.0f), 0)));
  } else if (a.clip == "slide") {
    m = glm::translate(m, vec3(0, 0, 0.3f * std::sin(t * 2 * kPi * 0.5f)));
  } else if (a.clip == "dip") {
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
  for (const MeshProgram& p : meshPrograms) glDeleteProgram(p.id);
  glDeleteProgram(blobProgram);
  glDeleteTextures(1, &shadowTexture);
  glDeleteFramebuffers(1, &shadowFbo);
  GLuint fbos[] = {iconFbo, atlasFbo};
  GLuint rbs[] = {iconColor, iconDepth};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(2, rbs);
  glDeleteProgram(upscaleProgram);
  glDeleteVertexArrays(1, &upscaleVao);
}

bool Renderer::Impl::init(std::string* error) {
#if defined(__GLIBC__)
  // A software rasteriser takes and frees megabytes of working memory every frame; handed
  // back to the kernel each time, it is faulted in again page by page the next frame.
  if (gl::softwareRasteriser()) mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
  software = gl::softwareRasteriser();
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  for (int k = 0; k < kMeshKinds; ++k) {
    MeshProgram& p = meshPrograms[k];
    p.id = gl::program(meshShader(MeshKind(k), false).c_str(),
                       meshShader(MeshKind(k), true).c_str(), "mesh", error);
    if (!p.id) return false;
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    p.lightDir = glGetUniformLocation(p.id, "uLightDir");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.sky = glGetUniformLocation(p.id, "uSky");
    p.ground = glGetUniformLocation(p.id, "uGround");
    p.eye = glGetUniformLocation(p.id, "uEye");
    p.shadowMap = glGetUniformLocation(p.id, "uShadowMap");
    glUseProgram(p.id);
    glUniform1i(glGetUniformLocation(p.id, "uShadows"), 2);  // units 0 and 1 are the canvas's
  }
  glUseProgram(0);
  blobProgram = gl::program(kBlobVertex, kBlobFragment, "shadow", error);
  if (!blobProgram) return false;
  uBlobViewProj = glGetUniformLocation(blobProgram, "uViewProj");
  // One clear texel until something is baked, so the sampler always has a whole texture.
  glGenTextures(1, &shadowTexture);
  glBindTexture(GL_TEXTURE_2D_ARRAY, shadowTexture);
  const unsigned char clear = 255;
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_R8, 1, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &clear);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  shadowSize = {1, 1, 1};
  for (int lod = 0; lod < kDetails; ++lod) {
    const int segments[] = {20, 10, 6, 4}, rings[] = {6, 3, 2, 2};
    int at = lod * kShapes;
    meshes[at + int(MeshShape::Box)] = upload(boxMesh());
    meshes[at + int(MeshShape::Cylinder)] = upload(cylinderMesh(segments[lod]));
    meshes[at + int(MeshShape::Sphere)] = upload(roundMesh(0.0f, segments[lod], rings[lod]));
    meshes[at + int(MeshShape::Capsule)] = upload(roundMesh(0.5f, segments[lod], rings[lod]));
    meshes[at + int(MeshShape::Plane)] = upload(planeMesh());
  }
  MeshData quad = planeMesh();
  for (Vertex& v : quad.vertices) v.pos *= 2.0f;
  blobMesh = upload(quad);
  glGenBuffers(1, &instanceVbo);
  glGenBuffers(1, &blobVbo);
  return ui.init(
      models.contentDir(),
      [this](const std::string& model, GLuint texture, glm::ivec2 at) {
        return paintIcon(model, texture, at);
      },
      error);
}

// The model seen from the front, a little from the right and above, filling the square.
bool Renderer::Impl::paintIcon(const std::string& name, GLuint texture, glm::ivec2 at) {
  std::string error;
  const Model* model = models.get(name, &error);
  if (!model || model->parts.empty()) return false;
  const int side = PictureAtlas::kIconSide, big = side * 2;
  GLint previous = 0, viewport[4];
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGetIntegerv(GL_VIEWPORT, viewport);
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
  const glm::mat4 view = glm::inverse(glm::mat4_cast(eulerToRotation(vec3(18.0f, 200.0f, 0.0f))));
  for (int s = 0; s < kShapes; ++s) {
    opaque[s].clear();
    transparent[s].clear();
  }
  stillKept = false;  // the lists the still things were kept in are the icon's now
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
  float half = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f * 1.08f + 1e-3f;
  glm::mat4 proj = glm::orthoLH_NO(centre.x - half, centre.x + half, centre.y - half,
                                   centre.y + half, lo.z - 1.0f, hi.z + 1.0f);
  glm::mat4 viewProj = proj * view;
  vec3 eye = vec3(glm::inverse(view) * vec4(centre, lo.z - 10.0f, 1.0f));
  pack(viewProj, eye, 1.0f, false);

  glBindFramebuffer(GL_FRAMEBUFFER, iconFbo);
  glViewport(0, 0, big, big);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  drawBatches(viewProj, eye, false);

  glBindFramebuffer(GL_READ_FRAMEBUFFER, iconFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, atlasFbo);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  // Framebuffer rows run bottom up, the atlas's top down.
  glBlitFramebuffer(0, 0, big, big, at.x, at.y + side, at.x + side, at.y, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  return true;
}

bool Renderer::Impl::add(MeshShape shape, const glm::mat4& m, vec4 color) {
  int s = int(shape);
  if (s < 0 || s >= kShapes || color.w <= 0.002f) return false;
  (color.w < 0.999f ? transparent : opaque)[s].push_back({m, color});
  return color.w >= 0.999f;
}

// The opaque instance just added, if an upright box or plane: its top may take baked shadows.
void Renderer::Impl::receive(MeshShape shape, const glm::mat4& m, const GameObject* owner) {
  if (shape != MeshShape::Box && shape != MeshShape::Plane) return;
  vec3 x(m[0]), y(m[1]), z(m[2]);
  float ly = glm::length(y);
  if (ly < 1e-5f || y.y < 0.98f * ly) return;
  vec3 c(m[3]);
  float top = c.y + (shape == MeshShape::Box ? 0.5f * ly : 0.0f);
  vec2 reach = 0.5f * (glm::abs(vec2(x.x, x.z)) + glm::abs(vec2(z.x, z.z)));
  int s = int(shape);
  receivers.push_back(
      {s, opaque[s].size() - 1, top, vec2(c.x, c.z) - reach, vec2(c.x, c.z) + reach, owner});
}

Renderer::Impl::Tracked& Renderer::Impl::track(const MeshRenderer& mr, bool animated) {
  Tracked& t = tracked[&mr];
  uint64_t stamp = mr.gameObject().poseStamp();
  // What the first frame shows counts as placed already: a single picture (a screenshot)
  // looks as the played game does. Later arrivals wait to be seen standing still.
  if (t.serial != mr.serial())
    t = {mr.serial(), stamp, frame, frame == 1 ? frame - kSettleFrames : frame,
         frame,       false, {},    nullptr};
  if (t.stamp != stamp) {
    // Moving after it was first placed: it is one of the things that move, for good.
    if (frame - t.firstFrame > kSettleFrames) t.mobile = true;
    t.stamp = stamp;
    t.stillSince = frame;
  }
  if (animated) t.mobile = true;
  t.seenFrame = frame;
  return t;
}

// What one mesh adds to the frame: its instances (a model's parts), the tops of the still
// ones that may take baked shadows, and its contact shadow.
void Renderer::Impl::expand(const MeshRenderer& mr, const Tracked& t, const glm::mat4& m,
                            bool still, vec2 pose) {
  const uint64_t key = t.serial * 0x100000001b3ull ^ t.stamp;
  const GameObject* o = &mr.gameObject();
  if (mr.shape != MeshShape::Model) {
    if (add(mr.shape, m, mr.color) && still) receive(mr.shape, m, o);
    Blob blob;
    if (mr.shape == MeshShape::Box && mr.color.w > 0.5f && boxShadow(m, &blob))
      cast(blob, still, key, o);
    if (mr.shape == MeshShape::Capsule && mr.color.w > 0.5f) {
      vec3 bottom = vec3(m * vec4(0, -1, 0, 1));
      cast(blobUnder(m, bottom.y, 0.65f * glm::length(vec3(m[0]))), still, key, o);
    }
    return;
  }
  if (!t.model) return;
  // Every part at the detail of the widest: a label round a bottle stays round it. A much
  // narrower part (a sticker, a knob) is round nothing, and is a speck by its own size.
  const float scale = glm::length(vec3(m[0])), detail = t.detailRadius * scale;
  float reach = 0.2f;
  for (const ModelPart& part : t.model->parts) {
    glm::mat4 pm = m * limbPose(part, pose) * glm::translate(glm::mat4(1.0f), part.position) *
                   glm::mat4_cast(part.rotation) * glm::scale(glm::mat4(1.0f), part.scale);
    const float own = roundOf(part.scale.x, part.scale.z) * scale;
    pm[1].w = detail;
    pm[2].w = own < 0.5f * detail ? own : 0.0f;
    if (add(part.shape, pm, part.color * vec4(1, 1, 1, mr.color.w)) && still)
      receive(part.shape, pm, o);
    reach = std::max(reach, glm::length(vec2(part.position.x, part.position.z)) +
                                0.5f * std::max(std::abs(part.scale.x), std::abs(part.scale.z)));
  }
  if (!t.model->parts.empty() && mr.color.w > 0.5f)
    cast(blobUnder(m, vec3(m[3]).y, reach * 1.1f * glm::length(vec3(m[0]))), still,
         key ^ reinterpret_cast<uintptr_t>(t.model), o);
}

void Renderer::Impl::collect(const World& world, vec3 eye) {
  blobs.clear();
  animated.clear();
  moving.clear();
  stillOnes.clear();
  posed.clear();
  ++frame;
  for (const Animator* a : world.all<Animator>()) {
    if (a->gameObject().get<RectTransform>()) continue;
    // Feet apart where the walk's bob is lowest, passing where it is highest.
    vec2 pose(a->playing() && a->clip == "walk" ? std::cos(walkStep(*a)) : 0.0f,
              a->GetBool(IkPuppet::kHoldingParameter) ? 1.0f : 0.0f);
    if (pose != vec2(0.0f)) posed.push_back({&a->gameObject(), pose});
    glm::mat4 local;
    if (!a->playing() || a->gameObject().get<RectTransform>() || !clipMotion(*a, &local)) continue;
    glm::mat4 w = a->gameObject().localToWorld();
    animated.push_back({&a->gameObject(), w * local * glm::inverse(w)});
  }
  // What stands still is the bulk of a store and looks the same frame after frame: its
  // instances, tops and shadows are kept, and made again only when what stands still (which
  // things, in what order, placed where, looking how) is not what it was.
  uint64_t stillSet = 0x9e3779b97f4a7c15ull;
  for (const MeshRenderer* mr : world.all<MeshRenderer>()) {
    if (!mr->isActiveAndEnabled()) continue;
    const GameObject& o = mr->gameObject();
    glm::mat4 m = o.localToWorld();
    bool moved = false;
    if (!animated.empty())
      for (const GameObject* p = &o; p; p = p->parent())
        for (const Animated& a : animated)
          if (a.object == p) {
            m = a.delta * m;
            moved = true;
          }
    vec2 pose(0.0f);
    if (!posed.empty() && mr->shape == MeshShape::Model)
      for (const GameObject* p = &o; p; p = p->parent())
        for (const Posed& q : posed)
          if (q.object == p) {
            pose = q.pose;
            moved = true;
          }
    Tracked& t = track(*mr, moved);
    if (mr->shape == MeshShape::Model && (t.modelName != mr->model || !t.model)) {
      std::string error;
      t.modelName = mr->model;
      t.model = models.get(mr->model, &error);
      if (!t.model && reportedModels.insert(mr->model).second) world.log().line(error);
      t.detailRadius = 0.0f;
      if (t.model)
        for (const ModelPart& part : t.model->parts)
          t.detailRadius = std::max(t.detailRadius, roundOf(part.scale.x, part.scale.z));
    }
    if (t.mobile || frame - t.stillSince < kSettleFrames) {
      moving.push_back({mr, &t, m, pose});
      continue;
    }
    stillOnes.push_back({mr, &t, m});
    uint32_t colour[4];
    std::memcpy(colour, &mr->color, sizeof colour);
    uint64_t h = t.serial ^ t.stamp * 0xbf58476d1ce4e5b9ull ^ uint64_t(mr->shape) << 56 ^
                 reinterpret_cast<uintptr_t>(t.model);
    for (uint32_t c : colour) h = (h ^ c) * 0x100000001b3ull;
    stillSet = (stillSet ^ h ^ (h >> 29)) * 0x94d049bb133111ebull;
  }
  if (!stillKept || stillSet != keptStillSet) {
    for (int s = 0; s < kShapes; ++s) {
      opaque[s].clear();
      transparent[s].clear();
    }
    receivers.clear();
    stillBlobs.clear();
    stillCasters.clear();
    stillSignature = 0;
    for (const Drawn& d : stillOnes) expand(*d.mr, *d.t, d.m, true);
    for (int s = 0; s < kShapes; ++s) {
      keptOpaque[s] = opaque[s].size();
      keptTransparent[s] = transparent[s];
    }
    keptStillSet = stillSet;
    stillKept = true;
  } else {
    for (int s = 0; s < kShapes; ++s) {
      opaque[s].resize(keptOpaque[s]);
      transparent[s] = keptTransparent[s];
    }
  }
  for (const Drawn& d : moving) expand(*d.mr, *d.t, d.m, false, d.pose);
  // What went out of the world is forgotten now and then, not looked for every frame.
  if (frame % 256 == 0)
    for (auto it = tracked.begin(); it != tracked.end();)
      it = it->second.seenFrame + 256 < frame ? tracked.erase(it) : std::next(it);
  for (const ParticleSystem* ps : world.all<ParticleSystem>()) {
    // Particles with a picture are drawn with the UI's pictures, facing the camera.
    if (!ps->isActiveAndEnabled() || ps->gameObject().get<RectTransform>() || !ps->sprite.empty())
      continue;
    vec3 origin = ps->gameObject().position();
    forEachParticle(*ps, [&](const Particle& p) {
      WorldParticle w = worldParticle(p, origin);
      glm::mat4 m = glm::translate(glm::mat4(1.0f), w.at) * glm::mat4_cast(w.spin) *
                    glm::scale(glm::mat4(1.0f), vec3(w.size, w.size * 0.2f, w.size * 0.7f));
      add(MeshShape::Box, m, ps->color * vec4(vec3(0.75f + 0.45f * p.random.w), 1.0f));
    });
  }
  // Farthest first, so what is nearer blends over it.
  for (auto& list : transparent)
    std::sort(list.begin(), list.end(), [&](const Instance& a, const Instance& b) {
      vec3 da = vec3(a.model[3]) - eye, db = vec3(b.model[3]) - eye;
      return glm::dot(da, da) > glm::dot(db, db);
    });
  if (!baked || stillSignature != bakedSignature) bakeShadows();
  // The still ones with nothing at their height to take them are drawn like the rest.
  blobs.insert(blobs.end(), unbakedStill.begin(), unbakedStill.end());
  // Kept instances keep the layer of the frame before, so each top is told its own anew.
  for (const Receiver& r : receivers) {
    float taken = 0.0f;
    for (size_t l = 0; l < layers.size(); ++l) {
      const ShadowLayer& layer = layers[l];
      if (r.top < layer.lo || r.top > layer.hi) continue;
      if (glm::any(glm::lessThan(r.hi, layer.corner)) ||
          glm::any(glm::greaterThan(r.lo, layer.corner + layer.size)))
        continue;
      taken = float(l + 1);
      break;
    }
    opaque[r.shape][r.index].model[0].w = taken;
  }
  stream(blobVbo, &blobCapacity, blobs.data(), blobs.size() * sizeof(Blob));
}

// Grows the buffer only when the frame needs more: a fresh store every frame is a fresh
// allocation every frame on some drivers.
void Renderer::Impl::stream(GLuint vbo, size_t* capacity, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  if (bytes > *capacity) {
    *capacity = std::max(bytes, *capacity + *capacity / 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(*capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

// Keeps what the camera can see: on phones and software rasterisers the vertices of goods
// behind the camera cost as much as those in view.
void Renderer::Impl::pack(const glm::mat4& viewProj, vec3 eye, float fovDegrees, bool cullHidden) {
  // A round part below about 50 pixels across on a 720-pixel-high view looks the same
  // coarse, below about 20 rough, and below about 7 as a few faces.
  const float halfHeight = std::tan(glm::radians(std::clamp(fovDegrees, 1.0f, 170.0f)) * 0.5f);
  float coarseBelow = 0.04f * halfHeight / std::tan(glm::radians(27.5f));
  float roughBelow = coarseBelow * 0.4f, specksBelow = roughBelow * 0.33f;
  // What reaches less than a pixel across covers no pixel's centre for long: not drawn.
  float unseenBelow = halfHeight / 720.0f;
  glm::mat4 t = glm::transpose(viewProj);
  std::array<vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (vec4& p : planes) p /= glm::length(vec3(p));
  // Inside the store the big boxes (walls, shelves, their boards) hide many of the goods.
  if (cullHidden) {
    occlusion.begin(viewProj);
    for (const Instance& inst : opaque[int(MeshShape::Box)]) occlusion.addBox(inst.model);
  }
  // -1 hidden, else the level of detail.
  auto detail = [&](const Instance& inst, int shape) {
    vec3 c(inst.model[3]);
    float len0 = glm::length(vec3(inst.model[0])), len2 = glm::length(vec3(inst.model[2]));
    float r = radiusOf(vec3(len0, glm::length(vec3(inst.model[1])), len2));
    for (const vec4& p : planes)
      if (glm::dot(vec3(p), c) + p.w < -r) return -1;
    float d = glm::length(c - eye);
    if (r < unseenBelow * d) return -1;
    if (cullHidden && occlusion.hidden(MeshShape(shape), inst.model)) {
      ++stats.occluded;
      return -1;
    }
    float size = inst.model[1].w > 0.0f ? inst.model[1].w : roundOf(len0, len2);
    float own = inst.model[2].w > 0.0f ? inst.model[2].w : size;
    return size < specksBelow * d || own < specksBelow * d ? 3
           : size < roughBelow * d                         ? 2
           : size < coarseBelow * d                        ? 1
                                                           : 0;
  };
  packed.clear();
  // Opaque ones nearest first within a batch: a software rasteriser's depth test then turns
  // away what they hide before it is shaded. Transparent ones keep their far-to-near order.
  // Sorted by counting into buckets of detail and distance, each bucket in the order given.
  // Tops that take baked shadows are a group of their own after the details, shaded apart.
  constexpr int kNear = 256;  // buckets of distance, 16 a doubling from about 4 cm to 2.9 km
  constexpr int kGroups = kDetails + 1, kHidden = kGroups * kNear;
  auto put = [&](const std::vector<Instance>& from, int shape, bool nearFirst,
                 std::array<size_t, kAllBatches>& at, std::array<size_t, kAllBatches>& count) {
    keys.resize(from.size());
    std::array<uint32_t, kHidden + 1> starts{};
    const bool flat = shape == int(MeshShape::Box) || shape == int(MeshShape::Plane);
    for (size_t i = 0; i < from.size(); ++i) {
      int lod = detail(from[i], shape), bucket = 0;
      if (lod < 0) {
        keys[i] = uint16_t(kHidden);
        continue;
      }
      if (flat && from[i].model[0].w > 0.5f) lod = kDetails;
      if (nearFirst) {
        // A positive float's bits sort as its value does; the top eleven are its exponent
        // and three bits more.
        vec3 d = vec3(from[i].model[3]) - eye;
        float d2 = glm::dot(d, d);
        uint32_t bits;
        std::memcpy(&bits, &d2, sizeof bits);
        bucket = std::clamp(int(bits >> 20) - 944, 0, kNear - 1);
      }
      keys[i] = uint16_t(lod * kNear + bucket);
      ++starts[keys[i]];
    }
    size_t base = packed.size(), total = 0;
    for (int lod = 0; lod < kGroups; ++lod) {
      int batch = lod < kDetails ? lod * kShapes + shape : kReceiving + shape;
      at[batch] = base + total;
      for (int k = lod * kNear; k < (lod + 1) * kNear; ++k) {
        uint32_t n = starts[k];
        starts[k] = uint32_t(total);
        total += n;
      }
      count[batch] = base + total - at[batch];
    }
    packed.resize(base + total);
    for (size_t i = 0; i < from.size(); ++i)
      if (keys[i] < kHidden) packed[base + starts[keys[i]]++] = from[i];
  };
  for (int s = 0; s < kShapes; ++s) put(opaque[s], s, true, opaqueAt, opaqueCount);
  for (int s = 0; s < kShapes; ++s) put(transparent[s], s, false, transparentAt, transparentCount);
  stream(instanceVbo, &instanceCapacity, packed.data(), packed.size() * sizeof(Instance));
  stats.instances += int(packed.size());
}

void Renderer::Impl::drawRange(int batch, size_t first, size_t count) {
  if (!count) return;
  const int shape = batch % kShapes;
  const MeshKind kind = batch >= kReceiving ? MeshKind::Receives
                        : shape == int(MeshShape::Box) || shape == int(MeshShape::Plane)
                            ? MeshKind::Flat
                            : MeshKind::Round;
  glUseProgram(meshPrograms[int(kind)].id);
  const Mesh& mesh = meshes[batch < kBatches ? batch : batch - kBatches];
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  for (int i = 0; i < 5; ++i) {
    GLuint loc = 2 + i;
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(first * sizeof(Instance) + i * sizeof(vec4)));
    glVertexAttribDivisor(loc, 1);
  }
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                          GLsizei(count));
  ++stats.drawCalls;
  stats.triangles += int(mesh.indexCount / 3 * GLsizei(count));
}

void Renderer::Impl::drawCamera(const Camera& cam, glm::ivec2 size) {
  if (cam.clearColour) {
    vec4 bg = cam.background;
    glClearColor(bg.x, bg.y, bg.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glm::mat4 viewProj = cam.projection(float(size.x) / float(std::max(size.y, 1))) * cam.view();
  vec3 eye = cam.gameObject().position();
  pack(viewProj, eye, cam.fieldOfView, true);
  drawBatches(viewProj, eye, true);
}

void Renderer::Impl::drawBatches(const glm::mat4& viewProj, vec3 eye, bool withBlobs) {
  std::array<vec4, kShadowLayers> maps{};
  for (size_t l = 0; l < layers.size(); ++l)
    maps[l] = vec4(layers[l].corner, 1.0f / layers[l].size);
  const vec3 light = glm::normalize(vec3(-0.35f, 0.9f, -0.45f));
  for (const MeshProgram& p : meshPrograms) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(p.lightDir, 1, glm::value_ptr(light));
    glUniform3f(p.lightColor, 0.42f, 0.4f, 0.36f);
    glUniform3f(p.sky, 0.6f, 0.62f, 0.68f);
    glUniform3f(p.ground, 0.42f, 0.4f, 0.4f);
    glUniform3fv(p.eye, 1, glm::value_ptr(eye));
    glUniform4fv(p.shadowMap, kShadowLayers, glm::value_ptr(maps[0]));
  }
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D_ARRAY, shadowTexture);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // left-handed space: outward faces wind clockwise on screen
  glDisable(GL_BLEND);
  for (int b = 0; b < kBatches; ++b) drawRange(b, opaqueAt[b], opaqueCount[b]);
  // The tops that take baked shadows, the dearest to shade, last, where what stands on them
  // hides some; where their ends lie in the plane of a face drawn before, that face keeps it.
  glDepthFunc(GL_LESS);
  for (int b = kBatches; b < kAllBatches; ++b) drawRange(b, opaqueAt[b], opaqueCount[b]);
  glDepthFunc(GL_LEQUAL);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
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
    glDisable(GL_CULL_FACE);
    glDrawElementsInstanced(GL_TRIANGLES, blobMesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            GLsizei(blobs.size()));
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
    stats.triangles += int(blobMesh.indexCount / 3 * GLsizei(blobs.size()));
  }
  for (int b = 0; b < kBatches; ++b) drawRange(b, transparentAt[b], transparentCount[b]);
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

namespace {
RenderStats lastDrawn;
}  // namespace

RenderStats lastFrameStats() {
  return lastDrawn;
}

void Renderer::render(const World& world, glm::ivec2 size, float pixelRatio) {
  Impl& r = *impl_;
  r.ui.preparePictures(world);
  r.stats = {};
  r.stats.frame = size;
  std::vector<Camera*> cameras = drawingCameras(world);
  vec3 eye = cameras.empty() ? vec3(0.0f) : cameras.front()->gameObject().position();
  if (Camera* main = mainCamera(world)) eye = main->gameObject().position();
  r.collect(world, eye);
  GLint into = 0;
  glm::ivec2 scene = cameras.empty() ? size : sceneSize(size, pixelRatio, sceneRatio_);
  if (scene != size) {
    const int samples = sceneSamples_ >= 0 ? std::min(sceneSamples_, int(r.maxSamples))
                                           : sceneSamples(scene, r.software, r.maxSamples);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &into);
    if (r.bindScene(scene, samples)) {
      r.stats.sceneSamples = r.sceneTarget->samples();
    } else {
      scene = size;  // no target to be had at that size: drawn straight, as uncapped
      glBindFramebuffer(GL_FRAMEBUFFER, GLuint(into));
    }
  }
  r.stats.scene = scene;
  glViewport(0, 0, scene.x, scene.y);
  if (cameras.empty()) {
    glClearColor(0.09f, 0.11f, 0.16f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const Camera* cam : cameras) r.drawCamera(*cam, scene);
  if (scene != size) r.upscale(GLuint(into), size);
  r.ui.draw(world, size);
  r.stats.drawCalls += r.ui.drawCalls() + (scene != size ? 1 : 0);
  lastDrawn = r.stats;
}

// All zero before init, so it may be asked at any time.
RenderStats Renderer::stats() const {
  return impl_ ? impl_->stats : RenderStats{};
}

}  // namespace sm
