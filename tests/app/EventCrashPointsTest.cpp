#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "menus/ShopRules.h"
#include "platform/Ui.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/MainScript.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"
#include "support/CrashVfs.h"
#include "support/ScriptedServices.h"

namespace sm {
namespace {

namespace fs = std::filesystem;
using test::CrashVfs;
using Values = std::map<std::string, int, std::less<>>;

// One game event played by the game itself on a save that holds `saved` at start.
struct Event {
  const char* name;
  const char* scene;
  int level;
  Values saved;
  std::function<void(GameSession&)> setUp;  // before the crash point is armed
  std::function<void(GameSession&)> play;   // the event
};

struct Outcome {
  bool fired = false;
  int writes = 0, syncs = 0;
  Values before;  // the save as the game held it just before the event
  Values reopened;
};

// Starts the game on a save holding the event's values, arms the crash point, plays the
// event and ends the game (whose flush retries what failed), then reads the file afresh.
Outcome playThrough(CrashVfs& vfs, const fs::path& dir, const Event& e, CrashVfs::Point point,
                    CrashVfs::Mode mode, int n) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / "progress.db";
  std::string error;
  {
    auto seed = SaveStore::open(path, nullptr, &error);
    EXPECT_TRUE(seed) << error;
    if (!seed) return {};
    for (const auto& [key, value] : e.saved) seed->setInt(key, value);
  }
  Outcome out;
  {
    restoreInitialValues();
    GameSession session;
    session.useServices(std::make_unique<test::ScriptedServices>(session.log()));
    session.log().setEcho(false);
    AppOptions o;
    o.headless = true;
    o.scene = e.scene;
    o.level = e.level;
    o.contentDir = SM_TEST_CONTENT_DIR;
    o.savePath = path.string();
    EXPECT_TRUE(session.start(o, &error)) << error;
    if (e.setUp) e.setUp(session);
    out.before = session.save().all();
    vfs.arm(point, mode, n);
    e.play(session);
  }
  out.fired = vfs.fired();
  out.writes = vfs.writes();
  out.syncs = vfs.syncs();
  vfs.disarm();
  auto again = SaveStore::open(path, nullptr, &error);
  EXPECT_TRUE(again) << error;
  if (again) out.reopened = again->all();
  return out;
}

void step(GameSession& s, double seconds) {
  for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) s.world().step(1.0f / 60.0f);
}

const Event kEvents[] = {
    {"a purchase of cart 2",
     "Cart Selection",
     1,
     {{std::string(kToatlEarning), 5000}},
     {},
     [](GameSession& s) { payFor(s.world(), kCartStock, 2, ShopScreen{}, nullptr); }},
    {"a completion of level 2 in three stars",
     "Customer Mode",
     2,
     {{std::string(kToatlEarning), 100}, {std::string(kUnlockedLevels), 2}},
     [](GameSession& s) { step(s, 0.1); },
     [](GameSession& s) {
       MainScript* m = MainScript::inScene(s.world());
       ASSERT_NE(m, nullptr);
       m->TotalTime = 10;
       s.world().findWithTag("Player")->get<CharacterCollisions>()->Callmainscriptsuccessfunc();
     }},
    {"a rewarded ad's money in the main menu",
     "Main Menu",
     1,
     {{std::string(kToatlEarning), 100}},
     [](GameSession& s) {
       step(s, 0.1);
       auto* ads = &test::ScriptedServices::of(s.world())->ads_;
       ASSERT_TRUE(ads->answerLoad("Rewarded_Android"));
     },
     [](GameSession& s) {
       Button* b = s.world().findAny("Canvas/WatchAdButton")->get<Button>();
       ASSERT_TRUE(b && b->press());
       test::ScriptedServices::of(s.world())->ads_.answerShow(AdCompletion::Completed);
     }},
};

// Every write and every sync from the event to the end of the game, crashed at or failed
// once: a crash leaves the save as it was before the event or with all of it, a failure
// (retried by the game's flush at exit) leaves all of it.
TEST(EventCrashPoints, EachEventIsWholeOrAbsentAtEveryWriteAndSync) {
  CrashVfs vfs;
  const fs::path dir = fs::temp_directory_path() / ("event-crash-" + std::to_string(getpid()));
  for (const Event& e : kEvents) {
    SCOPED_TRACE(e.name);
    const Outcome clean =
        playThrough(vfs, dir, e, CrashVfs::Point::kWrite, CrashVfs::Mode::kCrash, INT_MAX);
    const Values& after = clean.reopened;
    ASSERT_NE(after, clean.before) << "the event saved nothing";
    ASSERT_GT(clean.writes, 0);
    for (CrashVfs::Point point : {CrashVfs::Point::kWrite, CrashVfs::Point::kSync})
      for (CrashVfs::Mode mode : {CrashVfs::Mode::kCrash, CrashVfs::Mode::kFail}) {
        const bool writes = point == CrashVfs::Point::kWrite;
        const bool crash = mode == CrashVfs::Mode::kCrash;
        for (int n = 1; n <= (writes ? clean.writes : clean.syncs); ++n) {
          SCOPED_TRACE(std::string(crash ? "crash" : "failure") + " at " +
                       (writes ? "write " : "sync ") + std::to_string(n));
          const Outcome o = playThrough(vfs, dir, e, point, mode, n);
          EXPECT_TRUE(o.fired);
          ASSERT_EQ(o.before, clean.before);
          if (crash && o.reopened == o.before) continue;
          EXPECT_EQ(o.reopened, after) << (crash ? "half the event" : "a retry lost some of it");
        }
      }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sm
