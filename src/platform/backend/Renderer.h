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
  int occluded = 0;      // instances in view left out as hidden behind big boxes
  int triangles = 0;     // of the instances and contact shadows drawn in 3D
  glm::ivec2 frame{0};   // the whole frame, the HUD drawn at this size
  glm::ivec2 scene{0};   // the 3D view; smaller than the frame when capped and scaled up
  int sceneSamples = 0;  // of the capped 3D view's target; 0 when drawn straight or plain
};

// The size the 3D view is drawn at in a frame of `frame` pixels on a screen of `pixelRatio`
// pixels a CSS pixel (a window point): at most `sceneRatio` pixels a CSS pixel, in the
// frame's shape, never more than the frame nor less than a pixel a side. The frame's own
// size when that is within the cap (or the cap is not a positive number).
glm::ivec2 sceneSize(glm::ivec2 frame, float pixelRatio, float sceneRatio);
// Samples for the capped 3D view's target: smoothing only where it is cheap, on a GPU
// (`software` false) and for a view of few pixels; 0 otherwise. Never above `maxSamples`.
int sceneSamples(glm::ivec2 scene, bool software, int maxSamples);
// Pixels a CSS pixel of the 3D view unless a setting says otherwise (--render-scale): at a
// phone's 2.75 the store frame then costs little more than at 1 (web/bench.mjs).
constexpr float kDefaultSceneRatio = 1.0f;
// The 3D view's targets up to this many pixels are smoothed (a phone's CSS size is some
// 330 thousand).
constexpr int kSmoothedScenePixels = 1 << 20;

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs the context current. False with a message (a shader, or a missing font file).
  bool init(const std::filesystem::path& contentDir, std::string* error);
  // Into the bound framebuffer, `size` pixels on a screen of `pixelRatio` pixels a CSS
  // pixel: the 3D view at sceneSize()'s cap, scaled up smoothly, and the HUD over it at
  // the full size.
  void render(const World& world, glm::ivec2 size, float pixelRatio = 1.0f);
  // Pixels a CSS pixel the 3D view is drawn at most (kDefaultSceneRatio until set).
  void setSceneRatio(float ratio) { sceneRatio_ = ratio; }
  // Samples of the capped 3D view's target whatever sceneSamples() says; -1 (the start):
  // as it says. For measuring what smoothing costs.
  void setSceneSamples(int samples) { sceneSamples_ = samples; }
  RenderStats stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  float sceneRatio_ = kDefaultSceneRatio;
  int sceneSamples_ = -1;
};

// What the last frame drawn by any renderer showed: the page's questions read it.
RenderStats lastFrameStats();

// A framebuffer of its own, smoothed with multisampling where the driver has it and draws
// on a GPU: screenshots and benchmarks draw the same pictures at the same size whatever the
// window is, and the renderer draws a capped 3D view into one to scale it up.
class OffscreenTarget {
 public:
  OffscreenTarget() = default;
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;
  // `samples` -1: 4 where the driver has them and draws on a GPU, else none.
  bool create(glm::ivec2 size, std::string* error, int samples = -1);
  void bindForDrawing();
  // Resolves the samples and leaves the plain picture bound for reading.
  void resolveForReading();
  glm::ivec2 size() const { return size_; }
  int samples() const { return samples_; }   // 0: drawn straight into the plain picture
  GLuint texture() const { return color_; }  // the plain picture, to draw from once resolved

 private:
  glm::ivec2 size_{0};
  int samples_ = 0;
  GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace sm
