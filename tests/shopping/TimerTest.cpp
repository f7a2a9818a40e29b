#include "shopping/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/World.h"
#include "support/TestWorld.h"

namespace {

using Rig = sm::test::QuietWorld;

int runOutLines(const sm::Log& log) {
  return static_cast<int>(std::count(log.lines().begin(), log.lines().end(), "Time has run out!"));
}

// Frame lengths that land on exactly 0, step past it, or creep up on it at 60 frames a
// second: the frame the time first reaches zero or below shows 00:00 in each.
TEST(Timer, ShowsTheNextSecondThenZeroThenStopsOnce) {
  const std::pair<float, const char*> frames[] = {
      {0.5f, "00:10"}, {3.0f, "00:08"}, {1.0f / 60, "00:10"}};
  for (auto [frame, firstText] : frames) {
    SCOPED_TRACE(frame);
    Rig rig;
    sm::GameObject& o = rig.world.createObject("Clock");
    auto* text = o.add<sm::Text>();
    auto* timer = o.add<Timer>();
    timer->timeText = text;

    rig.world.step(frame);
    EXPECT_EQ(text->text, firstText);
    int frames = 1;
    while (timer->timeRemaining > 0 && frames < 2000) {
      rig.world.step(frame);
      ++frames;
    }
    EXPECT_EQ(text->text, "00:00");
    EXPECT_TRUE(timer->timerIsRunning);
    EXPECT_EQ(runOutLines(rig.log), 0);

    for (int i = 0; i < 5; ++i) rig.world.step(frame);
    EXPECT_EQ(runOutLines(rig.log), 1);
    EXPECT_FALSE(timer->timerIsRunning);
    EXPECT_EQ(timer->timeRemaining, 0.0f);
    EXPECT_EQ(text->text, "00:00");
  }
}

TEST(Timer, CountsDownWholeSecondsRoundedUp) {
  Rig rig;
  sm::GameObject& o = rig.world.createObject("Clock");
  auto* timer = o.add<Timer>();
  timer->timeText = o.add<sm::Text>();
  timer->timeRemaining = 75;
  rig.world.step(0.5f);  // 74.5 s left
  EXPECT_EQ(timer->timeText->text, "01:15");
  rig.world.step(15.0f);  // 59.5 s left
  EXPECT_EQ(timer->timeText->text, "01:00");
  rig.world.step(0.25f);
  EXPECT_EQ(timer->timeText->text, "01:00");
  rig.world.step(0.5f);  // 58.75 s left
  EXPECT_EQ(timer->timeText->text, "00:59");
}

}  // namespace
