// The level selection's controller: twenty level buttons whose locks and stars are rebuilt
// from the saved progress each time the scene starts. An unlocked level's button stores
// its number for the store level and loads it.
#pragma once

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "platform/Component.h"
#include "platform/Ui.h"
#include "state/GameConstants.h"

class LevelSelection : public sm::Component {
  SM_COMPONENT(LevelSelection)
 public:
  static constexpr const char* kLevelScene = kStoreScene;

  // Entry 0 is level 1. Each carries a Button; child 0 is the unlocked face, child 1 the
  // lock overlay, whose visibility alone decides whether the button works.
  std::vector<sm::ObjectRef> Levels;
  sm::Ref<AudioManager> _audiomanager;  // found at creation
  sm::Ref<sm::Button> WatchAd;          // unlocks one more level through a rewarded ad
  int levelno = 0;                      // the last level button pressed here
  // Star images per level, star 1 to 3, hidden in the content and only ever shown here.
  std::vector<sm::ObjectRef> Level1stars, Level2stars, Level3stars, Level4stars, Level5stars,
      Level6stars, Level7stars, Level8stars, Level9stars, Level10stars, Level11stars, Level12stars,
      Level13stars, Level14stars, Level15stars, Level16stars, Level17stars, Level18stars,
      Level19stars, Level20stars;

  void Awake();
  void Start();  // a save with no level open opens level 1; then locks, then stars
  // Every level entry has a button and its two children.
  std::string CheckContent();

  // Opens the first "UnlockedLevels" levels, then makes every level from 2 on work or not
  // by its lock, giving a working button its one load of the store level. Safe to repeat.
  void SetLocks();
  // Shows the stars each saved star key earns: key K shows stars 1 to K.
  void StarFunction();
  // Bound to each level button with its number: one full-screen ad, the click, and the
  // number stored for the store level. The button's scene-load action leads on.
  void LevelNumber(int levelnumber);
  void Back();
  void Unlocklevel();  // rebuilds the locks after an unlock; the watch-ad button is spent
  void Tarvessa();

  // The star array of a level 1..20, or null.
  std::vector<sm::ObjectRef>* starsOf(int level);

 private:
  void click();
};
