// The game started from the real content on scripted ad and review services: what the ads
// front and the review prompt ask for is recorded, and the test gives each answer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "support/ScriptedServices.h"
#include "support/StoreLevel.h"

namespace sm::test {

class AdsGame : public StoreLevel {
 public:
  // Started in `scene` (empty: where the game starts). `configure` sets the ad service up
  // before the game starts (its settings, for one).
  explicit AdsGame(std::string scene, int level = 1, std::string platform = "Headless",
                   const std::function<void(ScriptedAds&)>& configure = {})
      : StoreLevel(level, std::move(scene), [&](Log& log) {
          auto made = std::make_unique<ScriptedServices>(log, platform);
          if (configure) configure(made->ads_);
          return made;
        }) {
    ads = &ScriptedServices::of(world())->ads_;
    review = &ScriptedServices::of(world())->review_;
  }
  SaveStore& save() { return session.save(); }
  Button* button(const std::string& path) {
    GameObject* o = find(path);
    return o ? o->get<Button>() : nullptr;
  }
  bool logged(const std::string& line) {
    for (const std::string& l : session.log().lines())
      if (l == line) return true;
    return false;
  }
  // Initialisation answered, as a working network answers it.
  void adsReady() {
    ASSERT_EQ(ads->inits.size(), 1u);
    ads->inits[0].callbacks.complete();
  }

  ScriptedAds* ads = nullptr;
  ScriptedReview* review = nullptr;
};

}  // namespace sm::test
