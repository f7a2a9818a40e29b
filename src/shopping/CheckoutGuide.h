// The checkout's guides, on "Checkout Guide": a highlight on the good whose turn it is, a
// beam of light at the scanner while the goods are scanned (red, green while a scan is
// read), and, until the player has once done each drag, a ghost hand that shows it: from the
// good to its place on the counter, then from the good to the scanner. It also moves the
// shopping list into the corner while the counter and scanner views are up, so no panel
// covers the goods. A press on a good that is not the one whose turn it is nudges it
// (OutOfTurn).
#pragma once

#include <vector>

#include "platform/Component.h"

class MainScript;

class CheckoutGuide : public sm::Component {
  SM_COMPONENT(CheckoutGuide)
 public:
  sm::Ref<MainScript> _mainScript;
  sm::ObjectRef highlight;  // put on the good whose turn it is
  sm::ObjectRef hand;       // the ghost hand
  sm::ObjectRef beam;       // at the scanner; its meshes take the beam's colour
  sm::ObjectRef scanner;    // the scanner's glow ("Scanning Glow"): lit while a scan is read
  float handPeriod = 2.0f;  // seconds of one shown drag
  float handLift = 0.12f;   // metres the hand rises above where it presses
  float handScale = 0.45f;  // the hand's size per metre from the camera: the same on screen
  float listScale = 0.75f;  // the shopping list's size in the corner
  sm::vec2 listCorner{16.0f, -16.0f};  // its offset from the screen's bottom left, pixels
  sm::vec4 idleBeam{1.0f, 0.22f, 0.22f, 1.0f};
  sm::vec4 readBeam{0.18f, 0.8f, 0.44f, 1.0f};

  void LateUpdate();
  // The good the player is to drag now: the one the checkout behaviour sits on, while its
  // view is up and it waits to be dragged; null otherwise.
  sm::GameObject* turn() const;
  // Where that good is to be dragged: its place on the counter, or the scanner.
  sm::GameObject* dragTarget() const;
  // Whether the hand is shown for the drag of the current phase.
  bool hintShown() const;

 private:
  void markDone();
  // Each new press that nothing took and that lies on a carried good out of its turn.
  void refuseOutOfTurn();
  void placeHand(sm::GameObject* good, sm::GameObject* target);
  void showBeam();
  void dockList();
  double handTime_ = 0;
  bool docked_ = false;
  std::vector<int> held_;  // the pointers held last frame: a press is one not held then
};
