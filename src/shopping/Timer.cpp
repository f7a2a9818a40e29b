#include "shopping/Timer.h"

#include <cmath>
#include <limits>

#include "platform/World.h"
#include "shopping/TimeFormat.h"

SM_REGISTER(Timer) {
  SM_FIELDS(c, timeRemaining, timerIsRunning, timeText);
}

void Timer::Start() {
  timerIsRunning = true;
}

void Timer::Update() {
  if (!timerIsRunning) return;
  if (timeRemaining > 0) {
    timeRemaining -= world().deltaTime();
    DisplayTime(timeRemaining);
  } else {
    world().log().line("Time has run out!");
    timerIsRunning = false;
    timeRemaining = 0;
  }
}

void Timer::DisplayTime(float timeToDisplay) {
  // The added second shows the second being counted down. Once the time is up the text
  // must read 00:00: adding the second to an exact 0 would leave 00:01 on screen for good,
  // and a long frame past zero would show a negative time.
  timeToDisplay = timeToDisplay > 0 ? timeToDisplay + 1 : 0;
  constexpr long long lo = std::numeric_limits<int>::min();
  constexpr long long hi = std::numeric_limits<int>::max();
  const long long minutes = wholeSeconds(std::floor(timeToDisplay / 60), lo, hi);
  const long long seconds = wholeSeconds(std::floor(std::fmod(timeToDisplay, 60.0f)), lo, hi);
  if (sm::Text* text = timeText.get()) text->text = twoDigits(minutes) + ":" + twoDigits(seconds);
}
