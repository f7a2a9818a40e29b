// Draws a world as its cameras see it, then its canvases on top, with OpenGL ES 3.0. Reads
// the world only: motion the content names (animator clips, particles) is worked out at
// draw time and never written back, so play stays deterministic with or without a window.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/backend/Gl.h"

namespace sm {

class World;

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
  int occluded = 0;   // instances in view left out as hidden behind big boxes
  int triangles = 0;  // of the instances and contact shadows drawn in 3D
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs the context current. False with a message (a shader, or a missing font file).
  bool init(const std::filesystem::path& contentDir, std::string* error);
  // Into the bound framebuffer, `size` pixels.
  void render(const World& world, glm::ivec2 size);
  RenderStats stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A framebuffer of its own, smoothed with multisampling where the driver has it and draws
// on a GPU: screenshots and benchmarks draw the same pictures at the same size whatever the
// window is.
class OffscreenTarget {
 public:
  OffscreenTarget() = default;
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;
  bool create(glm::ivec2 size, std::string* error);
  void bindForDrawing();
  // Resolves the samples and leaves the plain picture bound for reading.
  void resolveForReading();
  glm::ivec2 size() const { return size_; }
  int samples() const { return samples_; }  // 0: drawn straight into the plain picture

 private:
  glm::ivec2 size_{0};
  int samples_ = 0;
  GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace sm
