/*
 * Keeps one full-screen unit in a cycle: LoadAd requests it, ShowAd passes it to the service, and
 * a completed show leads through onShowComplete back to LoadAd. Awake only picks the unit id, so
 * the first load has to be asked for from outside. It must come after Awake, because both requests
 * use that id.
 */
#include "services/InterstitialAds.h"

#include "platform/AdService.h"
#include "platform/World.h"
#include "services/AdsCalls.h"

SM_REGISTER(InterstitialAds) {
  SM_FIELDS(c, _androidAdUnitId, _iOsAdUnitId, _adUnitId);
  SM_OPS(c, LoadAd, ShowAd);
}

void InterstitialAds::Awake() {
  const sm::AdSettings& settings = world().services().ads().settings();
  fillFromSetting(_androidAdUnitId, settings.androidFullScreenUnitId);
  fillFromSetting(_iOsAdUnitId, settings.iosFullScreenUnitId);
  _adUnitId = runsOnIOS(world()) ? _iOsAdUnitId : _androidAdUnitId;
}

void InterstitialAds::LoadAd() {
  world().log().line("Loading Ad: " + _adUnitId);
  sm::Log* log = &world().log();  // outlives the services that hold the callbacks
  sm::AdLoadCallbacks callbacks;
  callbacks.loaded = [](const std::string&) {};
  callbacks.failed = [log](const std::string& unit, const std::string& error,
                           const std::string& message) {
    log->line("Error loading Ad Unit: " + unit + " - " + error + " - " + message);
  };
  world().services().ads().load(_adUnitId, std::move(callbacks));
}

void InterstitialAds::ShowAd() {
  world().log().line("Showing Ad: " + _adUnitId);
  // The show can outlast this component: the Ref is tested on completion, and without a live
  // component no further ad is loaded.
  sm::Ref<InterstitialAds> self(this);
  sm::AdShowCallbacks callbacks = loggedShowCallbacks(world());
  // Skipped or watched, the next full-screen ad is fetched.
  callbacks.complete = [self](const std::string&, sm::AdCompletion) {
    if (InterstitialAds* ads = self.get()) ads->onShowComplete();
  };
  world().services().ads().show(_adUnitId, std::move(callbacks));
}

void InterstitialAds::onShowComplete() {
  world().log().line("now load");
  LoadAd();
}
