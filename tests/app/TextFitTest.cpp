// Every text of every shipped scene fits its box in the game's faces, as the game breaks
// its lines: the texts as the scenes start, and the texts filled in at run time at the
// longest value each can take (the most money a save holds, the clock, the calculator's
// longest display, the briefings, the loading percentage).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/Ui.h"
#include "shopping/MainScript.h"
#include "support/StoreLevel.h"
#include "support/TextFit.h"

namespace {

using sm::GameObject;
using sm::test::StoreLevel;

const std::string kMostMoney = std::to_string(INT_MAX);  // the saved money saturates there
// The longest number the calculator shows: 15 significant digits, a sign and an exponent.
const std::string kLongestNumber = "-8.88888888888888E-308";

struct RunTime {
  const char* path;
  std::vector<std::string> values;
};

struct SceneCase {
  const char* scene;
  int level;
  std::vector<RunTime> filled;
  double seconds = 0.1;  // played before the texts are measured
};

std::vector<SceneCase> cases() {
  const std::vector<std::string> calculator = {kLongestNumber, "ERROR", "888888888888888"};
  return {
      {"Customer Mode",
       2,
       {{"Canvas/TimeText", {"00:00", "88:88"}},
        {"Canvas/EarningText", {"$" + kMostMoney}},
        {"ATMScreen2/BalanceText", {"$" + kMostMoney}},
        {"successcreen/successscreenearningtext", {"$" + kMostMoney}},
        {"Objectivescreen/ObjText",
         {"Go to the green indicator take the cart ", "Pickup the grocery items in the list"}},
        {"Register Calculator/Display/digitLabel", calculator},
        {"Register Calculator/Display/Total Amount Input", calculator}}},
      {"Customer Mode", 1, {}},
      {"Cashier Mode",
       0,
       {{"Canvas/EarningText", {"$" + kMostMoney}},
        {"Register Calculator/Display/digitLabel", calculator},
        {"Register Calculator/Display/Total Amount Input", calculator}}},
      {"Main Menu", 0, {{"Canvas/Money/EarningText", {kMostMoney}}}},
      {"Character Selection", 0, {{"Canvas/Money/Face/TotalEarning", {"$" + kMostMoney}}}},
      {"Cart Selection", 0, {{"Canvas/Money/Face/TotalEarning", {"$" + kMostMoney}}}},
      {"Mode Selection", 0, {}},
      {"Level Selection", 0, {}},
      // Past the splash's three seconds the loading screen is up, and kept.
      {"Splash", 0, {{"Loading Backdrop/Loading Percent", {"100%"}}}, 3.2},
  };
}

TEST(TextFit, EveryTextOfEveryShippedSceneFitsItsBox) {
  sm::test::TextMeasure measure;
  ASSERT_TRUE(measure.ok());
  for (const SceneCase& c : cases()) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.level));
    StoreLevel s(c.level, c.scene);
    ASSERT_TRUE(s.started);
    s.seconds(c.seconds);
    auto check = [&](const GameObject& o, const sm::Text& t, const std::string& text) {
      const auto* box = o.get<sm::RectTransform>();
      if (!box) {
        ADD_FAILURE() << o.path() << " has a text and no box";
        return;
      }
      const std::string problem = measure.problem(text, t, box->size);
      EXPECT_EQ(problem, "") << o.path() << " \"" << text << "\"";
    };
    s.world().forEachObject([&](GameObject& o) {
      if (const auto* t = o.get<sm::Text>(); t && !t->text.empty()) check(o, *t, t->text);
    });
    for (const RunTime& r : c.filled) {
      GameObject* o = s.find(r.path);
      const auto* t = o ? o->get<sm::Text>() : nullptr;
      if (!t) {
        ADD_FAILURE() << "no text at " << r.path;
        continue;
      }
      for (const std::string& v : r.values) check(*o, *t, v);
    }
    if (c.level >= 1)
      if (GameObject* holder = s.find("Script Holder"))
        if (auto* m = holder->get<MainScript>())
          if (GameObject* panel = s.find("Objectivescreen/ObjText"))
            for (const std::string& briefing : m->levelObjectives)
              check(*panel, *panel->get<sm::Text>(), briefing);
  }
}

}  // namespace
