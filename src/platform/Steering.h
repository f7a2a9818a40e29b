// How a movement stick maps onto the ground: relative to the main camera's heading, so that
// pushing up walks away from the viewer whatever way the camera faces.
#pragma once

#include "platform/Math.h"

namespace sm {

class World;

// World direction on the ground (y = 0) for a stick value; length kept (0..1).
vec3 stickToGround(const World& world, vec2 stick);
// The stick value that walks along a ground direction (normalised, length 1 or 0).
vec2 groundToStick(const World& world, vec3 direction);

}  // namespace sm
