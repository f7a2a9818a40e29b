#include "shopping/SC_CountdownTimer.h"

#include <limits>

#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/World.h"
#include "shopping/TimeFormat.h"
#include "state/GameConstants.h"

SM_REGISTER(SC_CountdownTimer) {
  SM_FIELDS(c, countdownFormatting, showMilliseconds, countdownTime, countdownOver);
}

void SC_CountdownTimer::Start() {
  if (sm::GameObject* holder = world().find(kScriptHolder))
    _mainscript = sm::Ref<sm::Component>(holder->get("MainScript"));
  countdownText = sm::Ref<sm::Text>(gameObject().get<sm::Text>());
  countdownInternal = countdownTime;
}

void SC_CountdownTimer::FixedUpdate() {
  if (countdownInternal > 0) {
    countdownInternal -= world().fixedDeltaTime();
    // A run that lands on exactly 0 has ended too. Testing only for "below 0" would skip
    // the release: the amount buttons would stay locked through a further run, or for good
    // once the countdown rests.
    if (countdownInternal <= 0) {
      countdownInternal = 0;
      releaseMoneyButtons();
    }
    if (sm::Text* text = countdownText.get())
      text->text = FormatTime(countdownInternal, countdownFormatting, showMilliseconds);
  } else if (!countdownOver) {
    countdownOver = true;
    countdownInternal = countdownTime;
    world().log().line(sm::shortestText(countdownTime));
    world().log().line("Countdown has finished running...");
  }
}

// The level controller is another programmer's class, so its button list is read through
// the class table; a controller without it (or with another kind of list) is left alone.
void SC_CountdownTimer::releaseMoneyButtons() {
  using Buttons = std::vector<sm::Ref<sm::Button>>;
  sm::Component* mainscript = _mainscript.get();
  if (!mainscript) return;
  const sm::FieldInfo* field = mainscript->info().findField("MoneyButtons");
  if (!field || field->type != &sm::fieldTypeOf<Buttons>()) return;
  for (const sm::Ref<sm::Button>& ref : *static_cast<Buttons*>(field->address(mainscript)))
    if (sm::Button* button = ref.get()) button->interactable = true;
}

std::string SC_CountdownTimer::FormatTime(double time, CountdownFormatting formatting,
                                          bool includeMilliseconds) {
  if (includeMilliseconds) return "";
  const long long t = wholeSeconds(time, std::numeric_limits<long long>::min() / 2,
                                   std::numeric_limits<long long>::max() / 2);
  switch (formatting) {
    case CountdownFormatting::DaysHoursMinutesSeconds:
      return twoDigits(t / 86400) + ":" + twoDigits(t / 3600 % 24) + ":" + twoDigits(t / 60 % 60) +
             ":" + twoDigits(t % 60);
    case CountdownFormatting::HoursMinutesSeconds:
      return twoDigits(t / 3600) + ":" + twoDigits(t / 60 % 60) + ":" + twoDigits(t % 60);
    case CountdownFormatting::MinutesSeconds:
      return twoDigits(t / 60) + ":" + twoDigits(t % 60);
    case CountdownFormatting::Seconds:
      return twoDigits(t);
  }
  return "";
}
