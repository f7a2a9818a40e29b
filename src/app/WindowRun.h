// The game in a window at the display's pace, and the offscreen screenshot run.
#pragma once

#include "app/App.h"

namespace sm {

// Opens the window and plays until it is closed (or --seconds of game time have passed).
int runWindow(const AppOptions& options);
// Plays offscreen at the fixed frame duration as --headless does, then draws the last
// frame at 1280x720 and writes it to options.screenshot.
int runScreenshot(const AppOptions& options);

}  // namespace sm
