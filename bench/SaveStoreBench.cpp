#include "platform/SaveStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A store shaped like a player's save: a few dozen keys, on a real file.
struct BenchStore {
  BenchStore() {
    dir = fs::temp_directory_path() / ("savestore-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    std::string error;
    store = sm::SaveStore::open(dir / "progress.db", nullptr, &error);
    if (!store) return;
    for (int i = 0; i < 64; ++i) store->setInt("unlock." + std::to_string(i), i);
  }
  ~BenchStore() {
    store.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::unique_ptr<sm::SaveStore> store;
};

void BM_SaveStoreWrite(benchmark::State& state) {
  BenchStore b;
  if (!b.store) return state.SkipWithError("could not open a store in the temp folder");
  int v = 0;
  for (auto _ : state) {
    // Every write is a committed, synced transaction: this is the cost of one save.
    benchmark::DoNotOptimize(b.store->setInt("coins", ++v));
  }
}
BENCHMARK(BM_SaveStoreWrite);

void BM_SaveStoreRead(benchmark::State& state) {
  BenchStore b;
  if (!b.store) return state.SkipWithError("could not open a store in the temp folder");
  b.store->setInt("coins", 1500);
  for (auto _ : state) benchmark::DoNotOptimize(b.store->getInt("coins"));
}
BENCHMARK(BM_SaveStoreRead);

}  // namespace
