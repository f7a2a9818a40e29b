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
