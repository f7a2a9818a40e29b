// One frame of the store level, headless, as the game runs it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchSession.h"
#include "app/GameSession.h"
#include "state/StaticVariables.h"

namespace {

void BM_StoreLevelFrame(benchmark::State& state) {
  sm::GameSession session;
  std::string error;
  if (!sm::bench::startStoreLevel(session, static_cast<int>(state.range(0)), "supermarket-bench.db",
                                  &error)) {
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
