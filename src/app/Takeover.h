// Autoplay taking over from wherever the game stands (after a scenario or the monkey): panels
// open, an ad up, goods on the counter or the pile, the clock nearly out, a menu or a shop
// open. It plays on through the player's inputs to the usual end of the scene it finds.
#pragma once

#include <functional>
#include <iosfwd>

namespace sm {

class GameSession;
struct AppOptions;

// From the current state: a store level completed (after a time-up, continued or restarted
// first), at the till three more customers served, from a menu on into a level and through
// it. `frame` steps the world once; 0 at that end, 1 naming the state it could not leave.
int runTakeover(GameSession& session, const AppOptions& options, std::function<bool()> frame,
                std::ostream& out);

}  // namespace sm
