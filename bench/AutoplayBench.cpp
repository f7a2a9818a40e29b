// Every store level played by the autoplayer, headless at 60 frames a second: how many game
// seconds a wall second plays, and the process's peak memory after the run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "BenchSession.h"
#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "state/StaticVariables.h"

namespace {

void BM_AutoplayAllLevels(benchmark::State& state) {
  constexpr float kDt = 1.0f / 60.0f;
  for (auto _ : state) {
    double gameSeconds = 0, wallSeconds = 0;
    int completed = 0;
    for (int level = 1; level <= 20; ++level) {
      StaticVariables::reset();
      sm::GameSession session;
      std::string error;
      if (!sm::bench::startStoreLevel(session, level, "supermarket-autoplay.db", &error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      sm::World& world = session.world();
      // Each level is timed on its own: a level that does not complete still counts its play.
      sm::Autoplay autoplay(session, kDt, [&] {
        world.step(kDt);
        return true;
      });
      std::ostringstream lines;
      const auto start = std::chrono::steady_clock::now();
      const double gameStart = world.time();
      if (autoplay.run(level, level, lines) == 0) ++completed;
      wallSeconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      gameSeconds += world.time() - gameStart;
    }
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["game_s"] = gameSeconds;
    state.counters["levels_completed"] = completed;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}
BENCHMARK(BM_AutoplayAllLevels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
