// The display's frame loop. The desktop calls the frame function in a loop of its own; a
// browser cannot be held in a loop, so there it is called from the page's animation frames.
#pragma once

#include <functional>

namespace sm {

// Calls `frame` once a display frame until it returns false, then `finished` once. On the
// desktop it returns after `finished`; in a browser it returns at once, the calls to come.
void runFrames(std::function<bool()> frame, std::function<void()> finished);

}  // namespace sm
