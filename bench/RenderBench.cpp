// Drawing one frame offscreen at 1280x720: the store level as played, against the same
// level with only its HUD shown, so the cost of the 3D view reads as the difference. Each
// frame is drawn into a single-sample picture (samples resolved into it where the target
// has them), read back and waited for; a GL error on any frame fails the benchmark.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BenchSession.h"
#include "app/GameSession.h"
#include "platform/Camera.h"
#include "platform/Ui.h"
#include "platform/backend/Renderer.h"
#include "platform/backend/Window.h"
#include "state/StaticVariables.h"

namespace {

struct Offscreen {
  sm::Window window;
  sm::OffscreenTarget target;
  sm::GameSession session;
  sm::Renderer renderer;
  std::string error;
  bool ok = false;

  Offscreen() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    sm::WindowSetup setup;
    setup.hidden = true;
    setup.vsync = false;
    if (!window.open(setup, &error) || !target.create({1280, 720}, &error)) return;
    if (!sm::bench::startStoreLevel(session, 2, "supermarket-render-bench.db", &error)) return;
    sm::World& world = session.world();
    world.setScreenSize({1280.0f, 720.0f});
    if (!renderer.init(world.contentDir(), &error)) return;
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60.0f);
    if (sm::GameObject* ok = world.find("OkObjectiveButton"))
      if (auto* b = ok->get<sm::Button>()) b->press();
    // Walk up to the first aisle, so the shelves and their goods fill the view.
    world.input().stick = sm::vec2(0.0f, 1.0f);
    for (int i = 0; i < 150; ++i) world.step(1.0f / 60.0f);
    world.input().stick = sm::vec2(0.6f, 1.0f);
    for (int i = 0; i < 60; ++i) world.step(1.0f / 60.0f);
    world.input().stick = sm::vec2(0.0f);
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60.0f);
    ok = true;
  }

  // What a frame shows: all of it, the HUD alone (every root but the canvas and the cameras
  // hidden), or the HUD over the bare room (the store's floor and walls, nothing in it).
  enum class Shown { All, Hud, BareRoom };
  std::vector<sm::ObjectId> hidden;
  void hide(sm::GameObject* o) {
    if (!o->activeSelf()) return;
    o->setActive(false);
    hidden.push_back(o->id());
  }
  void show(Shown what) {
    sm::World& world = session.world();
    for (sm::ObjectId id : hidden)
      if (sm::GameObject* o = world.get(id)) o->setActive(true);
    hidden.clear();
    if (what == Shown::All) return;
    for (sm::ObjectId id : std::vector<sm::ObjectId>(world.roots())) {
      sm::GameObject* o = world.get(id);
      if (!o || o->name() == "Canvas" || o->get<sm::Camera>()) continue;
      if (what == Shown::Hud || o->name() != "Store") {
        hide(o);
        continue;
      }
      for (size_t i = 0; i < o->childCount(); ++i) {
        sm::GameObject* c = o->child(i);
        const std::string& n = c->name();
        if (n.rfind("Floor", 0) != 0 && n.rfind("Wall ", 0) != 0) hide(c);
      }
    }
  }

  // One frame drawn, resolved into the plain picture and read back: the read cannot
  // return before the frame is done. False with the GL error that came up.
  bool drawFrame(std::string* why) { return drawFrame(target, 1.0f, why); }
  bool drawFrame(sm::OffscreenTarget& into, float pixelRatio, std::string* why) {
    into.bindForDrawing();
    renderer.render(session.world(), into.size(), pixelRatio);
    into.resolveForReading();
    unsigned char pixel[4];
    glReadPixels(into.size().x / 2, into.size().y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glFinish();
    benchmark::DoNotOptimize(pixel[0]);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
      *why = "GL error 0x" + std::to_string(e) + " while drawing";
      return false;
    }
    return true;
  }
};

Offscreen* scene() {
  static std::unique_ptr<Offscreen> s = std::make_unique<Offscreen>();
  return s.get();
}

double processCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec * 1e-3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

void renderFrames(benchmark::State& state, Offscreen::Shown shown) {
  Offscreen* s = scene();
  if (!s->ok) {
    state.SkipWithError(("no offscreen OpenGL ES 3.0 drawing: " + s->error).c_str());
    return;
  }
  s->show(shown);
  std::string why;
  if (!s->drawFrame(&why)) {  // a first frame, so the shaders' first use is not timed
    state.SkipWithError(why.c_str());
    return;
  }
  // The rasteriser's own threads do most of a software frame's work: the process's CPU
  // time, theirs included, tells what the frame costs the machine.
  double cpuBefore = processCpuMs();
  for (auto _ : state)
    if (!s->drawFrame(&why)) {
      state.SkipWithError(why.c_str());
      break;
    }
  state.counters["cpu_all_ms"] =
      benchmark::Counter(processCpuMs() - cpuBefore, benchmark::Counter::kAvgIterations);
  sm::RenderStats stats = s->renderer.stats();
  state.counters["draws"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["occluded"] = stats.occluded;
  state.counters["triangles"] = stats.triangles;
  state.counters["samples"] = s->target.samples();
  s->show(Offscreen::Shown::All);
}

// Side by side in one run, the same scene: the store frame, its HUD alone, and the HUD over
// the bare room, which is as little as a 3D view of the store can cost.
void BM_RenderStoreLevel(benchmark::State& state) {
  renderFrames(state, Offscreen::Shown::All);
}
void BM_RenderHudOnly(benchmark::State& state) {
  renderFrames(state, Offscreen::Shown::Hud);
}
void BM_RenderHudOverBareRoom(benchmark::State& state) {
  renderFrames(state, Offscreen::Shown::BareRoom);
}
// A renderer made afresh and its first frame of the store: the shaders, the font and every
// picture the frame shows, the goods' icons drawn from their models into the atlas.
void BM_FirstStoreFrameWithItsPictures(benchmark::State& state) {
  Offscreen* scene = ::scene();
  if (!scene->ok) {
    state.SkipWithError(("no offscreen OpenGL ES 3.0 drawing: " + scene->error).c_str());
    return;
  }
  for (auto _ : state) {
    scene->target.bindForDrawing();
    sm::Renderer renderer;
    std::string error;
    if (!renderer.init(scene->session.world().contentDir(), &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    renderer.render(scene->session.world(), {1280, 720});
    scene->target.resolveForReading();
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glFinish();
    benchmark::DoNotOptimize(pixel[0]);
    if (glGetError() != GL_NO_ERROR) {
      state.SkipWithError("a GL error while drawing");
      return;
    }
  }
}

// The store frame on a phone's 844x390 CSS pixels: at a pixel ratio of 1, and at 2.75 with
// the 3D view capped at the given pixels a CSS pixel (arg 1, hundredths; 275 uncapped) and
// scaled up, with or without smoothing its target (arg 2, samples; a software rasteriser
// pays for them in full). The HUD is drawn at the full 2321x1073 either way.
void BM_RenderPhoneStore(benchmark::State& state) {
  Offscreen* s = scene();
  if (!s->ok) {
    state.SkipWithError(("no offscreen OpenGL ES 3.0 drawing: " + s->error).c_str());
    return;
  }
  const float ratio = float(state.range(0)) / 100.0f;
  const bool phone = state.range(0) > 0;
  const float pixelRatio = phone ? 2.75f : 1.0f;
  const glm::ivec2 size(std::lround(844 * pixelRatio), std::lround(390 * pixelRatio));
  sm::OffscreenTarget into;
  std::string why;
  if (!into.create(size, &why, 0)) {
    state.SkipWithError(why.c_str());
    return;
  }
  sm::World& world = s->session.world();
  world.setScreenSize(sm::vec2(size));
  s->renderer.setSceneRatio(phone ? ratio : sm::kDefaultSceneRatio);
  s->renderer.setSceneSamples(int(state.range(1)));
  if (s->drawFrame(into, pixelRatio, &why)) {
    for (auto _ : state)
      if (!s->drawFrame(into, pixelRatio, &why)) break;
  }
  if (!why.empty()) state.SkipWithError(why.c_str());
  const sm::RenderStats stats = s->renderer.stats();
  state.counters["scene_w"] = stats.scene.x;
  state.counters["scene_h"] = stats.scene.y;
  state.counters["samples"] = stats.sceneSamples;
  s->renderer.setSceneRatio(sm::kDefaultSceneRatio);
  s->renderer.setSceneSamples(-1);
  world.setScreenSize({1280.0f, 720.0f});
}

BENCHMARK(BM_RenderStoreLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPhoneStore)
    ->ArgNames({"ratio", "samples"})
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({100, 4})
    ->Args({150, 0})
    ->Args({275, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderHudOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderHudOverBareRoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstStoreFrameWithItsPictures)->Unit(benchmark::kMillisecond);

}  // namespace
