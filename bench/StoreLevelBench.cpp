// One frame of the store level, headless, as the game runs it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameSession.h"
#include "state/StaticVariables.h"

namespace {

void BM_StoreLevelFrame(benchmark::State& state) {
  sm::AppOptions options;
  options.headless = true;
  options.scene = "Customer Mode";
  options.level = static_cast<int>(state.range(0));
  options.contentDir = SM_BENCH_CONTENT_DIR;
  options.savePath = (std::filesystem::temp_directory_path() / "supermarket-bench.db").string();
  options.freshSave = true;
  sm::GameSession session;
  session.log().setEcho(false);
  std::string error;
  if (!session.start(options, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  sm::World& world = session.world();
  for (int i = 0; i < 10; ++i) world.step(1.0f / 60.0f);
  StaticVariables::Timecount = false;  // the countdown runs, as in play
  world.input().stick = sm::vec2(0.3f, 1.0f);
  for (auto _ : state) world.step(1.0f / 60.0f);
}
BENCHMARK(BM_StoreLevelFrame)->Arg(1)->Arg(2);

}  // namespace
