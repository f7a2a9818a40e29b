// The menu scenes started as the game starts them, from the real content, on scripted ad
// services that count what the menus ask of the ads object.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "platform/World.h"
#include "support/ScriptedServices.h"
#include "support/StoreLevel.h"

namespace sm::test {

// What the menus ask of the ads object "AdsManager", counted at the scripted ad service the
// rig runs on, from the moment this is made.
struct FakeAds {
  explicit FakeAds(World& world) : ads(ScriptedServices::of(world)->ads_) {
    fullBefore = ads.count(kFullScreen);
    bannersBefore = ads.count(kBanner);
  }
  int fullScreen() const { return ads.count(kFullScreen) - fullBefore; }
  int bannersShown() const { return ads.count(kBanner) - bannersBefore; }

  static constexpr const char* kFullScreen = "show Interstitial_Android";
  static constexpr const char* kBanner = "banner Banner_Android";
  ScriptedAds& ads;
  int fullBefore = 0, bannersBefore = 0;
};

class Menus : public StoreLevel {
 public:
  // An empty scene starts where the game starts.
  explicit Menus(std::string scene, int level = 1) : StoreLevel(level, std::move(scene)) {}

  // Steps until `scene` has replaced the current one and started (its Start has run).
  bool until(const std::string& scene, double maxSeconds = 10.0) {
    for (int i = 0; i < int(maxSeconds * 60); ++i) {
      if (world().sceneName() == scene && !world().isLoading()) {
        seconds(1.0 / 60.0);
        return true;
      }
      world().step(1.0f / 60.0f);
    }
    ADD_FAILURE() << "still in \"" << world().sceneName() << "\", not \"" << scene << "\"";
    return false;
  }
  bool pressAndWait(const std::string& button, const std::string& scene) {
    return press(button) && until(scene);
  }
  std::vector<AudioManager*> soundControllers() { return world().all<AudioManager>(); }
  // Watches the rewarded ad behind a watch-ad button to its end: its load answered, the
  // button pressed, the ad completed.
  bool watchAd(const std::string& button) {
    ScriptedAds& ads = ScriptedServices::of(world())->ads_;
    return ads.answerLoad("Rewarded_Android") && press(button) &&
           ads.answerShow(AdCompletion::Completed);
  }
  int clicks() {
    AudioManager* audio = world().findObjectOfType<AudioManager>();
    AudioSource* click = audio ? audio->buttonclick.get() : nullptr;
    return click ? click->playCount : -1;
  }
};

}  // namespace sm::test
