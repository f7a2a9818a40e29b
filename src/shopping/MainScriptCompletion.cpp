#include "platform/Camera.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/MainScript.h"
#include "state/Counters.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

using sm::GameObject;

sm::Routine MainScript::Fadoutcashcountercamera() {
  // The routine belongs to the good that started it and may outlive this controller.
  sm::Ref<MainScript> self(this);
  co_await sm::WaitSeconds{1.2f};
  if (!self) co_return;
  world().log().line("insode scan cam");
  sm::enableCamera(cashcountercamera, false);
  if (sm::Camera* scanner = scanningmachinecamera.get()) {
    scanner->setEnabled(true);
    setShown(scanner->gameObject().child(0), true);
  }
  sm::fade(BlackBg.get(), 0.0f, 2.0f, 0.2f);
  StaticVariables::Phaseone = 1;
}

sm::Routine MainScript::Fadoutscanningcamera() {
  sm::Ref<MainScript> self(this);
  co_await sm::WaitSeconds{2.3f};
  if (!self) co_return;
  StaticVariables::Phaseone = 2;
  sm::enableCamera(scanningmachinecamera, false);
  const int list = saturatingAdd(StaticVariables::LevelCounter, -2);
  setShown(itemstext.get(), false);
  setShown(entry(listitems, list, "listitems"), false);
  setShown(entry(priceitemslist, list, "priceitemslist"), true);
  setShown(pricestext.get(), true);
  sm::enableCamera(cashmachinecaemera, true);
  sm::fade(BlackBg.get(), 0.0f, 1.1f, 0.2f);
}

void MainScript::SuccessScreen() {
  // Closing the ATM in the last second must not pay out behind the time-up panel: a level
  // that has run out completes only once the player has continued.
  if (sm::isPanelOpen(timesupscreen.get())) {
    world().log().line("MainScript: the time is up; the level does not complete");
    completionOwed_ = true;
    return;
  }
  CharacterCollisions* handler = _charactercollision.get();
  if (!handler || handler->levelCompleted()) {
    // Nothing new was completed, so nothing counts toward the rate prompt either.
    world().log().line("MainScript: no completion to show");
    return;
  }
  handler->Callmainscriptsuccessfunc();
  if (!handler->levelCompleted()) return;
  showJoystick(false);
  countUp(StaticVariables::successscreen);
  if (StaticVariables::successscreen % 2 == 0 && world().prefs().getInt(kRateclicked) == 0)
    sm::popOpen(rateusdialogue.get());
}
