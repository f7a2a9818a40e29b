// The ad service of desktop and test builds: a local stand-in that behaves like a network
// one while nothing leaves the machine. Initialisation and loads take time (content/ads.json)
// counted in world time, so runs stay deterministic. A full-screen or rewarded ad is a screen
// of its own over the game (prefabs/ad_screen.json) that holds the game below until it is
// closed or skipped; the banner is a strip of its own (prefabs/ad_banner.json). Both are made
// on first use and kept across scenes, above everything else. Told to (the settings or
// --ads), it fails initialisation, every load or every show, or skips every rewarded ad.
// It logs what it shows: "ad screen shown: <unit>", "ad screen closed: <unit> (Completed)",
// "banner shown: <placement>", "banner hidden", and its other steps as "ads: ...".
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/AdScreen.h"
#include "platform/AdService.h"
#include "platform/Handle.h"

namespace sm {

class AdStandIn : public AdService {
 public:
  static constexpr const char* kScreenPrefab = "prefabs/ad_screen.json";
  static constexpr const char* kBannerPrefab = "prefabs/ad_banner.json";

  // The world it answers through and draws in; null as that world ends. What was under way
  // is dropped unanswered and the settings are read afresh from the new world's content.
  void attach(World* world);
  // Over the settings file's word (the command line's --ads); kept across attaches.
  void overrideMode(AdStandInMode mode);
  // The settings, read on first use, to change before use (tests).
  AdSettings& configure();

  const AdSettings& settings() override { return configure(); }
  void initialize(const std::string& gameId, bool testMode, AdInitCallbacks callbacks) override;
  void load(const std::string& unitId, AdLoadCallbacks callbacks) override;
  void show(const std::string& unitId, AdShowCallbacks callbacks) override;
  void setBannerPosition(BannerPosition position) override;
  void showBanner(const std::string& placementId) override;
  void hideBanner() override;

  bool adOnScreen() const { return show_ && show_->open; }
  bool bannerOnScreen() const;

 private:
  enum class Init { NotAsked, Pending, Done, Failed };
  struct Showing {
    uint64_t serial = 0;
    std::string unit;
    bool rewarded = false;
    float length = 0;
    AdShowCallbacks callbacks;
    double openedAt = 0;
    bool open = false;    // the screen is up and the game held
    bool ending = false;  // a close or a skip is on its way
  };

  void later(float seconds, std::function<void()> step);
  void say(const std::string& line) const;
  AdStandInMode mode() { return configure().standIn.ads; }
  double now() const;
  float untilInitialised() const;  // 0 unless initialisation is under way
  AdScreen* screen() const;
  void open(uint64_t serial);
  void tick(uint64_t serial);
  void press(AdScreen::Press p);
  void finish(uint64_t serial, AdCompletion state);
  void applyBanner(uint64_t change);
  void placeBanner();

  World* world_ = nullptr;
  uint64_t epoch_ = 0;  // steps posted before the last attach find it changed and stop
  std::optional<AdSettings> settings_;
  std::optional<AdStandInMode> modeOverride_;
  Init init_ = Init::NotAsked;
  double initDueAt_ = 0;
  std::set<std::string> loaded_;
  std::optional<Showing> show_;
  uint64_t shows_ = 0;
  ObjectRef screen_;
  ObjectRef banner_;
  bool bannerWanted_ = false;
  bool bannerFetched_ = false;  // shown once: later shows need no load
  std::string bannerPlacement_;
  BannerPosition bannerPosition_ = BannerPosition::TopCenter;
  uint64_t bannerChange_ = 0;
};

}  // namespace sm
