// Panels and dialogs that open over the play, marked in content. Back closes the top-most
// one that is up; one that holds the play (the play stands still under it, or is over)
// keeps every press and key from what is drawn below it.
#pragma once

#include <string>

#include "platform/Component.h"

namespace sm {

class Panel : public Component {
  SM_COMPONENT(Panel)
 public:
  // The press and key of the play below wait while this is up; what is on it, and what is
  // drawn above it, still takes them.
  bool holdsPlay = false;
  // What Back presses while this is the top-most panel up: a button on the panel or inside
  // it. None: Back leaves the panel up (a choice the player has to make).
  ObjectRef closeButton;
  std::string CheckContent();  // a UI object under a canvas; the close button inside it
};

// Up: shown and not on its way closed.
bool isUp(const Panel& panel);
// The top-most panel up in drawing order (the canvas taking the pointer first, then the
// last drawn within it); null if none.
Panel* topPanel(const World& world);
// The top-most panel up that holds the play; null if none.
Panel* topHoldingPanel(const World& world);
// Whether a press or key may reach `element` (a UI object): no panel holds the play, or it
// is on the top-most one that does, or drawn above it. A 3D object is never above a panel.
bool inputReaches(const World& world, const GameObject& element);

}  // namespace sm
