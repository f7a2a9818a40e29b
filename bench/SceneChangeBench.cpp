// Scene changes as a player meets them, headless: from the start of the game to the first
// frame of the main menu (the splash's own 3 s taken out), and each change between scenes
// behind the loading screen, from the press to the first frame of the new scene. The
// longest frame of a change is the stall a player would feel; beside it, the whole load
// done at once in one frame, as the game did before loads were spread over frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSession.h"
#include "app/GameSession.h"
#include "platform/World.h"
#include "platform/backend/Renderer.h"
#include "platform/backend/Window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 600;  // a load that takes longer than this is stuck

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Change {
  double startMs = 0;  // the game's start and the splash's first frame, where timed
  // The start's stages: the session (save, settings, the splash read and woken), the
  // renderer made (shaders, the font's atlas), the splash's first frame stepped and drawn.
  double sessionMs = 0, rendererMs = 0, firstFrameMs = 0;
  double ms = 0;
  double longestFrameMs = 0;
  int frames = 0;
  bool done = false;
};

// Steps frames until `scene` has started; the frame of the swap is its first frame. With a
// `draw`, each frame is drawn as well, and waited for.
Change stepUntil(sm::World& world, const std::string& scene,
                 const std::function<void()>& draw = nullptr) {
  Change c;
  while (c.frames < kMaxFrames) {
    auto t = Clock::now();
    world.step(kFrame);
    if (draw) draw();
    double ms = msSince(t);
    c.ms += ms;
    c.longestFrameMs = std::max(c.longestFrameMs, ms);
    ++c.frames;
    if (!world.isLoading() && world.sceneName() == scene) {
      c.done = true;
      break;
    }
  }
  return c;
}

// The frames a change takes (the same every run: the steps are fixed amounts of work), its
// longest frame over all runs, and the start's own share where there is one.
void report(benchmark::State& state, const std::vector<Change>& runs) {
  double longest = 0, frames = 0, start = 0, session = 0, renderer = 0, first = 0;
  for (const Change& c : runs) {
    longest = std::max(longest, c.longestFrameMs);
    frames = c.frames;
    start += c.startMs / double(runs.size());
    session += c.sessionMs / double(runs.size());
    renderer += c.rendererMs / double(runs.size());
    first += c.firstFrameMs / double(runs.size());
  }
  state.counters["frames"] = frames;
  state.counters["longest_frame_ms"] = longest;
  if (start > 0) {
    state.counters["start_ms"] = start;
    state.counters["session_ms"] = session;
    state.counters["renderer_ms"] = renderer;
    state.counters["first_frame_ms"] = first;
  }
}

// The game from its start: the session made, the splash read and its first frame; then,
// from the splash's call, the main menu's load until its first frame. The frames of the
// splash's 3 s in between are not timed.
void startToMenu(benchmark::State& state, bool drawn) {
  struct Screen {
    sm::Window window;
    sm::OffscreenTarget target;
    std::string error;
    bool ok = false;
  };
  static std::unique_ptr<Screen> screen;  // the window itself is the system's to make
  if (drawn && !screen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    screen = std::make_unique<Screen>();
    sm::WindowSetup setup;
    setup.hidden = true;
    setup.vsync = false;
    screen->ok = screen->window.open(setup, &screen->error) &&
                 screen->target.create({1280, 720}, &screen->error);
  }
  if (drawn && !screen->ok) {
    state.SkipWithError(("no offscreen OpenGL ES 3.0 drawing: " + screen->error).c_str());
    return;
  }
  std::vector<Change> runs;
  for (auto _ : state) {
    auto t = Clock::now();
    sm::GameSession session;
    std::unique_ptr<sm::Renderer> renderer;
    std::string error;
    if (!sm::bench::startScene(session, "", 0, "supermarket-scene-bench.db", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    sm::World& world = session.world();
    const double sessionMs = msSince(t);
    std::function<void()> draw;
    if (drawn) {
      world.setScreenSize({1280.0f, 720.0f});
      renderer = std::make_unique<sm::Renderer>();
      if (!renderer->init(world.contentDir(), &error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      draw = [&] {
        screen->target.bindForDrawing();
        renderer->render(world, {1280, 720});
        screen->target.resolveForReading();
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);  // waits for the frame
        glFinish();
        benchmark::DoNotOptimize(pixel[0]);
      };
    }
    const double rendererMs = msSince(t) - sessionMs;
    world.step(kFrame);  // the splash's first frame
    if (draw) draw();
    double startMs = msSince(t);
    if (drawn && glGetError() != GL_NO_ERROR) {
      state.SkipWithError("a GL error while drawing the splash");
      return;
    }
    int waited = 0;
    while (!world.isLoading() && waited++ < kMaxFrames) world.step(kFrame);
    Change load = stepUntil(world, "Main Menu", draw);
    if (!load.done) {
      state.SkipWithError("the main menu did not come in");
      return;
    }
    state.SetIterationTime((startMs + load.ms) / 1000.0);
    load.startMs = startMs;
    load.sessionMs = sessionMs;
    load.rendererMs = rendererMs;
    load.firstFrameMs = startMs - sessionMs - rendererMs;
    if (drawn && glGetError() != GL_NO_ERROR) {
      state.SkipWithError("a GL error while drawing the menu's load");
      return;
    }
    runs.push_back(load);
  }
  report(state, runs);
}

void BM_StartToFirstMenuFrame(benchmark::State& state) {
  startToMenu(state, false);
}
BENCHMARK(BM_StartToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartToFirstMenuFrameDrawn(benchmark::State& state) {
  startToMenu(state, true);
}
BENCHMARK(BM_StartToFirstMenuFrameDrawn)->UseManualTime()->Unit(benchmark::kMillisecond);

// The game's start as a player meets it, in a window of its own on the offscreen driver:
// the window and its drawing context made, the session, the renderer (shaders, the baked
// text atlas), the splash's first frame stepped, drawn, read back and waited for. Each run
// makes and closes its own window; the sound device is left out (the bench is quiet).
void BM_StartToFirstFrameInWindow(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  double window = 0, session = 0, rendererMs = 0, first = 0, start = 0;
  int runs = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    std::string error;
    auto screen = std::make_unique<sm::Window>();
    sm::WindowSetup setup;
    setup.hidden = true;
    setup.vsync = false;
    if (!screen->open(setup, &error)) {
      state.SkipWithError(("no offscreen OpenGL ES 3.0 window: " + error).c_str());
      return;
    }
    const double windowMs = msSince(t);
    sm::GameSession game;
    if (!sm::bench::startScene(game, "", 0, "supermarket-start-bench.db", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    sm::World& world = game.world();
    world.setScreenSize({1280.0f, 720.0f});
    const double sessionMs = msSince(t) - windowMs;
    auto renderer = std::make_unique<sm::Renderer>();
    if (!renderer->init(world.contentDir(), &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const double madeMs = msSince(t) - windowMs - sessionMs;
    world.step(kFrame);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer->render(world, {1280, 720});
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);  // waits for the frame
    glFinish();
    benchmark::DoNotOptimize(pixel[0]);
    const double totalMs = msSince(t);
    if (glGetError() != GL_NO_ERROR) {
      state.SkipWithError("a GL error while drawing the splash");
      return;
    }
    state.SetIterationTime(totalMs / 1000.0);
    window += windowMs;
    session += sessionMs;
    rendererMs += madeMs;
    first += totalMs - windowMs - sessionMs - madeMs;
    start += totalMs;
    ++runs;
    renderer.reset();  // its GL objects go while the context is still there
  }
  if (!runs) return;
  state.counters["window_ms"] = window / runs;
  state.counters["session_ms"] = session / runs;
  state.counters["renderer_ms"] = rendererMs / runs;
  state.counters["first_frame_ms"] = first / runs;
  state.counters["start_ms"] = start / runs;
}
BENCHMARK(BM_StartToFirstFrameInWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

struct Route {
  const char* from;
  const char* to;
};
// The ways through the game: the menus in the order a player takes them, into both levels,
// a level after itself (next, restart) and home again.
constexpr Route kRoutes[] = {
    {"Main Menu", "Mode Selection"},      {"Mode Selection", "Level Selection"},
    {"Level Selection", "Customer Mode"}, {"Customer Mode", "Customer Mode"},
    {"Customer Mode", "Main Menu"},       {"Mode Selection", "Cashier Mode"},
    {"Cashier Mode", "Main Menu"},        {"Main Menu", "Character Selection"},
    {"Character Selection", "Main Menu"}, {"Main Menu", "Cart Selection"},
    {"Cart Selection", "Main Menu"},
};

void BM_SceneChange(benchmark::State& state, Route route) {
  sm::GameSession session;
  std::string error;
  if (!sm::bench::startScene(session, route.from, 2, "supermarket-scene-bench.db", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  sm::World& world = session.world();
  std::vector<Change> runs;
  for (auto _ : state) {
    if (!world.loadSceneNow(route.from, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    for (int i = 0; i < 10; ++i) world.step(kFrame);
    auto t = Clock::now();
    world.loadScene(route.to);
    double askMs = msSince(t);  // the press itself: the overlay is made on the first one
    Change c = stepUntil(world, route.to);
    if (!c.done) {
      state.SkipWithError("the scene did not come in");
      return;
    }
    state.SetIterationTime((askMs + c.ms) / 1000.0);
    runs.push_back(c);
  }
  report(state, runs);
}

// The same scene built and woken in one go, as one frame would have carried it.
void BM_SceneLoadAtOnce(benchmark::State& state, const char* scene) {
  sm::GameSession session;
  std::string error;
  if (!sm::bench::startScene(session, scene, 2, "supermarket-scene-bench.db", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  sm::World& world = session.world();
  for (auto _ : state) {
    if (!world.loadSceneNow(scene, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    world.step(kFrame);  // the Starts, which the old load left to the next frame
  }
}

[[maybe_unused]] const bool registered = [] {
  for (const Route& r : kRoutes)
    benchmark::RegisterBenchmark((std::string("BM_SceneChange/") + r.from + " to " + r.to).c_str(),
                                 BM_SceneChange, r)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  for (const char* scene : {"Main Menu", "Mode Selection", "Level Selection", "Character Selection",
                            "Cart Selection", "Customer Mode", "Cashier Mode"})
    benchmark::RegisterBenchmark((std::string("BM_SceneLoadAtOnce/") + scene).c_str(),
                                 BM_SceneLoadAtOnce, scene)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
