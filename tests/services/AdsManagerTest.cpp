/*
 * Starts the game on a scripted ad service and checks what the ads object asks of it:
 * initialisation, full-screen loads and shows, and the banner. The service records each request,
 * and the test plays the network by answering through adsReady(), answerLoad() and answerShow() or
 * a stored callback. A check is then a comparison of the recorded requests, or of their count
 * before and after a step. Scene changes and a second ads object test that a single one stays in
 * charge.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/AdsCalls.h"
#include "services/AdsInitializer.h"
#include "services/AdsRig.h"
#include "services/InterstitialAdController.h"

namespace {

using sm::AdCompletion;
using sm::test::AdsGame;

// Mode Selection's controller asks nothing of the ads, so what the service sees is the ads
// object's own doing, besides the watch-ad button's rewarded ad.
constexpr const char* kQuietScene = "Mode Selection";

// Keeps the requests in order but drops those that begin with "load Rewarded", which come from the
// watch-ad button. "load Rewarded_Android" goes, "load Interstitial_Android" and "banner at top"
// stay.
std::vector<std::string> askedOfTheManager(const sm::test::ScriptedAds& ads) {
  std::vector<std::string> out;
  for (const std::string& a : ads.asked)
    if (a.rfind("load Rewarded", 0) != 0) out.push_back(a);
  return out;
}

TEST(AdsManager, InitialisesOnceWithThePlatformsIdsThenLoadsAndShowsTheBannerHalfASecondLater) {
  struct Case {
    const char* platform;
    const char* gameId;
    const char* unit;
    const char* rewarded;  // the unit the watch-ad button loads
  };
  // Headless and Linux both expect the Android ids; only iOS has its own.
  const Case cases[] = {{"Headless", "android-game", "Interstitial_Android", "Rewarded_Android"},
                        {"Linux", "android-game", "Interstitial_Android", "Rewarded_Android"},
                        {"iOS", "ios-game", "Interstitial_iOS", "Rewarded_iOS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    // The ids have to be set in this callback, because the game initialises the service while it
    // starts: the request is already recorded when the constructor returns.
    AdsGame g(kQuietScene, 1, c.platform, [](sm::test::ScriptedAds& ads) {
      ads.ids.androidGameId = "android-game";
      ads.ids.iosGameId = "ios-game";
      ads.ids.bannerPlacementId = "top-strip";
      ads.ids.testMode = false;
    });
    ASSERT_EQ(g.ads->inits.size(), 1u);
    EXPECT_EQ(g.ads->inits[0].gameId, c.gameId);
    EXPECT_FALSE(g.ads->inits[0].testMode);
    EXPECT_EQ(g.find(kAdsManagerName)->get<AdsInitializer>()->_gameId, c.gameId);
    // Waiting well over half a second first shows that the banner's delay counts from the service
    // being ready, not from the start of the game.
    g.seconds(2.0);
    EXPECT_TRUE(askedOfTheManager(*g.ads).empty()) << "nothing before the service is ready";
    g.adsReady();
    const std::string load = "load " + std::string(c.unit);
    EXPECT_EQ(askedOfTheManager(*g.ads), std::vector<std::string>{load});
    // 0.45 s and then 0.1 s more put the two checks on either side of the half second.
    g.seconds(0.45);
    EXPECT_EQ(g.ads->count("banner top-strip"), 0);
    g.seconds(0.1);
    EXPECT_EQ(askedOfTheManager(*g.ads),
              (std::vector<std::string>{load, "banner at top", "banner top-strip"}));
    EXPECT_TRUE(g.logged("Ads initialisation complete"));
    // Counted from the full record, since askedOfTheManager leaves this load out.
    EXPECT_EQ(g.ads->count("load " + std::string(c.rewarded)), 1);
  }
}

// A service that starts after a scene hid the banner leaves it hidden; one that starts
// after a show, or with no request yet, shows it.
TEST(AdsManager, TheBannerAfterALateStartFollowsTheScenesLastRequest) {
  struct Case {
    const char* scene;
    bool shown;
  };
  const Case cases[] = {{"Customer Mode", false}, {"Cashier Mode", false}, {"Main Menu", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    AdsGame g(c.scene, 2);
    // Gives the scene time to make its own banner request while the service is still not ready.
    g.seconds(1.0);
    // The scene itself may have asked for the banner by now, so only the difference after the late
    // start counts.
    const int before = g.ads->count("banner Banner_Android");
    g.adsReady();
    // Long enough for the half-second delay to pass.
    g.seconds(0.6);
    EXPECT_EQ(g.ads->count("banner Banner_Android"), before + (c.shown ? 1 : 0));
  }
}

TEST(AdsManager, FailedInitialisationShowsNoBannerLoadsNothingButFullScreenRequestsStillGoThrough) {
  AdsGame g(kQuietScene);
  ASSERT_EQ(g.ads->inits.size(), 1u);
  // Answers with a failure in place of adsReady(), so the load and the banner that follow
  // readiness must not come.
  g.ads->inits[0].callbacks.failed("INTERNAL_ERROR", "no network");
  g.seconds(1.0);
  EXPECT_TRUE(g.logged("Ads initialisation failed: INTERNAL_ERROR - no network"));
  EXPECT_TRUE(askedOfTheManager(*g.ads).empty()) << "no banner, no load";

  // The request is passed on although initialisation failed; it is the service that then refuses
  // it.
  requestFullScreenAd(g.world());
  EXPECT_EQ(askedOfTheManager(*g.ads), std::vector<std::string>{"show Interstitial_Android"});
  EXPECT_TRUE(g.logged("Showing Ad: Interstitial_Android"));
  g.ads->answerShow(AdCompletion::Unknown, "NOT_READY", "nothing loaded");
  EXPECT_TRUE(g.logged("Error showing Ad Unit Interstitial_Android: NOT_READY - nothing loaded"));
  EXPECT_EQ(g.ads->count("load Interstitial_Android"), 0) << "a failure fetches nothing";
}

// Loading, loaded, showing, and loading again after every show that ends, watched or not;
// after a failure the unit stays unavailable until a later show completes.
TEST(FullScreenUnit, FetchesTheNextAdAfterEveryEndedShowAndNothingAfterAFailure) {
  AdsGame g(kQuietScene);
  g.adsReady();
  const std::string unit = "Interstitial_Android";
  // Answers the load that followed initialisation, so the first round starts with an ad at hand.
  g.ads->answerLoad(unit);
  for (AdCompletion state :
       {AdCompletion::Skipped, AdCompletion::Completed, AdCompletion::Unknown}) {
    const int loads = g.ads->count("load " + unit);
    requestFullScreenAd(g.world());
    g.ads->answerShow(state);
    EXPECT_EQ(g.ads->count("load " + unit), loads + 1) << int(state);
    // Answers the load this round caused, so the next round starts as this one did.
    g.ads->answerLoad(unit);
  }
  EXPECT_TRUE(g.logged("now load"));

  requestFullScreenAd(g.world());
  g.ads->answerShow(AdCompletion::Completed);
  // The show completed and asked for a new ad, but this time the load fails.
  g.ads->answerLoad(unit, "NO_FILL", "no ad to give");
  EXPECT_TRUE(g.logged("Error loading Ad Unit: Interstitial_Android - NO_FILL - no ad to give"));
  const int loads = g.ads->count("load " + unit);
  // No ad is loaded now, yet the show is still sent and fails in turn.
  requestFullScreenAd(g.world());
  g.ads->answerShow(AdCompletion::Unknown, "NOT_READY", "nothing loaded");
  // Leaves time in which a delayed retry would show up.
  g.seconds(1.0);
  EXPECT_EQ(g.ads->count("load " + unit), loads);
  // Three shows in the loop, one before the failed load and one after it.
  EXPECT_EQ(g.ads->count("show " + unit), 5) << "every request reaches the service";
}

// Started wherever the game can start, then through every scene: one "AdsManager", the
// same one, initialised once.
TEST(AdsManager, OneAndTheSameSurvivesEverySceneLoad) {
  // Passes through Main Menu three times, so scenes are also entered again and not just for the
  // first time.
  const std::vector<std::string> route = {
      "Main Menu",           "Mode Selection", "Level Selection", "Customer Mode", "Main Menu",
      "Character Selection", "Cart Selection", "Cashier Mode",    "Splash",        "Main Menu"};
  for (const char* start : {"", "Main Menu", "Customer Mode", "Cashier Mode"}) {
    SCOPED_TRACE(std::string("started in ") + (*start ? start : "the splash"));
    AdsGame g(start, 2);
    auto fronts = g.world().all<InterstitialAdController>();
    ASSERT_EQ(fronts.size(), 1u);
    // Kept as a number, so the later comparison doesn't depend on a pointer to an object that a
    // scene load might have removed.
    const uint64_t serial = fronts[0]->serial();
    for (const std::string& scene : route) {
      SCOPED_TRACE(scene);
      std::string error;
      ASSERT_TRUE(g.world().loadSceneNow(scene, &error)) << error;
      // Lets the new scene's objects start, so that a second ads object would have time to
      // initialise or to remove itself.
      g.seconds(0.1);
      fronts = g.world().all<InterstitialAdController>();
      ASSERT_EQ(fronts.size(), 1u);
      EXPECT_EQ(fronts[0]->serial(), serial);
      // Lookup by type, by instance() and by name must all lead to the same object.
      EXPECT_EQ(InterstitialAdController::instance(g.world()), fronts[0]);
      EXPECT_EQ(g.world().find(kAdsManagerName), &fronts[0]->gameObject());
    }
    EXPECT_EQ(g.ads->inits.size(), 1u);
  }
}

TEST(AdsManager, ALaterCopyRemovesItselfBeforeItCanInitialiseAndNoneLeftAsksNothing) {
  AdsGame g(kQuietScene);
  std::string error;
  // Adds a second ads object to the running scene, next to the one that has already initialised
  // the service.
  ASSERT_TRUE(g.world().addContent("prefabs/ads_manager.json", &error)) << error;
  g.seconds(0.1);
  EXPECT_EQ(g.world().all<InterstitialAdController>().size(), 1u);
  EXPECT_EQ(g.ads->inits.size(), 1u);

  // Without the object, the callers' requests do nothing.
  g.world().destroy(g.world().find(kAdsManagerName));
  // Removal happens at the end of a frame, so the object has to be given time to go before the
  // requests are made.
  g.seconds(0.1);
  requestFullScreenAd(g.world());
  showBannerAd(g.world());
  hideBannerAd(g.world());
  // The service was never reported ready, so the record is empty for the whole run and not just
  // for these three calls.
  EXPECT_TRUE(askedOfTheManager(*g.ads).empty());
}

}  // namespace
