// The engine's cost per behaviour: one frame of 10,000 behaviours whose Update does
// nothing, beside a plain loop making the same 10,000 calls (the same function on the same
// components) without the engine, and a loop of virtual calls for scale.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/World.h"

namespace {

class Idle : public sm::Component {
  SM_COMPONENT(Idle)
 public:
  void Update() { benchmark::DoNotOptimize(this); }
};
SM_REGISTER(Idle) {}

struct Callable {
  virtual ~Callable() = default;
  virtual void Update() = 0;
};
struct IdleCallable : Callable {
  void Update() override { benchmark::DoNotOptimize(this); }
};

constexpr int kCount = 10000;

void BM_FrameOf10000IdleBehaviours(benchmark::State& state) {
  sm::Log log;
  log.setEcho(false);
  auto save = sm::SaveStore::openInMemory();
  sm::World world({"", save.get(), &log, nullptr});
  for (int i = 0; i < kCount; ++i) world.createObject("Idle").add<Idle>();
  world.step(1.0f / 60.0f);  // their Start
  for (auto _ : state) world.step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrameOf10000IdleBehaviours);

void BM_PlainLoopOfTheSame10000Calls(benchmark::State& state) {
  sm::Log log;
  log.setEcho(false);
  auto save = sm::SaveStore::openInMemory();
  sm::World world({"", save.get(), &log, nullptr});
  std::vector<sm::Component*> items;
  for (int i = 0; i < kCount; ++i) items.push_back(world.createObject("Idle").add<Idle>());
  void (*update)(sm::Component&) = Idle::staticInfo().hooks.update;
  benchmark::DoNotOptimize(update);  // called through the pointer, as the engine does
  for (auto _ : state)
    for (sm::Component* c : items) update(*c);
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainLoopOfTheSame10000Calls);

void BM_PlainLoopOf10000VirtualCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<Callable>> items;
  for (int i = 0; i < kCount; ++i) items.push_back(std::make_unique<IdleCallable>());
  for (auto _ : state)
    for (auto& c : items) c->Update();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainLoopOf10000VirtualCalls);

}  // namespace
