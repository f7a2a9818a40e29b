// A picked good's icon flying to its row of the shopping list: it leaves the good's place on
// the screen, a little large, and settles onto the row's own icon, which then pops. The tick
// is on the row from the press on; the flight only shows where the good went.
#pragma once

#include "platform/Component.h"

class ListFlight : public sm::Component {
  SM_COMPONENT(ListFlight)
 public:
  sm::ObjectRef row;      // the list's row of the good: it pops on landing
  sm::vec2 from{0.0f};    // canvas pixels: the good on the screen
  sm::vec2 to{0.0f};      // and the row's icon
  sm::vec2 fromSize{0.0f};
  sm::vec2 toSize{0.0f};
  float seconds = 0.55f;

  // Sends the icon of the list row `row` (its picture named "Icon") from the world point
  // `good`, as the main camera sees it, to the row. Null without a camera, a canvas or an
  // icon; the row is ticked whatever happens here.
  static ListFlight* launch(sm::World& world, sm::GameObject& row, sm::vec3 good);
  // Where the icon is `elapsed` seconds in: the centre, then the size.
  sm::vec2 centreAt(float elapsed) const;

  void Update();

 private:
  void place(float elapsed);
  float elapsed_ = 0.0f;
};
