// The in-app review prompt: counts the starts of the scene that holds it across runs, and
// asks the store's review service for its rate-this-app sheet on the second and the fourth
// start only. Whether a sheet shows is the service's decision; nothing is retried or logged.
#pragma once

#include "platform/Component.h"
#include "platform/ReviewService.h"

class Testing : public sm::Component {
  SM_COMPONENT(Testing)
 public:
  sm::ReviewService* _reviewManager = nullptr;  // taken by the review routine
  sm::ReviewInfo _playReviewInfo;               // the request's token, until the launch ends
  int launchCount = 0;                          // this start's number, 1 for the first

  // Whether the start numbered `launch` asks for a review.
  static bool asksOnLaunch(int launch) { return launch == 2 || launch == 4; }

  void Start();  // counts this start in "LaunchCount"; the review routine on 2 and 4

 private:
  // Request a flow, then launch it with the returned token; an error from the request ends
  // it. Dropped with the scene if the scene is left during a wait.
  sm::Routine reviewRoutine();
};
