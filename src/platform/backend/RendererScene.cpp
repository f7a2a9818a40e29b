// The 3D view at a capped size: a phone's screen has seven times the pixels of its CSS size,
// and filling them all with the store costs twice the frame. The view is drawn smaller and
// scaled up smoothly; the HUD and its text are drawn over it at the screen's own size.
#include <algorithm>
#include <cmath>

#include "platform/backend/RendererParts.h"

namespace sm {

namespace {

// One triangle over the whole frame, its corners from the vertex's number: no buffers.
const char* const kUpscaleVertex = R"(#version 300 es
out highp vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
  vUv = p * 0.5;
  gl_Position = vec4(p - 1.0, 0.0, 1.0);
}
)";
const char* const kUpscaleFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uScene;
in highp vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(textureLod(uScene, vUv, 0.0).rgb, 1.0); }
)";

}  // namespace

glm::ivec2 sceneSize(glm::ivec2 frame, float pixelRatio, float sceneRatio) {
  if (frame.x <= 0 || frame.y <= 0 || !(sceneRatio > 0.0f) || !(pixelRatio > sceneRatio) ||
      !std::isfinite(pixelRatio))
    return frame;
  const double k = double(sceneRatio) / double(pixelRatio);
  auto side = [k](int n) { return std::clamp(int(std::lround(n * k)), 1, n); };
  return {side(frame.x), side(frame.y)};
}

int sceneSamples(glm::ivec2 scene, bool software, int maxSamples) {
  if (software || int64_t(scene.x) * scene.y > kSmoothedScenePixels) return 0;
  return std::clamp(maxSamples, 0, 4);
}

bool Renderer::Impl::bindScene(glm::ivec2 scene, int samples) {
  if (!sceneTarget || sceneTarget->size() != scene || sceneTarget->samples() != samples) {
    sceneTarget.reset();  // the old one's memory goes before the new one's is taken
    auto target = std::make_unique<OffscreenTarget>();
    std::string error;
    if (!target->create(scene, &error, samples)) return false;
    sceneTarget = std::move(target);
  }
  sceneTarget->bindForDrawing();
  return true;
}

void Renderer::Impl::upscale(GLuint into, glm::ivec2 frame) {
  if (!upscaleProgram) {
    std::string error;
    upscaleProgram = gl::program(kUpscaleVertex, kUpscaleFragment, "upscale", &error);
    glGenVertexArrays(1, &upscaleVao);
    glUseProgram(upscaleProgram);
    glUniform1i(glGetUniformLocation(upscaleProgram, "uScene"), 0);
  }
  sceneTarget->resolveForReading();
  glBindFramebuffer(GL_FRAMEBUFFER, into);
  glViewport(0, 0, frame.x, frame.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glUseProgram(upscaleProgram);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneTarget->texture());
  glBindVertexArray(upscaleVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

}  // namespace sm
