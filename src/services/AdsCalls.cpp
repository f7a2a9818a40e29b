#include "services/AdsCalls.h"

#include "platform/World.h"

static void callOnAdsManager(sm::World& world, const char* cls, const char* op) {
  sm::GameObject* ads = world.find("AdsManager");
  if (!ads) return;
  if (sm::Component* c = ads->get(std::string_view(cls)); c && c->info().findOp(op))
    world.call(*c, op);
}

void requestFullScreenAd(sm::World& world) {
  callOnAdsManager(world, "InterstitialAdController", "ShowInterstitialAd");
}
void showBannerAd(sm::World& world) { callOnAdsManager(world, "AdsInitializer", "ShowBannerAd"); }
void hideBannerAd(sm::World& world) { callOnAdsManager(world, "AdsInitializer", "HideBannerAd"); }
