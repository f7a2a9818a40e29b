#include "platform/SaveNotice.h"

#include "platform/SaveStore.h"
#include "platform/World.h"

namespace sm {

SM_REGISTER(SaveNotice) {
  SM_FIELDS(c, strip, mark, seconds);
}

void SaveNotice::Awake() {
  if (GameObject* s = strip.get()) s->setActive(false);
  if (GameObject* m = mark.get()) m->setActive(false);
}

// After the frame's behaviours, so a write that fails on this frame shows on this frame.
void SaveNotice::LateUpdate() {
  const bool failing = world().prefs().failing();
  if (failing && !failing_) {
    shownAt_ = world().time();
    world().log().line("the player is told that progress is not being saved");
  }
  failing_ = failing;
  const bool up = shownAt_ >= 0.0 && world().time() - shownAt_ < seconds;
  if (GameObject* s = strip.get(); s && s->activeSelf() != up) s->setActive(up);
  if (GameObject* m = mark.get(); m && m->activeSelf() != failing) m->setActive(failing);
}

}  // namespace sm
