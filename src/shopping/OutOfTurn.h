// On each carried good at the checkout: a good pressed while it is not its turn (another
// good is to be unloaded or scanned first) shakes side to side on the screen with a short
// cue, instead of ignoring the press without a word. It takes no pointer itself, so a good
// in front of the one whose turn it is never swallows that good's press; the checkout's
// guide finds the refused press and nudges the good. The till refuses a press while
// another good glides, and shakes the good through it too.
#pragma once

#include "platform/Component.h"

class OutOfTurn : public sm::Component {
  SM_COMPONENT(OutOfTurn)
 public:
  float shakeSeconds = 0.35f;  // one shake, from the press
  float shakeMetres = 0.025f;  // how far it swings each way
  float shakeTurns = 3.0f;     // swings there and back within the shake

  // The refusal: the shake and the cue. Does nothing for a good whose turn it is.
  void nudge();
  // The shake and the cue whatever the store's turn: for a checkout that refuses a press by
  // its own rule (the till, while another good glides).
  void refuse();
  void Update();
  // Whether a press on this good now is out of turn: the checkout waits for a drag and this
  // good is not the one it waits for.
  bool refused() const;
  bool shaking() const { return left_ > 0.0; }

 private:
  double left_ = 0;
  sm::vec3 applied_{0.0f};  // the swing's offset now on the position, taken off next frame
};
