// One frame of the till, headless, as the game runs it: a customer walking in on the
// navigation mesh, the bar draining and the camera on the customer's view.
#include <benchmark/benchmark.h>

#include "BenchSession.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

namespace {

void BM_CashierShiftFrame(benchmark::State& state) {
  restoreInitialValues();
  sm::GameSession session;
  std::string error;
  if (!sm::bench::startScene(session, kCashierScene, 0, "supermarket-bench-till.db", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  session.save().setInt(kIsrunningfirsttime, 1);  // no instructions over the shift
  sm::World& world = session.world();
  for (int i = 0; i < 10; ++i) world.step(1.0f / 60.0f);
  // The customer stops at the till after a few seconds; the measured frames stay on the walk.
  for (auto _ : state) {
    world.step(1.0f / 60.0f);
    if (StaticVariables::cahsiermoving) {
      state.PauseTiming();
      restoreInitialValues();
      world.loadSceneNow(kCashierScene, &error);
      for (int i = 0; i < 10; ++i) world.step(1.0f / 60.0f);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_CashierShiftFrame);

}  // namespace
