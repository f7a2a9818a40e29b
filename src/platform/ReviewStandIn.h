// The in-app review service of desktop and test builds: a local stand-in. A request answers
// after a short time (content/ads.json) with a one-use token, or with an error when told to
// (the settings or --review fail-request). A launch with a token shows a small sheet over the
// game (prefabs/review_sheet.json) that holds the game until Not now or Submit closes it;
// then the launch answers. It logs "review: ...", "review sheet shown" and
// "review sheet closed: submitted 5 stars" or "review sheet closed: not now".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/AdSettings.h"
#include "platform/Handle.h"
#include "platform/ReviewService.h"

namespace sm {

class ReviewSheet;

class ReviewStandIn : public ReviewService {
 public:
  static constexpr const char* kSheetPrefab = "prefabs/review_sheet.json";
  static constexpr const char* kRequestError = "REVIEW_UNAVAILABLE";

  // Its timing and mode come from the ad settings' stand-in entries.
  explicit ReviewStandIn(std::function<const AdSettings&()> settings)
      : settings_(std::move(settings)) {}
  // As the ad stand-in's: null as the world ends; what was under way is dropped.
  void attach(World* world);
  void overrideMode(ReviewStandInMode mode) { modeOverride_ = mode; }

  void requestReviewFlow(std::function<void(ReviewInfo info, std::string error)> done) override;
  void launchReviewFlow(const ReviewInfo& info,
                        std::function<void(std::string error)> done) override;

  bool sheetOnScreen() const { return open_ && open_->shown; }

 private:
  struct Open {
    std::function<void(std::string)> done;
    bool shown = false;
    bool ending = false;
  };
  void later(float seconds, std::function<void()> step);
  void say(const std::string& line) const;
  ReviewSheet* sheet() const;
  void show();
  void watch();  // each frame while shown
  void close(bool submitted, int stars);

  std::function<const AdSettings&()> settings_;
  std::optional<ReviewStandInMode> modeOverride_;
  World* world_ = nullptr;
  uint64_t epoch_ = 0;
  uint64_t tokens_ = 0;
  std::set<std::string> unused_;  // tokens given out and not yet launched
  std::optional<Open> open_;
  ObjectRef sheet_;
};

}  // namespace sm
