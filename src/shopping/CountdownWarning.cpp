#include "shopping/CountdownWarning.h"

#include <cmath>

#include "audio/AudioManager.h"
#include "platform/Ui.h"

bool CountdownWarning::tickDue(float before, float after) {
  if (!(after > 0.0f) || !(after < kWarningSeconds)) return false;
  return std::floor(after) < std::floor(before);
}

void CountdownWarning::update(sm::Text* time, AudioManager* audio, float before, float after,
                              bool running) {
  if (!running) return;
  if (time) {
    if (!remembered_) {
      ownColour_ = time->color;
      remembered_ = true;
    }
    // Red only while the end is near: thirty seconds more after time-up bring it back.
    time->color = after < kWarningSeconds ? kWarningColour : ownColour_;
  }
  if (!tickDue(before, after)) return;
  ++ticks_;
  if (audio) audio->Counttime();
}
