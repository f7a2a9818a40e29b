#include "platform/backend/FrameLoop.h"

#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sm {

#ifdef __EMSCRIPTEN__

namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<void()> finished;
};

void browserFrame(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  // The loop's own callbacks hold the game: they go once the last frame is over.
  std::unique_ptr<Loop> done(loop);
  done->finished();
}

}  // namespace

void runFrames(std::function<bool()> frame, std::function<void()> finished) {
  auto* loop = new Loop{std::move(frame), std::move(finished)};
  // 0 frames a second: at the page's animation frames. No simulated endless loop, so the
  // caller returns normally and nothing on its stack is unwound under the loop.
  emscripten_set_main_loop_arg(browserFrame, loop, 0, 0);
}

#else

void runFrames(std::function<bool()> frame, std::function<void()> finished) {
  while (frame()) {
  }
  finished();
}

#endif

}  // namespace sm
