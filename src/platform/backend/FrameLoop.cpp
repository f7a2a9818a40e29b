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

// While the page measures (?measure=1, web/bench.mjs), each frame's time to the end of its
// drawing: reading a pixel back waits for the browser's graphics process to have drawn it
// (a finish alone does not), as the native benchmark waits.
// clang-format off
EM_JS(double, frameClock, (), { return performance.now(); });
EM_JS(void, frameTook, (double start), {
  if (!Module.smFrameMs) return;
  if (typeof GLctx !== "undefined" && GLctx)
    GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, new Uint8Array(4));
  Module.smFrameMs.push(performance.now() - start);
  if (Module.smFrameMs.length > 1000) Module.smFrameMs.shift();
});
// clang-format on

void browserFrame(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  const double start = frameClock();
  const bool more = loop->frame();
  frameTook(start);
  if (more) return;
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
