// The mode selection's controller: the store levels or the till, a watch-ad lock over the
// till that is back on every visit, and the way home, which sends the sound controller
// away so that the main menu brings a fresh one.
#pragma once

#include "audio/AudioManager.h"
#include "platform/Component.h"
#include "platform/Ui.h"

class ModeSelection : public sm::Component {
  SM_COMPONENT(ModeSelection)
 public:
  static constexpr const char* kLockName = "WatchAdLock";

  sm::Ref<AudioManager> _audiomanager;      // found at scene start
  sm::Ref<sm::Button> modeselectionbutton;  // a mode button of the content
  sm::Ref<sm::Text> unlock;                 // the lock's caption
  sm::ObjectRef watchadlock;                // "WatchAdLock", shown at every scene start
  // The mode button under the lock: it takes no press while the lock is shown, whatever
  // reaches it (the lock's picture already stops a finger).
  sm::Ref<sm::Button> lockedbutton;

  void Start();
  void Update();  // the covered button follows the lock, however the lock was hidden

  void GenericButton();                // the store levels; the click obeys the sound switch
  void GenericButtonforcashiermode();  // the till; the same click
  void BackButton();  // the click, then the sound controller goes; the main menu makes one
  void RateUsButton();
  void Tarvessa();

 private:
  void click();
  bool lockShown() const;
};
