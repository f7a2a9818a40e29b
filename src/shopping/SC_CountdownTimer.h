// The ATM screen's countdown. It runs one countdown from scene start, gives the amount
// buttons back when the run ends, starts one more run, and then rests until the ATM rearms
// it (countdownTime = 3600, countdownOver = false) after a withdrawal.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ui.h"

enum class CountdownFormatting {
  DaysHoursMinutesSeconds = 0,
  HoursMinutesSeconds = 1,
  MinutesSeconds = 2,
  Seconds = 3,
};
template <>
struct sm::EnumNames<CountdownFormatting> {
  static constexpr std::array names{"DaysHoursMinutesSeconds", "HoursMinutesSeconds",
                                    "MinutesSeconds", "Seconds"};
};

class SC_CountdownTimer : public sm::Component {
  SM_COMPONENT(SC_CountdownTimer)
 public:
  CountdownFormatting countdownFormatting = CountdownFormatting::MinutesSeconds;
  bool showMilliseconds = true;  // true shows nothing at all: the ATM content sets false
  double countdownTime = 600;
  bool countdownOver = false;

 private:
  void Start();
  void FixedUpdate();
  void releaseMoneyButtons();
  static std::string FormatTime(double time, CountdownFormatting formatting,
                                bool includeMilliseconds);

  sm::Ref<sm::Text> countdownText;
  double countdownInternal = 0;
  sm::Ref<sm::Component> _mainscript;
};
