/*
 * Takes one carried good through the checkout, steered by flags that the instances share in
 * StaticVariables. Phaseone selects unloading (0) or scanning (1); lerpistrue shuts out the
 * pointer and asks for a glide, and in scanning lerpcheckagain must also be set before the good
 * moves. Touching the glow counts and bills the good and schedules the delayed calls that set
 * those flags. A finished glide removes this component and adds a new one to the next good, or,
 * after the last, fades on to what follows.
 */
#include "shopping/DragObject.h"

#include "audio/AudioManager.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/MainScript.h"
#include "state/Counters.h"
#include "state/GameConstants.h"
#include "state/StaticVariables.h"

using sm::GameObject;
using sm::vec3;
using SV = StaticVariables;

SM_REGISTER(DragObject) {
  SM_FIELDS(c, _mainScript, _charactercollision, lerptime, scanname, temp);
  SM_OPS(c, quickfalsedrag, callscansound, falsedrag);
}

std::string DragObject::scanPictureName(const std::string& itemName) {
  static constexpr std::string_view kClone = "(Clone)";
  std::string name = itemName;
  // An inner marker leaves a space between words, so "Red(Clone)Tea(Clone)" becomes "Red Tea"
  // before the suffix is added.
  for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone, at))
    name.replace(at, kClone.size(), " ");
  return std::string(trimmed(name)) + " Scan Image";
}

void DragObject::Awake() {
  if (MainScript* main = MainScript::inScene(world())) _mainScript = sm::Ref<MainScript>(main);
  if (!_mainScript)
    world().log().line(std::string("DragObject: no MainScript on \"") + kScriptHolder + "\"");
  if (MainScript* main = _mainScript.get())
    if (GameObject* player = main->Player.get())
      if (auto* cc = player->get<CharacterCollisions>())
        _charactercollision = sm::Ref<CharacterCollisions>(cc);
  // Carried goods ride on the player; from here on they move on their own.
  gameObject().setParent(nullptr, true);
  // The glide after a scan leaves both flags set. Without this reset the next good would glide to
  // the final place before it was scanned.
  SV::lerpistrue = false;
  SV::lerpcheckagain = false;
  // The drag handlers put the good back here, so it is read after the good has left the player.
  temppos = gameObject().position();
}

void DragObject::OnMouseDown() {
  if (SV::lerpistrue) return;
  if (!grip_.grab(world(), gameObject())) return;
  if (sm::samePosition(gameObject().position(), kCheckoutResetPoint)) {
    world().log().line("resetting poos");
    gameObject().setPosition(temppos);
  }
}

void DragObject::OnMouseDrag() {
  if (SV::lerpistrue || SV::nowdrag) return;
  vec3 to;
  if (!grip_.target(world(), &to)) return;
  gameObject().setPosition(to);
  if (atMainCamera(world(), to)) gameObject().setPosition(temppos);
}

void DragObject::OnMouseUp() {
  world().log().line("OnMouseUp");
  // In unloading, letting go of the good starts its glide. In scanning the release starts nothing;
  // the touch of the glow does.
  if (SV::Phaseone == 0 && SV::gameplayindicatorscount >= 1) SV::lerpistrue = true;
  if (atMainCamera(world(), gameObject().position())) {
    world().log().line("resetting poos");
    gameObject().setPosition(temppos);
  }
}

void DragObject::Update() {
  if (SV::lerpistrue && SV::Phaseone == 0 && SV::gameplayindicatorscount >= 1)
    unloadGlide();
  else if (SV::lerpistrue && SV::lerpcheckagain && SV::Phaseone == 1)
    finalGlide();
}

void DragObject::unloadGlide() {
  MainScript* main = _mainScript.get();
  const int n = SV::gameplayindicatorscount;
  GameObject* place = nullptr;
  // The count is the goods still to unload, and they go from the highest index down: at 3 the good
  // goes to counterpos[2], the count becomes 2 and temps[1] takes over.
  if (main && n >= 1 && n - 1 < int(main->counterpos.size())) place = main->counterpos[n - 1].get();
  if (!place) {
    if (!reportedTarget_)
      world().log().line("DragObject: no counter place " + std::to_string(n - 1) + " for " +
                         gameObject().name());
    reportedTarget_ = true;
    return;
  }
  if (!glideTowards(world(), gameObject(), place->position(), 2.0f * lerptime)) return;

  world().log().line(std::to_string(n));
  // The last good keeps its component, because the fade-out routine below is started on it. For
  // the others, handOnTo still reads this instance after the call, so destroy must not free it at
  // once.
  if (n >= 2) world().destroy(this);
  SV::lerpistrue = false;
  SV::gameplayindicatorscount = n - 1;
  world().log().line(std::to_string(SV::gameplayindicatorscount));
  if (n - 1 >= 1) {
    handOnTo(n - 2);
  } else {
    // main needs no test here: without it there would have been no place to glide to.
    sm::fade(main->BlackBg.get(), 1.0f, 1.0f, 0.2f);
    StartRoutine(main->Fadoutcashcountercamera());
  }
}

void DragObject::finalGlide() {
  MainScript* main = _mainScript.get();
  GameObject* place = main ? main->finalpos.get() : nullptr;
  if (!place) {
    if (!reportedTarget_) world().log().line("DragObject: no final place for scanned goods");
    reportedTarget_ = true;
    return;
  }
  if (!glideTowards(world(), gameObject(), place->position(), lerptime)) return;

  const int n = SV::gameplayindicatorscount;
  // The count was raised at the scan, so it is also the index of the next good: after the first of
  // three it is 1, and temps[1] takes over.
  if (n < SV::Arraycount) {
    world().destroy(this);
    handOnTo(n);
  } else if (!endStarted_) {
    // More scans than goods (a good scanned twice) ends the checkout too, not never.
    endStarted_ = true;
    sm::fade(main->BlackBg.get(), 1.0f, 0.7f, 0.2f);
    StartRoutine(main->Fadoutscanningcamera());
  }
}

void DragObject::handOnTo(int index) {
  CharacterCollisions* cc = _charactercollision.get();
  GameObject* next = nullptr;
  if (cc && index >= 0 && index < int(cc->temps.size())) next = cc->temps[index].get();
  if (!next) {
    world().log().line("DragObject: no carried good " + std::to_string(index) + " to hand on to");
    return;
  }
  next->add<DragObject>();
}

void DragObject::OnTriggerEnter(GameObject& other) {
  if (other.name() != "Scanning Glow") return;
  // Goods dropped over the scanner while the cart is being unloaded are not on the bill yet:
  // billing them then would bill them again when they are scanned.
  if (SV::Phaseone != 1) return;
  // A good that slips out of the glow and back in before it locks would be billed twice.
  if (IsInvoking<&DragObject::falsedrag>()) return;
  lightScanner(world(), other);
  // Timed from the touch: at 0.3 s the pointer loses the good, at 1.0 s the scanner sounds and
  // flashes, and at 2.1 s the picture goes and the glide may begin. Between 0.3 and 2.1 s neither
  // drag nor glide moves the good. The pending falsedrag also serves as the guard against a second
  // touch above.
  Invoke<&DragObject::quickfalsedrag>(0.3f);
  countUp(SV::gameplayindicatorscount);
  Invoke<&DragObject::falsedrag>(2.1f);
  Invoke<&DragObject::callscansound>(1.0f);

  scanname = scanPictureName(gameObject().name());
  GameObject* picture = world().find(scanname);
  // Kept so that falsedrag hides the same picture later without searching again.
  temp = sm::ObjectRef(picture);
  if (!picture) world().log().line("DragObject: no scan picture \"" + scanname + "\"");
  const int k = billScan(showScanPicture(picture), world().log());
  if (k == 2 || k == 3) world().log().line("statioc total price is " + floatText(SV::Totalprice));
}

void DragObject::quickfalsedrag() {
  SV::lerpistrue = true;
}

void DragObject::callscansound() {
  if (MainScript* main = _mainScript.get())
    if (AudioManager* audio = main->_audio.get()) audio->Scannersound();
  flashScanner(world());
}

void DragObject::falsedrag() {
  SV::lerpcheckagain = true;
  if (GameObject* picture = temp.get()) picture->setActive(false);
  darkenScanner(world());
}
