// The pointer at the screen's edge while the player's goal is out of view: a badge on the
// edge, on the line from the screen's centre toward the goal, with an arrow and a tip that
// point at it. It follows the arrow's goal from level 2 on, the ATM's beacon in level 1, and
// shows only while the player walks (the joystick up, the walking camera on).
#pragma once

#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Ui.h"
#include "shopping/ArrowScript.h"

struct EdgePointer {
  bool offScreen = false;
  sm::vec2 position{0.0f};         // where the badge stands
  sm::vec2 direction{0.0f, 1.0f};  // unit, toward the goal; y down as on screen
};

// Where the badge stands for a goal seen at `goal` (x, y in the pixels of `view`, z its
// distance in front of the camera, negative behind it). A goal in front and inside `view`
// shrunk by `margin` is on screen. A goal behind the camera is pointed at through the
// mirror of its projection, and one straight behind toward the bottom: the way the player
// turns to reach it.
EdgePointer edgePointer(sm::vec3 goal, const sm::UiRect& view, float margin);
// `view` with its side edges moved in past the panels in `panels` (a panel in the right half
// moves the right edge, one in the left half the left edge), `gap` clear of each.
sm::UiRect clearOfPanels(sm::UiRect view, const std::vector<sm::UiRect>& panels, float gap);
// One of the eight arrows ("→", "↘", ... clockwise on screen) nearest to `direction`.
std::string arrowGlyph(sm::vec2 direction);

class GoalIndicator : public sm::Component {
  SM_COMPONENT(GoalIndicator)
 public:
  sm::Ref<ArrowScript> arrow;  // whose goal is followed from level 2 on
  sm::ObjectRef atmGoal;       // followed in level 1 while it is shown
  sm::Ref<sm::Camera> camera;  // the walking camera
  sm::ObjectRef joystick;      // up while the player walks
  sm::ObjectRef badge;         // the part shown and moved (a child of this object)
  sm::Ref<sm::Text> glyph;     // the badge's arrow
  sm::ObjectRef tip;           // a child of the badge, put on its rim toward the goal
  // Panels along the sides (the shopping list) that the badge keeps clear of: the edge it
  // runs along is moved in past each one shown.
  std::vector<sm::ObjectRef> avoid;
  float margin = 64.0f;       // canvas pixels kept between the badge's centre and the edge
  float tipDistance = 44.0f;  // canvas pixels from the badge's centre to the tip
  float goalHeight = 0.6f;    // metres above the goal's origin that must be in view
  float topInset = 60.0f;     // canvas pixels of the top kept for the clock and the money

  void LateUpdate();
  // The goal followed now, or null.
  sm::GameObject* goal() const;

 private:
  void hide();
};
