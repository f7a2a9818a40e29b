// The store's in-app review service: a review flow is requested, then launched with the
// token the request returned. Whether a sheet shows is the service's decision. Callbacks
// come on the main thread between frames, like the ad service's.
#pragma once

#include <functional>
#include <string>

namespace sm {

struct ReviewInfo {
  std::string token;  // empty: none
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  // `done` gets the info, or an error code (non-empty) and no info.
  virtual void requestReviewFlow(std::function<void(ReviewInfo info, std::string error)> done) = 0;
  // `done` gets an error code, empty when the flow ran.
  virtual void launchReviewFlow(const ReviewInfo& info,
                                std::function<void(std::string error)> done) = 0;
};

}  // namespace sm
