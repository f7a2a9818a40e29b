// Whether the heads-up display hides a thing of the 3D view: the thing's bounds as the
// top camera draws them, against the rectangles of the panels shown on the canvases.
#pragma once

#include <string>

#include "platform/Ui.h"

namespace sm {

// The screen rectangle (canvas pixels) the object's bounds cover in the view drawn on
// top: its box collider when it has one, else a 30 cm cube at its place. False when no
// camera draws, or the object is behind the camera.
bool viewedBounds(const World& world, const GameObject& object, UiRect* out);
// A panel in the way: a shown picture at least 100 px high and 150 px wide, mostly opaque,
// smaller than most of the screen (covers and backdrops are not panels), that overlaps the
// object's bounds. Its path, or empty when none does; `why` says what was checked.
std::string panelOver(const World& world, const GameObject& object, std::string* why);

}  // namespace sm
