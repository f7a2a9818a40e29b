// "List complete!": the notice that pops up over the store for a moment once the last good
// of the list is picked, before the player heads for the checkout.
#pragma once

#include "platform/Component.h"

class ListCompleteShow : public sm::Component {
  SM_COMPONENT(ListCompleteShow)
 public:
  float seconds = 1.6f;  // shown this long, then it pops away

  // Pops the notice open (with the pop-up cue) and closes it after `seconds`.
  void play();
  void close();
};
