#include "platform/AdScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"

namespace sm {

SM_REGISTER(AdScreen) {
  SM_FIELDS(c, countdown, closeButton, skipButton, progress, kind, plainColor, earnedColor);
  SM_OPS(c, Close, Skip, Click);
}

// Frame times are summed in doubles from floats: a 5 s ad stepped at 1/60 s may close on
// frame 300, not 301.
static constexpr float kTimeSlack = 1e-4f;

bool AdScreen::over(float played, float length) {
  return played + kTimeSlack >= length;
}

void AdScreen::present(bool rewarded, float played, float length) {
  const bool done = over(played, length);
  // Whole seconds, counted down: "Close in 5" for the first second, "Close in 1" for the last.
  const int left = std::max(1, int(std::ceil(length - played - kTimeSlack)));
  if (Text* t = countdown.get()) {
    t->text =
        (rewarded ? "Reward in " : "Close in ") + std::to_string(left) + (rewarded ? " s" : "");
    t->gameObject().setActive(!done);  // the close button takes its place
  }
  if (Text* k = kind.get()) {
    k->text = !rewarded ? "Sponsored"
              : done    ? "Reward earned \u2713  Close the ad to collect it"
                        : "Watch to the end to earn your reward";
    k->color = rewarded && done ? earnedColor : plainColor;
    k->bold = rewarded && done;
  }
  if (GameObject* close = closeButton.get()) close->setActive(done);
  if (GameObject* skip = skipButton.get()) skip->setActive(rewarded && !done);
  if (Image* bar = progress.get())
    bar->fillAmount = length <= 0 ? 1.0f : std::clamp(played / length, 0.0f, 1.0f);
}

}  // namespace sm
