// A picked good's icon flying to its row of the shopping list: it leaves the good's place on
// the screen, a little large, and settles onto the row's own icon, which then pops. The tick
// is on the row from the press on; the flight only shows where the good went.
#pragma once

#include "platform/Component.h"

class ListFlight : public sm::Component {
  SM_COMPONENT(ListFlight)
 public:
  sm::ObjectRef row;    // the list's row of the good: it pops on landing
  sm::vec2 from{0.0f};  // canvas pixels: the good on the screen
  sm::vec2 to{0.0f};    // and the row's icon
  float seconds = 0.55f;

  // Sends a copy of the icon of the list row `row` (its child "Icon", a backing whose child
  // 0 is the good's picture) from the world point `good`, as the main camera sees it, to
  // the row. Null without a camera, a canvas or an icon; the row is ticked whatever
  // happens here.
  static ListFlight* launch(sm::World& world, sm::GameObject& row, sm::vec3 good);
  // Where the icon's centre is `elapsed` seconds in, in canvas pixels.
  sm::vec2 centreAt(float elapsed) const;

  void Update();

 private:
  void place(float elapsed);
  float elapsed_ = 0.0f;
};
