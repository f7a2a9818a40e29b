#include "services/InterstitialAdController.h"

#include "platform/World.h"
#include "services/AdsCalls.h"

SM_REGISTER(InterstitialAdController) {
  SM_FIELDS(c, _interstitialAds);
  SM_OPS(c, ShowInterstitialAd);
}

// The record is the world's, not the process's: a class-wide pointer would outlive the
// world of one test into the next.
InterstitialAdController* InterstitialAdController::instance(const sm::World& world) {
  for (InterstitialAdController* c : world.all<InterstitialAdController>())
    if (c->recorded_) return c;
  return nullptr;
}

void InterstitialAdController::Awake() {
  recorded_ = false;  // a copy made from the recorded one is a newcomer
  if (InterstitialAdController* first = instance(world())) {
    world().log().line("InterstitialAdController on \"" + gameObject().path() + "\" removed: \"" +
                       first->gameObject().path() + "\" is the one kept");
    world().destroy(&gameObject());
    return;
  }
  recorded_ = true;
  world().keepAcrossScenes(&gameObject());
}

void InterstitialAdController::Start() {
  if (sm::GameObject* ads = world().find(kAdsManagerName))
    _interstitialAds = ads->get<InterstitialAds>();
}

void InterstitialAdController::ShowInterstitialAd() {
  // Asked in the frame it was made, before its Start: the unit beside it is the one.
  if (!_interstitialAds) _interstitialAds = gameObject().get<InterstitialAds>();
  if (InterstitialAds* ads = _interstitialAds.get()) ads->ShowAd();
}
