// A coarse depth picture of a view's big opaque boxes, drawn on the CPU before the frame, to
// leave out what is wholly behind them: on a software rasteriser every instance sent costs
// its vertices, clipping and binning even where the depth test then throws it all away.
// Conservative: a cell holds a depth only where one box's outline covers it whole, and one
// never nearer than that box is anywhere in the cell, so nothing that could show a pixel is
// ever called hidden. Plain C++ on matrices: no GL.
#pragma once

#include <vector>

#include "platform/Math.h"
#include "platform/Scenery.h"

namespace sm::render {

class OcclusionBuffer {
 public:
  static constexpr int kWidth = 256, kHeight = 144;  // cells over the whole view

  // Empties the picture for a view that maps world space to clip space by `viewProj`
  // (OpenGL's clip space, depth -w..w).
  void begin(const glm::mat4& viewProj);
  // Draws the unit box under `model` if it is wholly in front of the camera and a few cells
  // across or more; a box the camera is in, or that reaches behind it, hides nothing. Only
  // the xyz of the model's first three columns are read (their w may carry other data).
  // True if drawn.
  bool addBox(const glm::mat4& model);
  // True if every pixel the unit `shape` under `model` could cover is behind drawn boxes.
  // A shape the near plane cuts, or wholly off the view, is never hidden.
  bool hidden(MeshShape shape, const glm::mat4& model) const;
  // Boxes drawn since begin.
  int occluders() const { return occluders_; }

 private:
  struct Corners {
    vec3 at[8];    // cell x, cell y, depth (-1 near .. 1 far)
    bool inFront;  // all eight past the near plane
  };
  Corners project(const glm::mat4& model, vec3 half) const;
  glm::mat4 toCells_{1.0f};    // world space to cells (x, y) and depth, times w
  float cellsPerUnit_ = 1.0f;  // cells across a metre a metre ahead, about
  std::vector<float> depth_;   // per cell, the depth of the nearest box covering it
  int occluders_ = 0;
};

}  // namespace sm::render
