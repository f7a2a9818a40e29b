#include "services/Testing.h"

#include <limits>
#include <memory>
#include <string>

#include "platform/World.h"
#include "state/PrefKeys.h"

SM_REGISTER(Testing) {
  SM_FIELDS(c, launchCount);
}

void Testing::Start() {
  const int before = world().prefs().getInt(kLaunchCount);
  // Held at the top, not wrapped: a wrapped count would start the schedule over.
  launchCount = before == std::numeric_limits<int>::max() ? before : before + 1;
  world().prefs().setInt(kLaunchCount, launchCount);
  if (asksOnLaunch(launchCount)) StartRoutine(reviewRoutine());
}

namespace {

// What a service answer leaves for the routine. Shared with the callback, which may come
// after the routine (and its frame) is gone with its scene.
struct Answer {
  bool done = false;
  sm::ReviewInfo info;
  std::string error;
};

}  // namespace

sm::Routine Testing::reviewRoutine() {
  _reviewManager = &world().services().review();
  auto request = std::make_shared<Answer>();
  _reviewManager->requestReviewFlow([request](sm::ReviewInfo info, std::string error) {
    request->info = std::move(info);
    request->error = std::move(error);
    request->done = true;
  });
  // Named, not a temporary of the co_await: this compiler destroys such a temporary twice.
  sm::WaitUntil requested{[request] { return request->done; }};
  co_await requested;
  if (!request->error.empty()) co_return;

  _playReviewInfo = request->info;
  auto launch = std::make_shared<Answer>();
  _reviewManager->launchReviewFlow(_playReviewInfo, [launch](std::string) { launch->done = true; });
  sm::WaitUntil launched{[launch] { return launch->done; }};
  co_await launched;
  _playReviewInfo = {};
}
