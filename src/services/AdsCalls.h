// The three ad requests the scene controllers make, through the persistent object
// "AdsManager". Without that object (or its component) a request does nothing.
#pragma once

namespace sm {
class World;
}

void requestFullScreenAd(sm::World& world);  // InterstitialAdController.ShowInterstitialAd
void showBannerAd(sm::World& world);         // AdsInitializer.ShowBannerAd
void hideBannerAd(sm::World& world);         // AdsInitializer.HideBannerAd
