#include "services/RewardedAdsButton.h"

#include <algorithm>
#include <string_view>

#include "audio/AudioManager.h"
#include "cashier/CashierModeAI.h"
#include "menus/LevelSelection.h"
#include "menus/ModeSelection.h"
#include "platform/World.h"
#include "services/AdsCalls.h"
#include "shopping/MainScript.h"
#include "state/GameConstants.h"
#include "state/LevelProgress.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

using sm::GameObject;

SM_REGISTER(RewardedAdsButton) {
  SM_FIELDS(c, _showAdButton, _androidAdUnitId, _iOSAdUnitId, _adUnitId, _mainscript,
            _levelselection, buttons);
  SM_OPS(c, LoadAd, ShowAd);
}

namespace {

constexpr std::string_view kModeScene = kModeSelectionScene;
constexpr std::string_view kLevelsScene = kLevelSelectionScene;
constexpr std::string_view kTillScene = kCashierScene;
constexpr std::string_view kMoneyScenes[] = {kMainMenuScene, kCartSelectionScene,
                                             kCharacterSelectionScene, kStoreScene, kTillScene};
}  // namespace

void RewardedAdsButton::Awake() {
  const sm::AdSettings& settings = world().services().ads().settings();
  fillFromSetting(_androidAdUnitId, settings.androidRewardedUnitId);
  fillFromSetting(_iOSAdUnitId, settings.iosRewardedUnitId);
  // The iOS id is chosen on iOS: an Android unit asked for there never loads.
  _adUnitId = runsOnIOS(world()) ? _iOSAdUnitId : _androidAdUnitId;
  if (sm::Button* b = _showAdButton.get()) b->interactable = false;
}

void RewardedAdsButton::Start() {
  LoadAd();
}

// Object, class and operation must all match: another action on this object, or the ShowAd of
// another object on the same button, is not taken for this one.
bool RewardedAdsButton::pressCallsShowAd(const sm::ButtonCall& call) const {
  return call.object.get() == &gameObject() && call.className == staticInfo().name &&
         call.op == "ShowAd";
}

// Only its own press action goes: the content's own actions on the button are not this
// component's to take away.
void RewardedAdsButton::OnDestroy() {
  if (sm::Button* b = _showAdButton.get())
    std::erase_if(b->onClick, [this](const sm::ButtonCall& c) { return pressCallsShowAd(c); });
}

void RewardedAdsButton::LoadAd() {
  world().log().line("Loading Ad: " + _adUnitId);
  sm::Log* log = &world().log();  // outlives the services that hold the callbacks
  sm::Ref<RewardedAdsButton> self(this);
  sm::AdLoadCallbacks callbacks;
  callbacks.loaded = [self](const std::string& unit) {
    if (RewardedAdsButton* b = self.get()) b->onAdLoaded(unit);
  };
  callbacks.failed = [log](const std::string& unit, const std::string& error,
                           const std::string& message) {
    log->line("Error loading Ad Unit " + unit + ": " + error + " - " + message);
  };
  world().services().ads().load(_adUnitId, std::move(callbacks));
}

void RewardedAdsButton::onAdLoaded(const std::string& unit) {
  world().log().line("Ad Loaded: " + unit);
  // Answers for another unit are ignored. After the level reward the next ad still loads, and
  // without the spent_ test its arrival would open the button again.
  if (unit != _adUnitId || spent_) return;
  sm::Button* b = _showAdButton.get();
  if (!b) return;
  // Each completed ad loads the next: one press action, or one press would show two ads.
  if (std::none_of(b->onClick.begin(), b->onClick.end(),
                   [this](const sm::ButtonCall& c) { return pressCallsShowAd(c); }))
    b->onClick.push_back({sm::ObjectRef(&gameObject()), staticInfo().name, "ShowAd", {}});
  b->interactable = true;
}

void RewardedAdsButton::ShowAd() {
  if (AudioManager* audio = world().findObjectOfType<AudioManager>()) audio->ButtonClick();
  // Shut before the request, so a second press cannot ask for another show while this one is
  // pending. Within this class only onAdLoaded opens it again.
  if (sm::Button* b = _showAdButton.get()) b->interactable = false;
  sm::Ref<RewardedAdsButton> self(this);
  sm::AdShowCallbacks callbacks = loggedShowCallbacks(world());
  callbacks.complete = [self](const std::string& unit, sm::AdCompletion state) {
    if (RewardedAdsButton* b = self.get()) b->onShowComplete(unit, state);
  };
  world().services().ads().show(_adUnitId, std::move(callbacks));
}

void RewardedAdsButton::onShowComplete(const std::string& unit, sm::AdCompletion state) {
  // A skipped ad ends here, before both the reward and the next load, so nothing reopens the
  // button.
  if (unit != _adUnitId || state != sm::AdCompletion::Completed) return;
  world().log().line("Rewarded ad completed: " + unit);
  // The reward comes before the load because it may set spent_, which onAdLoaded reads; this order
  // holds even if the service answers the load at once.
  grantReward();
  LoadAd();
}

void RewardedAdsButton::grantReward() {
  // One saved transaction, with a completion the continued level owed included.
  sm::SaveStore::Batch reward(world().prefs());
  const std::string& scene = world().sceneName();
  if (scene == kModeScene)
    if (GameObject* lock = world().find(ModeSelection::kLockName)) lock->setActive(false);
  if (scene == kLevelsScene) unlockOneMoreLevel();
  if (std::find(std::begin(kMoneyScenes), std::end(kMoneyScenes), scene) != std::end(kMoneyScenes))
    addMoney(world().prefs(), kMoneyReward);
  if (scene == kStoreScene) {
    _mainscript = MainScript::inScene(world());
    if (MainScript* level = _mainscript.get()) level->ContinueAfterTimeUp();
  }
  if (scene == kTillScene)
    if (CashierModeAI* till = CashierModeAI::inScene(world())) till->ContinueAfterGameOver();
}

// One more level only when the one last chosen is the highest open: watched at any other
// time, the ad opens nothing. Either way the button is spent for this visit.
void RewardedAdsButton::unlockOneMoreLevel() {
  _levelselection = world().findObjectOfType<LevelSelection>();
  LevelSelection* levels = _levelselection.get();
  if (!levels) return;
  sm::SaveStore& prefs = world().prefs();
  const int unlocked = prefs.getInt(kUnlockedLevels);
  // With 3 levels unlocked and level 3 chosen, 4 is stored; with level 2 chosen, the count stays
  // 3. The limit is tested on the old count, so the stored value can reach kLevelCount + 1 and
  // goes no higher from here.
  if (unlocked == StaticVariables::LevelCounter && unlocked <= kLevelCount)
    prefs.setInt(kUnlockedLevels, unlocked + 1);
  levels->SetLocks();
  if (sm::Button* watch = levels->WatchAd.get()) {
    watch->interactable = false;
    // WatchAd is shut whichever button this component drives, but spent_ is set only when the two
    // are the same, so a component on another button can still reopen its own.
    if (watch == _showAdButton.get()) spent_ = true;
  }
}
