#include "app/GameSession.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "app/Autoplay.h"
#include "platform/GameObject.h"

namespace {

// Every object's pose and whether it shows, folded into one number (FNV-1a over the bits).
uint64_t posesHash(sm::World& world) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  };
  world.forEachObject([&](sm::GameObject& o) {
    const sm::vec3 p = o.position();
    const sm::quat r = o.rotation();
    const bool shown = o.activeInHierarchy();
    mix(&p, sizeof p);
    mix(&r, sizeof r);
    mix(&shown, sizeof shown);
  });
  return h;
}

struct Played {
  std::vector<uint64_t> frames;  // the poses' hash after each frame
  std::string lines;             // what the autoplayer said
};

// A scene started as the executable starts it, and played by the autoplayer for `seconds`
// (or until it is done), in this process after whatever ran before.
Played play(const std::string& scene, int level, double seconds) {
  sm::AppOptions o;
  o.headless = true;
  o.autoplay = true;
  o.scene = scene;
  o.level = level;
  o.firstLevel = o.lastLevel = level;
  o.seconds = seconds;
  o.contentDir = SM_TEST_CONTENT_DIR;
  const std::filesystem::path save = std::filesystem::path(::testing::TempDir()) /
                                     ("session-" + std::to_string(::getpid()) + ".db");
  o.savePath = save.string();
  o.freshSave = true;
  Played out;
  {
    sm::GameSession session;
    session.log().setEcho(false);
    std::string error;
    EXPECT_TRUE(session.start(o, &error)) << error;
    if (!error.empty()) return out;
    sm::World& world = session.world();
    const float dt = float(o.frameSeconds);
    std::ostringstream lines;
    sm::runAutoplay(
        session, o,
        [&] {
          world.step(dt);
          out.frames.push_back(posesHash(world));
          return world.time() < seconds;
        },
        lines);
    out.lines = lines.str();
  }
  std::error_code ec;
  for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(save.string() + s, ec);
  return out;
}

size_t firstDifference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// Nothing a session plays by may carry over to the next one in the process: the store's
// wandering shoppers, the till's customers and whatever the player does move the same way,
// frame for frame, in a second run as in the first, with the other scene played in between.
TEST(GameSession, ASecondSessionInTheProcessPlaysAsTheFirst) {
  const struct {
    const char* scene;
    int level;
    double seconds;
  } runs[] = {{"Customer Mode", 2, 30.0}, {"Cashier Mode", 1, 40.0}};
  std::vector<Played> first;
  for (const auto& r : runs) first.push_back(play(r.scene, r.level, r.seconds));
  for (size_t i = 0; i < std::size(runs); ++i) {
    SCOPED_TRACE(runs[i].scene);
    const Played again = play(runs[i].scene, runs[i].level, runs[i].seconds);
    ASSERT_GT(first[i].frames.size(), 600u);
    EXPECT_EQ(again.lines, first[i].lines);
    EXPECT_EQ(again.frames.size(), first[i].frames.size());
    EXPECT_EQ(firstDifference(again.frames, first[i].frames), first[i].frames.size())
        << "the first frame that differs";
  }
}

}  // namespace
