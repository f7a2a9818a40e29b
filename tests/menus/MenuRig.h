// The menu scenes started as the game starts them, from the real content, with stand-ins for
// the ads object that count what the menus ask of it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "audio/AudioManager.h"
#include "platform/World.h"
#include "support/StoreLevel.h"

namespace sm::test {

// A component answering to the class name the game calls the ads object by, counting each
// operation instead of showing an ad. Never put in the class table, so the real ads classes
// are left alone.
template <class Tag>
class Counting : public Component {
 public:
  static const ClassInfo& staticInfo() {
    static const ClassInfo* info = [] {
      auto* i = new ClassInfo;
      i->name = Tag::kName;
      i->create = []() -> std::unique_ptr<Component> { return std::make_unique<Counting>(); };
      i->clone = [](const Component&) -> std::unique_ptr<Component> {
        return std::make_unique<Counting>();
      };
      for (const char* op : Tag::kOps)
        i->ops.push_back({op, OpArgument::None, [op](Component& c, const Json&) {
                            ++static_cast<Counting&>(c).calls[op];
                          }});
      return i;
    }();
    return *info;
  }
  const ClassInfo& info() const override { return staticInfo(); }
  std::map<std::string, int> calls;
};

struct InterstitialTag {
  static constexpr const char* kName = "InterstitialAdController";
  static constexpr std::array kOps{"ShowInterstitialAd"};
};
struct InitializerTag {
  static constexpr const char* kName = "AdsInitializer";
  static constexpr std::array kOps{"ShowBannerAd", "HideBannerAd"};
};

// "AdsManager", kept across scenes as the real one is.
struct FakeAds {
  explicit FakeAds(World& world) {
    GameObject& o = world.createObject("AdsManager");
    world.keepAcrossScenes(&o);
    full = o.add<Counting<InterstitialTag>>();
    banner = o.add<Counting<InitializerTag>>();
  }
  int fullScreen() const { return full->calls["ShowInterstitialAd"]; }
  int bannersShown() const { return banner->calls["ShowBannerAd"]; }
  Counting<InterstitialTag>* full;
  Counting<InitializerTag>* banner;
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
  int clicks() {
    AudioManager* audio = world().findObjectOfType<AudioManager>();
    AudioSource* click = audio ? audio->buttonclick.get() : nullptr;
    return click ? click->playCount : -1;
  }
};

}  // namespace sm::test
