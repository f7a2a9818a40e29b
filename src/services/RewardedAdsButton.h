// A watch-an-ad button: live once its rewarded ad has loaded; pressed, it shows the ad, and
// a completed ad grants the reward of the scene it was watched in, then fetches the next
// ad. After a skipped or failed ad the button stays shut for the rest of the scene visit.
#pragma once

#include <string>
#include <vector>

#include "platform/AdService.h"
#include "platform/Component.h"
#include "platform/Ui.h"

class MainScript;
class LevelSelection;

class RewardedAdsButton : public sm::Component {
  SM_COMPONENT(RewardedAdsButton)
 public:
  static constexpr int kMoneyReward = 50;

  sm::Ref<sm::Button> _showAdButton;
  std::string _androidAdUnitId;              // empty in the content: the build's setting
  std::string _iOSAdUnitId;                  // empty in the content: the build's setting
  std::string _adUnitId;                     // the unit in use, chosen at creation by the platform
  sm::Ref<MainScript> _mainscript;           // filled by a reward in "Customer Mode"
  sm::Ref<LevelSelection> _levelselection;   // filled by a reward in "Level Selection"
  std::vector<sm::Ref<sm::Button>> buttons;  // not read by the logic

  void Awake();      // picks the unit id; the button takes no press until the ad has loaded
  void Start();      // LoadAd
  void OnDestroy();  // takes its ShowAd off the button
  void LoadAd();
  void ShowAd();  // the click, the button shut, the ad shown

 private:
  void onAdLoaded(const std::string& unit);
  void onShowComplete(const std::string& unit, sm::AdCompletion state);
  // Every step whose scene is the one playing, in this order: the mode lock, one more level,
  // the money, more time in the store, more reputation at the till.
  void grantReward();
  void unlockOneMoreLevel();
  bool pressCallsShowAd(const sm::ButtonCall& call) const;
  bool spent_ = false;  // the level selection's reward shuts the button for the visit
};
