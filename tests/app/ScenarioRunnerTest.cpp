// A script played: the bound on its game time.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"

namespace {

// The bound on a whole script's game time, made small: a wait that would pass it is refused
// before its first frame, and a run of short lines reaches it too.
TEST(ScenarioRunner, AScriptsGameTimeIsBounded) {
  sm::AppOptions o;
  o.headless = true;
  o.scene = "Customer Mode";
  o.level = 2;
  o.contentDir = SM_TEST_CONTENT_DIR;
  o.ads = "fail-init";
  const std::filesystem::path save = std::filesystem::path(::testing::TempDir()) /
                                     ("script-time-" + std::to_string(::getpid()) + ".db");
  o.savePath = save.string();
  o.freshSave = true;
  {
    sm::GameSession session;
    session.log().setEcho(false);
    std::string error;
    ASSERT_TRUE(session.start(o, &error)) << error;
    const float dt = float(o.frameSeconds);
    struct Case {
      const char* script;
      int status;
    };
    const Case cases[] = {
        {"wait 1.5\nwait 0.5\n", 0},  // up to the bound
        {"wait 1.5\nwait 0.6\n", 2},
        {"wait 1\njoystick 0 1 1.2\n", 2},
        {"wait 1.9\npointer down 1 1\npointer up 1 1\npointer down 1 1\n"
         "pointer up 1 1\npointer down 1 1\npointer up 1 1\npointer down 1 1\n"
         "pointer up 1 1\npointer down 1 1\npointer up 1 1\npointer down 1 1\n",
         2},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.script);
      sm::ScenarioRunner runner(session, dt, std::nullopt, 2.0);
      std::istringstream script(c.script);
      std::ostringstream out;
      const double start = session.world().time();
      EXPECT_EQ(runner.run(script, "script", out), c.status);
      EXPECT_LE(session.world().time() - start, 2.0 + dt);
    }
  }
  std::filesystem::remove(save);
}

}  // namespace
