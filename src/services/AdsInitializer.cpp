/*
 * Awake fills the empty ids from the ad service's settings and starts initialisation at once. The
 * rest runs from the service's answer: success loads the full-screen unit and starts the delayed
 * banner routine, while failure is only logged. ShowBannerAd and HideBannerAd share one flag with
 * that routine, so the last request made during the delay decides whether the banner comes.
 */
#include "services/AdsInitializer.h"

#include "platform/AdService.h"
#include "platform/World.h"
#include "services/AdsCalls.h"

SM_REGISTER(AdsInitializer) {
  SM_FIELDS(c, _androidGameId, _iOSGameId, _testMode, _gameId, placementId, _interstitialAds);
  SM_OPS(c, InitializeAds, ShowBannerAd, HideBannerAd);
}

void AdsInitializer::Awake() {
  const sm::AdSettings& settings = world().services().ads().settings();
  fillFromSetting(_androidGameId, settings.androidGameId);
  fillFromSetting(_iOSGameId, settings.iosGameId);
  fillFromSetting(placementId, settings.bannerPlacementId);
  _testMode = settings.testMode;
  InitializeAds();
}

void AdsInitializer::InitializeAds() {
  _gameId = runsOnIOS(world()) ? _iOSGameId : _androidGameId;
  // The callbacks hold a Ref rather than `this` and test it, so an answer that arrives after the
  // component is gone does nothing.
  sm::Ref<AdsInitializer> self(this);
  sm::AdInitCallbacks callbacks;
  callbacks.complete = [self] {
    if (AdsInitializer* init = self.get()) init->onInitializationComplete();
  };
  callbacks.failed = [self](const std::string& error, const std::string& message) {
    if (AdsInitializer* init = self.get()) init->onInitializationFailed(error, message);
  };
  world().services().ads().initialize(_gameId, _testMode, std::move(callbacks));
}

void AdsInitializer::onInitializationComplete() {
  world().log().line("Ads initialisation complete");
  if (InterstitialAds* unit = _interstitialAds.get()) unit->LoadAd();
  StartRoutine(showBannerSoon());
}

// No banner and no full-screen ad is fetched: the game plays on without ads.
void AdsInitializer::onInitializationFailed(const std::string& error, const std::string& message) {
  world().log().line("Ads initialisation failed: " + error + " - " + message);
}

sm::Routine AdsInitializer::showBannerSoon() {
  co_await sm::WaitSeconds{kBannerDelaySeconds};
  // Read after the wait, not before it, so a hide during the half second counts.
  if (!bannerHidden_) ShowBannerAd();
}

void AdsInitializer::ShowBannerAd() {
  bannerHidden_ = false;
  sm::AdService& ads = world().services().ads();
  ads.setBannerPosition(sm::BannerPosition::TopCenter);
  ads.showBanner(placementId);
}

void AdsInitializer::HideBannerAd() {
  bannerHidden_ = true;
  world().services().ads().hideBanner();
}
