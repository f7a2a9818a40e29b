// The store level started the way the game starts it, with a fresh save in a temp folder.
// Its ad and review services answer only when a test tells them to (ScriptedServices.h), so
// no ad screen holds a test that is about something else.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/GameSession.h"
#include "platform/Ui.h"
#include "state/StaticVariables.h"
#include "support/ScriptedServices.h"

namespace sm::test {

class StoreLevel {
 public:
  // Makes the services the game runs on, given the session's log.
  using MakeServices = std::function<std::unique_ptr<Services>(Log&)>;

  explicit StoreLevel(int level, std::string scene = "Customer Mode",
                      const MakeServices& make = {}) {
    restoreInitialValues();
    session.useServices(make ? make(session.log())
                             : std::make_unique<ScriptedServices>(session.log()));
    AppOptions o;
    o.headless = true;
    o.scene = std::move(scene);
    o.level = level;
    o.contentDir = SM_TEST_CONTENT_DIR;
    savePath_ = std::filesystem::path(::testing::TempDir()) /
                ("store-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++) + ".db");
    o.savePath = savePath_.string();
    o.freshSave = true;
    session.log().setEcho(false);
    std::string error;
    started = session.start(o, &error);
    EXPECT_TRUE(started) << error;
  }
  ~StoreLevel() {
    std::error_code ec;
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(savePath_.string() + s, ec);
  }
  World& world() { return session.world(); }
  void seconds(double s) {
    for (int i = 0, n = int(s * 60 + 0.5); i < n; ++i) world().step(1.0f / 60.0f);
  }
  GameObject* find(const std::string& path) { return world().findAny(path); }
  bool shown(const std::string& path) {
    GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& path) {
    GameObject* o = find(path);
    Text* t = o ? o->get<Text>() : nullptr;
    return t ? t->text : "<no text>";
  }
  bool press(const std::string& path) {
    GameObject* o = world().find(path);
    Button* b = o ? o->get<Button>() : nullptr;
    EXPECT_NE(b, nullptr) << path;
    return b && b->press();
  }

  GameSession session;
  bool started = false;

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path savePath_;
};

}  // namespace sm::test
