// A picked good's flight into the cart: a stand-in of the good leaves the shelf, arcs over
// and lands where the good itself lies in the cart, which shows again as it arrives. The
// good is in the cart from the press on (the pick-up counts at once); only its look flies.
#pragma once

#include <string>

#include "platform/Component.h"

class CartFlight : public sm::Component {
  SM_COMPONENT(CartFlight)
 public:
  sm::ObjectRef good;   // the copy in the cart, drawn again on landing
  sm::vec3 from{0.0f};  // where the flight starts, in the world
  float seconds = 0.6f;
  float arcHeight = 1.0f;  // metres above the straight line, at the middle

  // Sends a stand-in of `good` from `from` to wherever `good` is at each frame (it rides
  // with the player); `good` is hidden until the stand-in lands. Null when `good` draws
  // nothing to fly.
  static CartFlight* launch(sm::GameObject& good, sm::vec3 from);
  // Where the flight is `elapsed` seconds in, heading for `to`: on the arc, and exactly at
  // `to` from the end on.
  sm::vec3 at(float elapsed, sm::vec3 to) const;
  // The start of a flight for the good named `name`: the nearest of its facings on the
  // shelves (objects named "<name> (shelf N)") to `near`, else `near` at hand height.
  static sm::vec3 shelfSpot(const sm::World& world, const std::string& name, sm::vec3 near);

  void Update();

 private:
  void land();
  float elapsed_ = 0.0f;
};
