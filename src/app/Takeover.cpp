#include "app/Takeover.h"

#include <ostream>

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/GameSession.h"

namespace sm {

int runTakeover(GameSession& session, const AppOptions& options, std::function<bool()> frame,
                std::ostream& out) {
  // First cut: the scene's own autoplay, as from its start.
  return runAutoplay(session, options, std::move(frame), out);
}

}  // namespace sm
