/*
 * Builds an Autoplay for one call, moves the frame callback into it and returns takeOver's status,
 * telling it whether options name the cashier scene.
 */
#include "app/Takeover.h"

#include <ostream>

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "state/GameConstants.h"

namespace sm {

int runTakeover(GameSession& session, const AppOptions& options, std::function<bool()> frame,
                std::ostream& out) {
  Autoplay autoplay(session, static_cast<float>(options.frameSeconds), std::move(frame));
  return autoplay.takeOver(options.scene == kCashierScene, out);
}

}  // namespace sm
