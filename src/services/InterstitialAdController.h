// The full-screen-ad front on "AdsManager", the one object of ads that lives from start-up
// across every scene. The first copy is recorded and kept; any later copy removes its own
// object before its other parts wake, so the service is never initialised twice.
#pragma once

#include "platform/Component.h"
#include "services/InterstitialAds.h"

class InterstitialAdController : public sm::Component {
  SM_COMPONENT(InterstitialAdController)
 public:
  sm::Ref<InterstitialAds> _interstitialAds;  // found on "AdsManager" at scene start

  // The recorded front of this world, or null.
  static InterstitialAdController* instance(const sm::World& world);

  void Awake();  // records itself or removes its object; the recorded one survives loads
  void Start();
  void ShowInterstitialAd();  // asks the full-screen unit to show

 private:
  bool recorded_ = false;
};
