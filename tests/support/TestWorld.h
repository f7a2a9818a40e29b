// A world with an in-memory save and a quiet log, for engine and behaviour tests.
#pragma once

#include <memory>

#include "platform/World.h"

namespace sm::test {

struct TestWorld {
  explicit TestWorld(std::filesystem::path content = {}) {
    log.setEcho(false);
    save = SaveStore::openInMemory();
    world = std::make_unique<World>(WorldSetup{std::move(content), save.get(), &log, nullptr});
  }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world->step(dt);
  }
  void seconds(double s, float dt = 1.0f / 60.0f) { frames(int(s / dt + 0.5), dt); }
  World& operator*() { return *world; }
  World* operator->() { return world.get(); }

  Log log;
  std::unique_ptr<SaveStore> save;
  std::unique_ptr<World> world;
};

// The same as a plain member, for fixtures that build their objects in their own members:
// derive from it and use `world` directly.
struct QuietWorld {
  QuietWorld() { log.setEcho(false); }
  Log log;
  std::unique_ptr<SaveStore> save = SaveStore::openInMemory();
  World world{{"", save.get(), &log}};
};

}  // namespace sm::test
