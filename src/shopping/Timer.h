// A self-running countdown for any text: it shows the next whole second ("00:10" with
// 9.5 s left) and logs once when the time has run out.
#pragma once

#include "platform/Component.h"
#include "platform/Ui.h"

class Timer : public sm::Component {
  SM_COMPONENT(Timer)
 public:
  float timeRemaining = 10;
  bool timerIsRunning = false;
  sm::Ref<sm::Text> timeText;

 private:
  void Start();
  void Update();
  void DisplayTime(float timeToDisplay);
};
