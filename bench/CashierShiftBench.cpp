// One frame of the till, headless, as the game runs it: a customer walking in on the
// navigation mesh, the bar draining and the camera on the customer's view.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSession.h"
#include "cashier/CashierModeAI.h"
#include "platform/Navigation.h"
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

// The till with every one of its thirty customers walking at once, back and forth between
// where it stands and a point a few metres ahead on the navigation mesh: what a busy shift
// would cost a phone's CPU.
void BM_TillThirtyCustomersWalking(benchmark::State& state) {
  restoreInitialValues();
  sm::GameSession session;
  std::string error;
  if (!sm::bench::startScene(session, kCashierScene, 0, "supermarket-bench-till30.db", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  session.save().setInt(kIsrunningfirsttime, 1);
  sm::World& world = session.world();
  for (int i = 0; i < 10; ++i) world.step(1.0f / 60.0f);
  auto* till = world.findObjectOfType<CashierModeAI>();
  if (!till) {
    state.SkipWithError("no till controller in the scene");
    return;
  }
  struct Walker {
    sm::NavMeshAgent* agent;
    sm::vec3 ends[2];
    int heading = 1;
  };
  std::vector<Walker> walkers;
  for (const sm::ObjectRef& ref : till->customers) {
    sm::GameObject* c = ref.get();
    auto* agent = c ? c->get<sm::NavMeshAgent>() : nullptr;
    if (!agent) continue;
    c->setActive(true);
    agent->isStopped = false;
    Walker w{agent, {c->position(), c->position()}};
    if (!sm::nearestWalkablePoint(world, c->position() + c->forward() * 4.0f, 3.0f, &w.ends[1]))
      continue;
    agent->SetDestination(w.ends[1]);
    walkers.push_back(w);
  }
  for (auto _ : state) {
    world.step(1.0f / 60.0f);
    for (Walker& w : walkers)
      if (!w.agent->pathPending() && w.agent->remainingDistance() < 0.3f) {
        w.heading = 1 - w.heading;
        w.agent->SetDestination(w.ends[w.heading]);
      }
  }
  state.counters["walking"] = double(walkers.size());
}
BENCHMARK(BM_TillThirtyCustomersWalking);

}  // namespace
