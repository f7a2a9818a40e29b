// The single-sample (or multisampled, then resolved) picture a frame is drawn into when it is
// to be read back: screenshots, benchmarks and the tests that draw.
#include "platform/backend/Renderer.h"

namespace sm {

OffscreenTarget::~OffscreenTarget() {
  GLuint fbos[] = {msFbo_, fbo_};
  GLuint rbs[] = {msColor_, msDepth_, color_, depth_};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(4, rbs);
}

bool OffscreenTarget::create(glm::ivec2 size, std::string* error) {
  size_ = size;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  int samples = gl::softwareRasteriser() ? 0 : std::min(4, int(maxSamples));
  auto makeFbo = [&](GLuint* fbo, GLuint* color, GLuint* depth, int n) {
    glGenFramebuffers(1, fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
    glGenRenderbuffers(1, color);
    glBindRenderbuffer(GL_RENDERBUFFER, *color);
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
