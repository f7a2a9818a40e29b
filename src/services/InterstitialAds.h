// The full-screen ad unit on "AdsManager": loads the unit, shows it when asked, and fetches
// the next one after each show that ends. Failures are only logged, so after one the unit
// stays unavailable until a later show completes.
#pragma once

#include <string>

#include "platform/Component.h"

class InterstitialAds : public sm::Component {
  SM_COMPONENT(InterstitialAds)
 public:
  std::string _androidAdUnitId;  // empty in the content: the build's setting
  std::string _iOsAdUnitId;      // empty in the content: the build's setting
  std::string _adUnitId;         // the unit in use, chosen at creation by the platform

  void Awake();  // picks the unit id
  void LoadAd();
  // Passed to the service whether or not a unit has loaded: the service answers a unit it
  // cannot show with a failure, which is logged.
  void ShowAd();

 private:
  void onShowComplete();
};
