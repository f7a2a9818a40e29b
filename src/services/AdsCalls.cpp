/*
 * Forwards ad requests to components on the object named kAdsManagerName, looked up afresh on each
 * call. In a world without that object or component, the show and hide requests do nothing. A
 * platform check and a set of logging callbacks complete the helpers.
 */
#include "services/AdsCalls.h"

#include "platform/World.h"
#include "services/AdsInitializer.h"
#include "services/InterstitialAdController.h"

template <class T>
static T* onAdsManager(sm::World& world) {
  sm::GameObject* ads = world.find(kAdsManagerName);
  return ads ? ads->get<T>() : nullptr;
}

void requestFullScreenAd(sm::World& world) {
  if (auto* front = onAdsManager<InterstitialAdController>(world)) front->ShowInterstitialAd();
}

void showBannerAd(sm::World& world) {
  if (auto* init = onAdsManager<AdsInitializer>(world)) init->ShowBannerAd();
}

void hideBannerAd(sm::World& world) {
  if (auto* init = onAdsManager<AdsInitializer>(world)) init->HideBannerAd();
}

bool runsOnIOS(const sm::World& world) {
  return world.services().platformName() == "iOS";
}

sm::AdShowCallbacks loggedShowCallbacks(sm::World& world) {
  // The callback keeps this pointer, so it must not run after the world's log is gone.
  sm::Log* log = &world.log();
  sm::AdShowCallbacks callbacks;
  callbacks.failed = [log](const std::string& unit, const std::string& error,
                           const std::string& message) {
    log->line("Error showing Ad Unit " + unit + ": " + error + " - " + message);
  };
  callbacks.started = [](const std::string&) {};
  callbacks.clicked = [](const std::string&) {};
  return callbacks;
}
