// Tells the player that progress is not being saved, over every scene: the strip at the top
// of the screen says so for `seconds` when a run of failed writes begins (the log says the
// same once; a save that works again ends the run), and a small mark stays up for as long
// as the run lasts, a save that could not be written from the start included. It lives on
// the root of content/prefabs/save_notice.json, which the game session makes and keeps.
#pragma once

#include "platform/Component.h"
#include "platform/Ui.h"

namespace sm {

class SaveNotice : public Component {
  SM_COMPONENT(SaveNotice)
 public:
  ObjectRef strip;       // the message; hidden but for its seconds
  ObjectRef mark;        // the lasting sign; hidden while progress is being saved
  float seconds = 6.0f;  // how long the strip stays up (real time: a paused game shows it too)

  void Awake();
  void LateUpdate();

 private:
  bool failing_ = false;  // the store was failing at the last look
  double shownAt_ = -1.0;
};

}  // namespace sm
