// The ad service's initialiser on "AdsManager": initialises the service once when the
// object is made; once the service is ready, fetches the first full-screen ad and shows
// the banner at the top centre half a second later, unless a scene has hidden it in the
// meantime. Also the banner's show and hide.
#pragma once

#include <string>

#include "platform/Component.h"
#include "services/InterstitialAds.h"

class AdsInitializer : public sm::Component {
  SM_COMPONENT(AdsInitializer)
 public:
  static constexpr float kBannerDelaySeconds = 0.5f;

  // The ids are the build's settings: a field the content leaves empty takes its setting.
  std::string _androidGameId;
  std::string _iOSGameId;
  bool _testMode = true;                      // always the setting
  std::string _gameId;                        // the id the service was initialised with
  std::string placementId;                    // the banner's
  sm::Ref<InterstitialAds> _interstitialAds;  // loaded once the service is ready

  void Awake();  // takes the settings, then InitializeAds
  // Picks the game id by platform and initialises the service with this as listener.
  void InitializeAds();
  void ShowBannerAd();  // top centre, with placementId
  void HideBannerAd();  // kept for a later show

 private:
  void onInitializationComplete();
  void onInitializationFailed(const std::string& error, const std::string& message);
  sm::Routine showBannerSoon();
  // The last request of a scene was a hide: a service that starts late must not put the
  // banner back over a level that hid it.
  bool bannerHidden_ = false;
};
