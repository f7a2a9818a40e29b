// A right total at the register: a "PAID" stamp thumps down and banknotes fly up out of
// the till and fade, with the money sound. Sits on a shown-when-needed layer of the
// register view; the payment starts it and the money view puts it away.
#pragma once

#include <vector>

#include "platform/Component.h"

class PaidShow : public sm::Component {
  SM_COMPONENT(PaidShow)
 public:
  sm::ObjectRef stamp;               // the "PAID" stamp
  std::vector<sm::ObjectRef> notes;  // banknotes, each flown on its own line
  float noteSeconds = 1.3f;          // from the till to gone
  float noteRise = 360.0f;           // canvas pixels up over a flight
  float noteSpread = 300.0f;         // across, between the outermost ends: clear of the panels
  float noteGap = 0.08f;             // seconds between one note's start and the next's

  // Shows the layer, pops the stamp and sends the notes off from where they stand.
  void play();
  // Hides the layer (the money view comes next).
  void hide();
  bool flying() const { return playing_; }

  void Awake();
  void Update();

 private:
  std::vector<sm::vec2> homes_;  // the notes' authored places: where each flight starts
  bool playing_ = false;
  float elapsed_ = 0.0f;
};
