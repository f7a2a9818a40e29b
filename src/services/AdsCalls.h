// The three ad requests the scene controllers make, through the persistent object
// "AdsManager", and what its parts and the watch-an-ad buttons share. Without that object
// (or its component) a request does nothing.
#pragma once

#include <string>

#include "platform/AdService.h"

namespace sm {
class World;
}

inline constexpr const char* kAdsManagerName = "AdsManager";

void requestFullScreenAd(sm::World& world);  // InterstitialAdController::ShowInterstitialAd
void showBannerAd(sm::World& world);         // AdsInitializer::ShowBannerAd
void hideBannerAd(sm::World& world);         // AdsInitializer::HideBannerAd

// Show callbacks that log a failure as "Error showing Ad Unit U: E - M" and ignore the start
// and the click; the caller sets `complete`.
sm::AdShowCallbacks loggedShowCallbacks(sm::World& world);

// Whether the game runs on iOS, where the service's iOS ids apply.
bool runsOnIOS(const sm::World& world);

// An id field the content left empty takes the build's setting (the ad service's).
inline void fillFromSetting(std::string& field, const std::string& setting) {
  if (field.empty()) field = setting;
}
