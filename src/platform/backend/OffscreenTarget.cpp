// The single-sample (or multisampled, then resolved) picture a frame is drawn into when it is
// to be read back: screenshots, benchmarks and the tests that draw.
#include "platform/backend/Renderer.h"

namespace sm {

OffscreenTarget::~OffscreenTarget() {
  // GL ignores the name 0, so a target without multisampling can pass its unset names too. color_
  // is a texture while msColor_ is a renderbuffer, so they go through different calls.
  GLuint fbos[] = {msFbo_, fbo_};
  GLuint rbs[] = {msColor_, msDepth_, depth_};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(3, rbs);
  glDeleteTextures(1, &color_);
}

bool OffscreenTarget::create(glm::ivec2 size, std::string* error, int samples) {
  size_ = size;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A negative count leaves the choice to this line; the device's limit then caps either kind of
  // request, so 8 becomes 4 where 4 is the most.
  if (samples < 0) samples = gl::softwareRasteriser() ? 0 : 4;
  samples = std::min(samples, int(maxSamples));
  auto makeFbo = [&](GLuint* fbo, GLuint* color, GLuint* depth, int n) {
    glGenFramebuffers(1, fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
    if (n > 0) {
      glGenRenderbuffers(1, color);
      glBindRenderbuffer(GL_RENDERBUFFER, *color);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, size.x, size.y);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, *color);
    } else {
      // A texture, so a frame can draw the picture scaled (the capped 3D view).
      glGenTextures(1, color);
      glBindTexture(GL_TEXTURE_2D, *color);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glBindTexture(GL_TEXTURE_2D, 0);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *color, 0);
    }
    glGenRenderbuffers(1, depth);
    glBindRenderbuffer(GL_RENDERBUFFER, *depth);
    // With n at 0 this is plain single-sample storage. Depth takes the same count as colour, or
    // the framebuffer would be incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  if (!makeFbo(&fbo_, &color_, &depth_, 0)) {
    *error = "cannot make an offscreen picture of " + std::to_string(size.x) + "x" +
             std::to_string(size.y);
    return false;
  }
  // Multisampling is optional, and a count of 1 is treated as none. If it fails, its names are
  // zeroed after deletion, so drawing falls back to fbo_ and the destructor does not delete them
  // again.
  if (samples > 1 && !makeFbo(&msFbo_, &msColor_, &msDepth_, samples)) {
    GLuint fbos[] = {msFbo_};
    GLuint rbs[] = {msColor_, msDepth_};
    glDeleteFramebuffers(1, fbos);
    glDeleteRenderbuffers(2, rbs);
    msFbo_ = msColor_ = msDepth_ = 0;
  }
  samples_ = msFbo_ ? samples : 0;
  // Needed because deleting the bound framebuffer after a failed attempt leaves the default one
  // bound.
  bindForDrawing();
  return true;
}

void OffscreenTarget::bindForDrawing() {
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : fbo_);
}

// Call it after drawing and before reading, as glReadPixels cannot read a multisampled
// framebuffer. Only colour is copied, not depth. It leaves fbo_ bound for drawing as well, so more
// multisampled drawing needs bindForDrawing first.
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
