// Tells the player that progress is not being saved: on the strip at the top of the screen
// when a write first fails, for `seconds`, over every scene, once for each run of failures
// (the log says the same once; a save that works again ends the run). It lives on the root
// of content/prefabs/save_notice.json, which the game session makes and keeps.
#pragma once

#include "platform/Component.h"
#include "platform/Ui.h"

namespace sm {

class SaveNotice : public Component {
  SM_COMPONENT(SaveNotice)
 public:
  ObjectRef strip;       // everything the player sees of it; hidden but for the notice
  float seconds = 6.0f;  // how long the notice stays up (real time: a paused game shows it too)

  void Awake();
  void LateUpdate();

 private:
  bool failing_ = false;  // the store was failing at the last look
  double shownAt_ = -1.0;
};

}  // namespace sm
