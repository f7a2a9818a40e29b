// The store level's controller, on the object "Script Holder": sets the level up from the
// shared state, runs the countdown, and owns the level's panels and heads-up buttons.
#pragma once

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Ui.h"
#include "shopping/CountdownWarning.h"
#include "shopping/GoodsCatalogue.h"
#include "shopping/SC_CountdownTimer.h"

class CharacterCollisions;

class MainScript : public sm::Component {
  SM_COMPONENT(MainScript)
 public:
  std::vector<std::string> CharactersAvatars;  // animation avatar per character
  std::vector<sm::ObjectRef> Characters;
  std::vector<sm::ObjectRef> Objectives;  // entry = level - 1
  std::vector<sm::ObjectRef> Positions;   // start point, entry = level - 1
  // The level's rules, from content: the briefing's text and the time on the clock at the
  // start, entry = level - 1. A level past the last has none: the store is complete.
  std::vector<std::string> levelObjectives;
  std::vector<float> levelSeconds;
  std::vector<sm::ObjectRef> gameplaybuttons;
  std::vector<sm::ObjectRef> listitems;       // entry = level - 2
  std::vector<sm::ObjectRef> priceitemslist;  // entry = level - 2
  std::vector<sm::ObjectRef> CartIndicators;
  std::vector<sm::ObjectRef> Cartoriginal;
  std::vector<sm::ObjectRef> CartDummy;
  sm::Ref<CharacterCollisions> _charactercollision;
  sm::Ref<AudioManager> _audio;
  sm::ObjectRef Player;
  sm::ObjectRef Pausescreen, Objectivescreen, Settingscreen, successcreen, timesupscreen;
  sm::ObjectRef confettiparticles;
  sm::ObjectRef joystick;
  sm::ObjectRef closebutton;
  sm::ObjectRef rateusdialogue;
  sm::ObjectRef BlackBg;
  sm::ObjectRef ATMBG, ATMScreen, ATMScreen2, ATMScreen2notenoughcashtext;
  sm::ObjectRef itemstext, pricestext;
  sm::ObjectRef atmcol1, atmcol2;
  sm::ObjectRef atmbeacon;  // level 1's light on the ATM, shown until the cash is out
  sm::ObjectRef player;
  int levelcount = 0;
  sm::Ref<sm::Text> collision;
  sm::Ref<sm::Text> TimeText;
  sm::Ref<sm::Text> ObjText;
  sm::Ref<sm::Text> BalanceText, EarningText;
  sm::Ref<sm::Text> successscreenearningtext;
  float TotalTime = 0;
  float targetTime = 0;
  float a = 0;
  sm::Ref<sm::Camera> _maincam;
  std::vector<sm::ObjectRef> Levelsitems;
  sm::vec3 temppos{0.0f};
  sm::Ref<sm::Button> doublegemsadbutton;
  float camtime = 0;
  sm::ObjectRef star1, star2, star3;
  sm::ObjectRef watchadbutton;
  sm::ObjectRef nextbutton;
  // A copy carries its template's name + "(Clone)", so each template is named after its good.
#define SM_GOODS_MEMBER(name, prefab, spawn) sm::ObjectRef prefab;
  SM_GOODS(SM_GOODS_MEMBER)
#undef SM_GOODS_MEMBER
  sm::ObjectRef spawnpos1, spawnpos2, spawnpos3, spawnpos4, spawnpos5, spawnpos6, finalpos;
  sm::Ref<sm::Camera> Maincam, cashcountercamera, cashmachinecaemera, scanningmachinecamera,
      collectmoneycam;
  std::vector<sm::ObjectRef> counterpos;
  sm::ObjectRef Tryagain;
  sm::ObjectRef arrow;
  sm::ObjectRef Walker1, walker2, walker3, walker4;
  sm::Ref<SC_CountdownTimer> _timer;
  std::vector<sm::Ref<sm::Button>> MoneyButtons;
  sm::ObjectRef MusicOnButton, SoundOnButton, MusicOffButton, SoundOffButton;
  // Shown instead of a level once every level has been completed (the level number then
  // names a level past the last one).
  sm::ObjectRef storecompletescreen;

  void Awake();
  void Start();
  void Update();
  void OnDestroy();
  // The level rules come one text and one time a level, for every level shown; every good
  // the level can copy has a scan picture whose price reads as a number.
  std::string CheckContent();
  // The level controller on the scene's shown kScriptHolder, or null.
  static MainScript* inScene(const sm::World& world);

  void InitializeLevel();
  void OkObjectiveButton();
  void PauseButton();
  void resume();
  void SettingButton();
  void CloseSettingsButton();
  void RateNow();
  void RateLater();
  void HomeButton();
  void NextButton();
  void LevelsButton();  // to the level selection, from the last level's panels
  void Restart();
  void Continue();
  void PlusButton();
  void DoubleGems();
  void Addbuttnsceneload();
  void MusicOn();
  void MusicOff();
  void SoundOn();
  void SoundOff();
  void Tarvessa();
  void Mirelune();
  void Cobbleton();
  void ObjectivescreenCall();
  // A rewarded ad watched after time-up: 30 more seconds, judged against a 30 s limit.
  void ContinueAfterTimeUp();
  // From the store-complete panel: the next level loaded is level 1 again.
  void PlayFromFirstLevel();

  // The ATM (MainScriptAtm.cpp).
  void ATMClose();
  void ATM2Close();
  void Confirm();
  void TwoFifty();
  void FiveHundred();
  void OneThousand();
  void wrondtextdisplayoff();
  // Checkout cameras and completion (MainScriptCompletion.cpp).
  sm::Routine Fadoutcashcountercamera();
  sm::Routine Fadoutscanningcamera();
  void SuccessScreen();
  // After the last level there is no next one: the completion panel's next button leads to
  // the level selection instead of playing the same level again.
  void offerLevelSelection();
  // Ticks of the last ten seconds played so far.
  int warningTicks() const {
    return warning_.ticks();
  }

  static std::string ToHourseMinutesSeconds(float seconds);
  static std::string ToDualDigit(int value);

 private:
  void click();
  void popupSound();  // a panel appearing by itself, not at a press
  void showJoystick(bool on);
  // The game was put away while the clock ran: the pause panel, as its button opens it, but
  // with no ad, since the player pressed nothing.
  void pauseWhenPutAway();
  void withdraw(int amount);
  // The clock runs and the player walks again, unless another panel that holds them is
  // still open (the opening briefing, the ATM, time-up, completion).
  void releaseHold();
  // Entry `index` of a level-indexed list, or null with a log line when there is none.
  sm::GameObject* entry(const std::vector<sm::ObjectRef>& list, int index, const char* field);
  [[maybe_unused]] int adcount = 0;
  bool pastLastLevel_ = false;  // no level to play: no countdown, no time-up
  bool briefing_ = true;        // the objective panel of the level's start holds the clock
  // The level was done (the ATM closed with the cash) but its completion fell due behind the
  // time-up panel: it is made once the player continues.
  bool completionOwed_ = false;
  CountdownWarning warning_;
};
