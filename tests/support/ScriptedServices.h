// Ad and review services that answer only when a test says so: what the game asks of them
// is recorded, and each answer is given between frames, as the real services deliver theirs.
// A game on them shows no ad screen and no review sheet unless a test answers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/AdService.h"
#include "platform/ReviewService.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace sm::test {

class ScriptedAds : public AdService {
 public:
  struct Init {
    std::string gameId;
    bool testMode;
    AdInitCallbacks callbacks;
  };
  struct Load {
    std::string unit;
    AdLoadCallbacks callbacks;
  };
  struct Show {
    std::string unit;
    AdShowCallbacks callbacks;
  };

  AdSettings ids;  // the defaults of a build without ads.json, unless a test changes them
  std::vector<Init> inits;
  std::vector<Load> loads;  // pending first; answered ones are removed
  std::vector<Show> shows;
  std::vector<std::string> asked;  // "load X", "show X", "banner at top", "banner X", "hide"

  const AdSettings& settings() override { return ids; }
  void initialize(const std::string& gameId, bool testMode, AdInitCallbacks cb) override {
    inits.push_back({gameId, testMode, std::move(cb)});
  }
  void load(const std::string& unit, AdLoadCallbacks cb) override {
    asked.push_back("load " + unit);
    loads.push_back({unit, std::move(cb)});
  }
  void show(const std::string& unit, AdShowCallbacks cb) override {
    asked.push_back("show " + unit);
    shows.push_back({unit, std::move(cb)});
  }
  void setBannerPosition(BannerPosition p) override {
    asked.push_back(p == BannerPosition::TopCenter ? "banner at top" : "banner at bottom");
  }
  void showBanner(const std::string& placement) override { asked.push_back("banner " + placement); }
  void hideBanner() override { asked.push_back("hide"); }

  int count(const std::string& request) const {
    int n = 0;
    for (const std::string& a : asked) n += a == request;
    return n;
  }
  // Every unanswered load of `unit`, answered in order: loaded, or failed with error and
  // message. False (and a failure) when none waits.
  bool answerLoad(const std::string& unit, const char* error = nullptr, const char* message = "") {
    std::vector<Load> answering;
    std::erase_if(loads, [&](Load& l) {
      if (l.unit != unit) return false;
      answering.push_back(std::move(l));
      return true;
    });
    if (answering.empty()) ADD_FAILURE() << "no load of " << unit << " waits for an answer";
    for (Load& l : answering) {
      if (error)
        l.callbacks.failed(unit, error, message);
      else
        l.callbacks.loaded(unit);
    }
    return !answering.empty();
  }
  // The last show asked for, ended with `state`, or failed when `error` is given.
  bool answerShow(AdCompletion state, const char* error = nullptr, const char* message = "") {
    if (shows.empty()) {
      ADD_FAILURE() << "no show waits for an answer";
      return false;
    }
    Show s = std::move(shows.back());
    shows.pop_back();
    if (error) {
      s.callbacks.failed(s.unit, error, message);
      return true;
    }
    s.callbacks.started(s.unit);
    s.callbacks.complete(s.unit, state);
    return true;
  }
};

class ScriptedReview : public ReviewService {
 public:
  std::vector<std::function<void(ReviewInfo, std::string)>> requests;
  std::vector<std::string> launchedWith;  // the token of each launch
  std::vector<std::function<void(std::string)>> launches;

  void requestReviewFlow(std::function<void(ReviewInfo, std::string)> done) override {
    requests.push_back(std::move(done));
  }
  void launchReviewFlow(const ReviewInfo& info, std::function<void(std::string)> done) override {
    launchedWith.push_back(info.token);
    launches.push_back(std::move(done));
  }
};

class ScriptedServices : public HeadlessServices {
 public:
  explicit ScriptedServices(Log& log, std::string platform = "Headless")
      : HeadlessServices(log), platform_(std::move(platform)) {}
  std::string platformName() const override { return platform_; }
  AdService& ads() override { return ads_; }
  ReviewService& review() override { return review_; }
  ScriptedAds ads_;
  ScriptedReview review_;

  // The world's, or null when the world runs on other services.
  static ScriptedServices* of(const World& world) {
    return dynamic_cast<ScriptedServices*>(&world.services());
  }

 private:
  std::string platform_;
};

}  // namespace sm::test
