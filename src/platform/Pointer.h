// Pointer contacts: presses and drags on UI elements and, through the main camera, on the
// colliders of 3D objects. UI in front takes the pointer first.
#pragma once

#include "platform/Math.h"

namespace sm {

class World;
class GameObject;

// The topmost shown UI element under a window point that stops the pointer (a picture that
// is a raycast target, a button or a joystick); null if none.
GameObject* uiElementAt(const World& world, vec2 windowPixels);
// The nearest shown 3D object under a window point, through the main camera, among those
// with a component that answers the pointer; null if none or no main camera.
GameObject* sceneObjectAt(World& world, vec2 windowPixels);

}  // namespace sm
