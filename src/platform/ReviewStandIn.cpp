/*
 * Plays a review flow as a chain of steps queued on the world, so callers are answered from a
 * later step, not inside their own call. A request yields a token, a launch spends it and fills
 * `open_`, and `show` then puts up the sheet and holds the scene. From there either `close` or
 * `watch` empties `open_`, releases the hold and answers.
 */
#include "platform/ReviewStandIn.h"

#include "platform/ReviewSheet.h"
#include "platform/World.h"

namespace sm {

void ReviewStandIn::attach(World* world) {
  world_ = world;
  // Steps queued earlier carry the old number and do nothing when they run, so their callers get
  // no answer.
  ++epoch_;
  unused_.clear();
  open_.reset();
  sheet_ = {};
}

void ReviewStandIn::later(float seconds, std::function<void()> step) {
  if (!world_) return;
  world_->deliverLater(seconds, [this, epoch = epoch_, step = std::move(step)] {
    if (epoch == epoch_) step();
  });
}

void ReviewStandIn::say(const std::string& line) const {
  if (world_) world_->log().line(line);
}

void ReviewStandIn::requestReviewFlow(std::function<void(ReviewInfo, std::string)> done) {
  say("review: flow requested");
  const AdSettings::StandIn& s = settings_().standIn;
  // Read at the call, so a later override does not change a request under way.
  const bool fails = modeOverride_.value_or(s.review) == ReviewStandInMode::FailRequest;
  later(s.reviewSeconds, [this, fails, done = std::move(done)] {
    if (fails) {
      say(std::string("review: request failed: ") + kRequestError +
          " (the stand-in was told to: fail-request)");
      if (done) done(ReviewInfo{}, kRequestError);
      return;
    }
    // `attach` does not restart the count, so after review-token-1 a new world gives
    // review-token-2 and an old token cannot match.
    ReviewInfo info{"review-token-" + std::to_string(++tokens_)};
    unused_.insert(info.token);
    say("review: flow ready, " + info.token);
    if (done) done(info, "");
  });
}

void ReviewStandIn::launchReviewFlow(const ReviewInfo& info,
                                     std::function<void(std::string)> done) {
  say("review: launching " + (info.token.empty() ? std::string("without a token") : info.token));
  std::string error;
  if (!unused_.contains(info.token))
    error = "INVALID_REQUEST";  // none, spent, or not one of ours
  else if (open_)
    error = "ALREADY_SHOWING";
  if (!error.empty()) {
    later(0, [this, error, done = std::move(done)] {
      say("review: launch failed: " + error);
      if (done) done(error);
    });
    return;
  }
  // Spent only here: a launch refused with ALREADY_SHOWING keeps its token for another try.
  // Filling `open_` now, before the sheet appears, refuses a second launch in between.
  unused_.erase(info.token);
  open_ = Open{std::move(done)};
  later(0, [this] { show(); });
}

ReviewSheet* ReviewStandIn::sheet() const {
  GameObject* o = sheet_.get();
  return o && !o->isDestroyed() ? o->get<ReviewSheet>() : nullptr;
}

void ReviewStandIn::show() {
  if (!open_) return;
  std::string error;
  if (!sheet_)
    if (GameObject* made = world_->makeOverlay(kSheetPrefab, &error)) sheet_ = ObjectRef(made);
  ReviewSheet* s = sheet();
  if (!s) {
    // Taken out first, so `open_` is already empty when the callback runs and it may launch again.
    auto done = std::move(open_->done);
    open_.reset();
    if (error.empty()) error = std::string(kSheetPrefab) + " has no ReviewSheet on its root";
    say("review: launch failed: INTERNAL_ERROR - no review sheet: " + error);
    if (done) done("INTERNAL_ERROR");
    return;
  }
  s->onClose = [this](bool submitted, int stars) { close(submitted, stars); };
  s->reset();
  s->gameObject().setActive(true);
  open_->shown = true;
  world_->holdScene(true);
  say("review sheet shown");
  later(0, [this] { watch(); });
}

void ReviewStandIn::watch() {
  // Once a close is under way its own step answers, so the watch stops and `done` is not called
  // twice.
  if (!open_ || open_->ending) return;
  if (sheet()) {
    later(0, [this] { watch(); });
    return;
  }
  // Removed from under it (a tool, the world's end): the game must not stay held.
  auto done = std::move(open_->done);
  open_.reset();
  world_->holdScene(false);
  say("review: the sheet is gone");
  if (done) done("INTERNAL_ERROR");
}

void ReviewStandIn::close(bool submitted, int stars) {
  if (!open_ || !open_->shown || open_->ending) return;
  // A second tap before the queued step runs is ignored, and the first tap's rating is the one
  // logged.
  open_->ending = true;
  later(0, [this, submitted, stars] {
    if (!open_) return;
    auto done = std::move(open_->done);
    open_.reset();
    if (GameObject* o = sheet_.get()) o->setActive(false);
    world_->holdScene(false);
    say(submitted ? "review sheet closed: submitted " + std::to_string(stars) + " stars"
                  : std::string("review sheet closed: not now"));
    // The store keeps what was chosen to itself: the game only learns the flow ran.
    if (done) done("");
  });
}

}  // namespace sm
