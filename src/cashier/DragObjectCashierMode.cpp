#include "cashier/DragObjectCashierMode.h"

#include <utility>

#include "cashier/CashierModeAI.h"
#include "cashier/Collisionscript.h"
#include "platform/World.h"
#include "shopping/OutOfTurn.h"
#include "state/Counters.h"
#include "state/StaticVariables.h"

using sm::GameObject;
using sm::vec3;
using SV = StaticVariables;

SM_REGISTER(DragObjectCashierMode) {
  SM_FIELDS(c, _cashierAI, _collscript, lerptime, scanname, temp, namee);
  SM_OPS(c, quickfalsedrag, callscansound, falsedrag, truedrag);
}

// The position kept here is where the good returns after a bad drag. A behaviour added for
// scanning starts once the goods are unloaded, so it returns its good to the counter, not to the
// cart.
void DragObjectCashierMode::Awake() {
  if (GameObject* customer = world().findWithTag("Player"))
    _collscript = customer->get<Collisionscript>();
  SV::lerpistrue = false;
  SV::lerpcheckagain = false;
  // The good stays under the cart, so goods moved onto the counter leave with the customer.
  temppos = gameObject().position();
}

bool DragObjectCashierMode::pressed() const {
  return namee == gameObject().name();
}

CashierModeAI* DragObjectCashierMode::cashier() {
  if (!_cashierAI) _cashierAI = CashierModeAI::inScene(world());
  return _cashierAI.get();
}

void DragObjectCashierMode::OnMouseDown() {
  if (SV::lerpistrue) {
    // Another good glides (or this one is being scanned): the press is refused, visibly.
    auto* refusal = gameObject().get<OutOfTurn>();
    if (!refusal) refusal = gameObject().add<OutOfTurn>();
    refusal->refuse();
    return;
  }
  // While scanning, every good is dragged in the scanner's plane, wherever it rests: a good
  // that went to the pile unscanned (pressed, then carried along by another's scan) lies
  // beyond the glow and would pass behind it. Nor does it sink below the counter top it was
  // laid on, where a missed drag would leave it out of sight.
  if (SV::Phaseone == 1) {
    if (!grip_.grab(world(), gameObject(), world().find("Scanning Glow"), temppos.y)) return;
  } else if (!grip_.grab(world(), gameObject())) {
    return;
  }
  if (sm::samePosition(gameObject().position(), kCheckoutResetPoint)) {
    world().log().line("resetting poos");
    gameObject().setPosition(temppos);
  }
  held_ = true;
  namee = gameObject().name();
  world().log().line(namee);
  cashier();
}

void DragObjectCashierMode::OnMouseDrag() {
  if (!held_ || SV::lerpistrue || SV::nowdrag) return;
  vec3 to;
  if (!grip_.target(world(), &to)) return;
  gameObject().setPosition(to);
  if (atMainCamera(world(), to)) gameObject().setPosition(temppos);
}

void DragObjectCashierMode::OnMouseUp() {
  const bool held = std::exchange(held_, false);
  if (held && SV::Phaseone == 0 && SV::gameplayindicatorscount >= 1) SV::lerpistrue = true;
  if (atMainCamera(world(), gameObject().position())) {
    world().log().line("resetting poos");
    gameObject().setPosition(temppos);
  }
}

void DragObjectCashierMode::Update() {
  if (!pressed()) return;
  // The second branch also needs `lerpcheckagain`, which `falsedrag` sets and `truedrag` clears,
  // so the final glide runs for the 1.0 s between them.
  if (SV::lerpistrue && SV::Phaseone == 0 && SV::gameplayindicatorscount >= 1)
    unloadGlide();
  else if (SV::lerpistrue && SV::lerpcheckagain && SV::Phaseone == 1)
    finalGlide();
}

void DragObjectCashierMode::unloadGlide() {
  CashierModeAI* controller = cashier();
  // The count of goods still to unload picks the place, from the top down: with three left the
  // good goes to place 2, and the next ones to 1 and 0.
  const int n = SV::gameplayindicatorscount;
  GameObject* place = nullptr;
  if (controller && n >= 1 && n - 1 < int(controller->counterpos.size()))
    place = controller->counterpos[n - 1].get();
  if (!place) {
    if (!reportedTarget_)
      world().log().line("DragObjectCashierMode: no counter place " + std::to_string(n - 1) +
                         " for " + gameObject().name());
    reportedTarget_ = true;
    return;
  }
  if (!glideTowards(world(), gameObject(), place->position(), 3.0f * lerptime)) return;

  world().log().line(std::to_string(n));
  SV::lerpistrue = false;
  // An unloaded good loses its behaviour, so it can't be pressed and sent gliding again while the
  // others are unloaded.
  world().destroy(this);
  world().log().line("lerppp is false");
  SV::gameplayindicatorscount = n - 1;
  if (n - 1 == 0) {
    countUp(SV::Phaseone);  // all on the counter: scanning
    freshBehaviours();
  }
}

void DragObjectCashierMode::freshBehaviours() {
  Collisionscript* customer = _collscript.get();
  if (!customer) {
    world().log().line("DragObjectCashierMode: no customer at the till to scan for");
    return;
  }
  CashierModeAI* controller = CashierModeAI::inScene(world());
  GameObject* cart = customer->cart.get();
  for (const sm::ObjectRef& ref : customer->temparray) {
    GameObject* item = ref.get();
    if (!item || item == cart) continue;
    auto* fresh = item->add<DragObjectCashierMode>();
    fresh->_cashierAI = controller;
    fresh->_collscript = customer;
  }
}

void DragObjectCashierMode::finalGlide() {
  CashierModeAI* controller = cashier();
  GameObject* place = controller ? controller->finalpos.get() : nullptr;
  if (!place) {
    if (!reportedTarget_)
      world().log().line("DragObjectCashierMode: no final place for scanned goods");
    reportedTarget_ = true;
    return;
  }
  // No arrival test: the glide lasts until `truedrag` stops it.
  glideTowards(world(), gameObject(), place->position(), lerptime);
}

void DragObjectCashierMode::OnTriggerEnter(GameObject& other) {
  if (other.name() != "Scanning Glow") return;
  // Goods touching the scanner on their way onto the counter are not on the bill yet.
  if (SV::Phaseone != 1) return;
  // A good that slips out of the glow and back in within one scan is billed once.
  if (IsInvoking<&DragObjectCashierMode::falsedrag>()) return;
  // Only a good the player drags is scanned: one gliding to the pile with the last scan (a
  // good tapped and let go short of the scanner) may pass through the glow, and counting it
  // took the count past the customer's goods, where the scanning never ended.
  if (SV::lerpistrue) return;
  lightScanner(world(), other);
  quickfalsedrag();
  countUp(SV::gameplayindicatorscount);
  Invoke<&DragObjectCashierMode::falsedrag>(2.1f);
  Invoke<&DragObjectCashierMode::callscansound>(1.0f);

  scanname = gameObject().name() + " Scan Image";
  GameObject* picture = world().find(scanname);
  temp = sm::ObjectRef(picture);
  if (!picture) world().log().line("DragObjectCashierMode: no scan picture \"" + scanname + "\"");
  const int k = billScan(showScanPicture(picture), world().log());
  world().log().line("staticprice count is " + std::to_string(k));
  if (k >= 2 && k <= kBilledScans)
    world().log().line("statioc total price is " + floatText(SV::Totalprice));
}

void DragObjectCashierMode::quickfalsedrag() {
  SV::lerpistrue = true;
}

void DragObjectCashierMode::callscansound() {
  if (CashierModeAI* controller = cashier())
    if (AudioManager* audio = controller->_audio.get()) audio->Scannersound();
  flashScanner(world());
}

void DragObjectCashierMode::falsedrag() {
  SV::lerpcheckagain = true;
  // The picture object stays shown, so the next customer's same good finds it again.
  if (GameObject* picture = temp.get()) {
    if (auto* image = picture->get<sm::Image>()) image->setEnabled(false);
    for (size_t i = 0; i < 2; ++i)
      if (GameObject* part = picture->child(i)) part->setActive(false);
  }
  darkenScanner(world());
  Invoke<&DragObjectCashierMode::truedrag>(1.0f);
}

void DragObjectCashierMode::truedrag() {
  SV::lerpistrue = false;
  SV::lerpcheckagain = false;
  // Scans counted up from 0 are compared with the cart's size: with three goods the first two
  // scans end here, and the third goes on to the calculator.
  if (SV::gameplayindicatorscount != SV::maxvariablestored) return;
  world().log().line("maxvariable reached");
  countUp(SV::Phaseone);  // the calculator
  if (CashierModeAI* controller = cashier()) controller->showPriceList();
  Collisionscript* customer = _collscript.get();
  if (!customer) return;
  // With the behaviours gone, the goods no longer answer to the mouse or the scanner while the
  // total is typed.
  for (const sm::ObjectRef& ref : customer->temparray)
    if (GameObject* item = ref.get())
      if (auto* behaviour = item->get<DragObjectCashierMode>()) world().destroy(behaviour);
  if (GameObject* cart = customer->cart.get()) cart->setActive(true);
}
