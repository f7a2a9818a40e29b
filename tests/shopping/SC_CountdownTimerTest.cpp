#include "shopping/SC_CountdownTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/World.h"
#include "support/TestWorld.h"

namespace {

// Stands in for the level controller: a component that the class table knows as
// "MainScript" with its amount-button list. Never entered in the class table, so the real
// controller stays what content creates.
class FakeLevelController : public sm::Component {
 public:
  static const sm::ClassInfo& fakeInfo() {
    static const sm::ClassInfo* info = [] {
      auto* i = new sm::ClassInfo;
      i->name = "MainScript";
      i->create = []() -> std::unique_ptr<sm::Component> {
        return std::make_unique<FakeLevelController>();
      };
      sm::ClassBuilder<FakeLevelController>(*i).field("MoneyButtons",
                                                      &FakeLevelController::MoneyButtons);
      return i;
    }();
    return *info;
  }
  const sm::ClassInfo& info() const override { return fakeInfo(); }
  std::vector<sm::Ref<sm::Button>> MoneyButtons;
};

enum class Holder { WithController, WithoutController, None };

struct Rig : sm::test::QuietWorld {
  explicit Rig(Holder holder = Holder::WithController) {
    if (holder != Holder::None) {
      sm::GameObject& h = world.createObject("Script Holder");
      if (holder == Holder::WithController) {
        auto* main =
            static_cast<FakeLevelController*>(h.addComponent(FakeLevelController::fakeInfo()));
        for (const char* name : {"100", "200", "400"}) {
          buttons.push_back(world.createObject(name).add<sm::Button>());
          main->MoneyButtons.push_back(buttons.back());
        }
        main->MoneyButtons.emplace_back();  // an entry the content left empty
        sm::GameObject& gone = world.createObject("gone");
        main->MoneyButtons.push_back(gone.add<sm::Button>());
        world.destroy(&gone);
      }
    }
    sm::GameObject& o = world.createObject("Countdown Text");
    text = o.add<sm::Text>();
    timer = o.add<SC_CountdownTimer>();
    timer->showMilliseconds = false;
    lockButtons();
  }
  void lockButtons() {
    for (sm::Button* b : buttons) b->interactable = false;
  }
  bool released() const {
    return std::all_of(buttons.begin(), buttons.end(),
                       [](sm::Button* b) { return b->interactable; });
  }
  void fixedStep() { world.step(sm::World::kFixedStep); }  // one physics step a frame
  // Physics steps until the buttons come back, or -1 within `limit` steps.
  int stepsUntilReleased(int limit) {
    for (int i = 1; i <= limit; ++i) {
      fixedStep();
      if (released()) return i;
    }
    return -1;
  }
  int finishedLines() const {
    return static_cast<int>(
        std::count(log.lines().begin(), log.lines().end(), "Countdown has finished running..."));
  }

  std::vector<sm::Button*> buttons;
  sm::Text* text = nullptr;
  SC_CountdownTimer* timer = nullptr;
};

// Each time is put one physics step above the value shown, so the first step's text is
// the format of that value.
TEST(SC_CountdownTimer, FormatsWholeSecondsPerLayout) {
  struct Case {
    double shown;
    CountdownFormatting formatting;
    bool milliseconds;
    const char* text;
  };
  const Case cases[] = {
      {3725.9, CountdownFormatting::HoursMinutesSeconds, false, "01:02:05"},
      {90061, CountdownFormatting::DaysHoursMinutesSeconds, false, "01:01:01:01"},
      {100, CountdownFormatting::MinutesSeconds, true, ""},
      {6000, CountdownFormatting::MinutesSeconds, false, "100:00"},
      {59.99, CountdownFormatting::MinutesSeconds, false, "00:59"},
      {7.5, CountdownFormatting::Seconds, false, "07"},
      {125, CountdownFormatting::Seconds, false, "125"},
      {125, static_cast<CountdownFormatting>(9), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Rig rig;
    rig.timer->countdownTime = c.shown + double{sm::World::kFixedStep};
    rig.timer->countdownFormatting = c.formatting;
    rig.timer->showMilliseconds = c.milliseconds;
    rig.fixedStep();
    EXPECT_EQ(rig.text->text, c.text);
  }
}

TEST(SC_CountdownTimer, RunsTwiceReleasingTheButtonsEachTimeThenRests) {
  Rig rig;
  rig.timer->countdownTime = 0.1;
  EXPECT_GT(rig.stepsUntilReleased(10), 0);
  EXPECT_EQ(rig.text->text, "00:00");
  EXPECT_EQ(rig.finishedLines(), 0);

  rig.lockButtons();
  rig.fixedStep();  // the restart step: logs, leaves the text and the buttons alone
  ASSERT_GE(rig.log.lines().size(), 2u);
  EXPECT_EQ(rig.log.lines()[rig.log.lines().size() - 2], "0.1");
  EXPECT_EQ(rig.log.lines().back(), "Countdown has finished running...");
  EXPECT_TRUE(rig.timer->countdownOver);
  EXPECT_FALSE(rig.released());

  EXPECT_GT(rig.stepsUntilReleased(10), 0);
  rig.lockButtons();
  EXPECT_EQ(rig.stepsUntilReleased(200), -1);
  EXPECT_EQ(rig.finishedLines(), 1);
}

TEST(SC_CountdownTimer, OverFromTheStartRunsOnceThenStops) {
  Rig rig;
  rig.timer->countdownTime = 0.1;
  rig.timer->countdownOver = true;
  EXPECT_GT(rig.stepsUntilReleased(10), 0);
  rig.lockButtons();
  EXPECT_EQ(rig.stepsUntilReleased(200), -1);
  EXPECT_EQ(rig.finishedLines(), 0);
  EXPECT_EQ(rig.text->text, "00:00");
}

// What a withdrawal does once the countdown rests: a new run starts at the next step and
// the buttons come back only when it ends.
TEST(SC_CountdownTimer, RearmedAfterRestingRunsOneMore) {
  Rig rig;
  rig.timer->countdownTime = 0.1;
  rig.timer->countdownOver = true;
  rig.stepsUntilReleased(10);
  rig.fixedStep();
  rig.lockButtons();
  rig.timer->countdownTime = 0.5;
  rig.timer->countdownOver = false;
  rig.fixedStep();
  EXPECT_EQ(rig.finishedLines(), 1);
  EXPECT_EQ(rig.log.lines()[rig.log.lines().size() - 2], "0.5");
  const int steps = rig.stepsUntilReleased(100);
  EXPECT_GE(steps, 25);
  EXPECT_LE(steps, 26);
}

// A run that lands on exactly zero has ended: the buttons come back on that step rather
// than after a further run.
TEST(SC_CountdownTimer, RunEndingOnExactlyZeroReleasesTheButtons) {
  Rig rig;
  rig.timer->countdownTime = double{sm::World::kFixedStep} * 1;
  EXPECT_EQ(rig.stepsUntilReleased(3), 1);
  EXPECT_EQ(rig.text->text, "00:00");
}

TEST(SC_CountdownTimer, RunsWithoutALevelController) {
  for (Holder holder : {Holder::None, Holder::WithoutController}) {
    Rig rig(holder);
    rig.timer->countdownTime = 61.5;
    rig.fixedStep();
    EXPECT_EQ(rig.text->text, "01:01");
    for (int i = 0; i < 7000; ++i) rig.fixedStep();  // both runs
    EXPECT_EQ(rig.text->text, "00:00");
    EXPECT_EQ(rig.finishedLines(), 1);
  }
}

}  // namespace
