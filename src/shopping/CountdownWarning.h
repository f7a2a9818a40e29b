// The level clock's last ten seconds: the time turns red and ticks once each time the
// shown second drops, so the player hears the end coming without watching the corner.
#pragma once

#include "platform/Math.h"

class AudioManager;
namespace sm {
class Text;
}

class CountdownWarning {
 public:
  static constexpr float kWarningSeconds = 10.0f;
  static inline const sm::vec4 kWarningColour{0.91f, 0.30f, 0.24f, 1.0f};

  // Whether the frame that took the remaining time from `before` to `after` owes a tick:
  // the shown whole second dropped to one of 9 .. 0 while time is left. At most one a
  // frame, so a long frame that skips seconds ticks once rather than in a burst.
  static bool tickDue(float before, float after);

  // One frame of the clock: colours `time` (red in the last ten seconds, its own colour
  // otherwise) and plays the tick on `audio` when one is due. `running` is false while
  // the clock is held or the level is over: a frozen clock neither ticks nor changes.
  void update(sm::Text* time, AudioManager* audio, float before, float after, bool running);
  int ticks() const { return ticks_; }

 private:
  bool remembered_ = false;
  sm::vec4 ownColour_{1.0f};
  int ticks_ = 0;
};
