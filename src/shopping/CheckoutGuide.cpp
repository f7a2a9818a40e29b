/*
 * Works out anew each frame what the player should do at the checkout and shows it. The phase and
 * counters in StaticVariables, with the active camera, decide which good has its turn and where it
 * goes; the highlight and the ghost hand follow from that, while the beam depends on the phase,
 * the view and the scanner's glow. Finished drags are kept in the saved preferences, so their
 * hints stay away later. Pointers held in the last frame are remembered to tell a new press from a
 * held one.
 */
#include "shopping/CheckoutGuide.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Pointer.h"
#include "platform/Scenery.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "shopping/DragObject.h"
#include "shopping/MainScript.h"
#include "shopping/OutOfTurn.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

using sm::GameObject;
using sm::vec3;
using SV = StaticVariables;

SM_REGISTER(CheckoutGuide) {
  SM_FIELDS(c, _mainScript, highlight, hand, beam, scanner, handPeriod, handLift, handScale,
            listScale, listCorner, idleBeam, readBeam);
}

namespace {

// An unset camera counts as a view that is off.
bool viewOn(const sm::Ref<sm::Camera>& camera) {
  const sm::Camera* c = camera.get();
  return c && c->isActiveAndEnabled();
}

// Sets the colour of every mesh under `o`, keeping each one's own alpha.
void tint(GameObject& o, sm::vec4 colour) {
  if (auto* mesh = o.get<sm::MeshRenderer>())
    mesh->color = sm::vec4(sm::vec3(colour), mesh->color.w);
  for (size_t i = 0; i < o.childCount(); ++i) tint(*o.child(i), colour);
}

// Filter for the raycast in refuseOutOfTurn: only objects with OutOfTurn can be hit.
bool carriedAtCheckout(const GameObject& o) {
  return o.get<OutOfTurn>() != nullptr;
}

float smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Eases in and out: 0.25 gives about 0.16, 0.5 gives 0.5. placeHand relies on the clamp, passing
  // values below 0 to keep the hand at rest.
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

GameObject* CheckoutGuide::turn() const {
  const MainScript* m = _mainScript.get();
  // While a good glides by itself there is nothing to drag, so no good has its turn.
  if (!m || SV::lerpistrue) return nullptr;
  const bool unloading =
      SV::Phaseone == 0 && SV::gameplayindicatorscount >= 1 && viewOn(m->cashcountercamera);
  const bool scanning = SV::Phaseone == 1 && SV::gameplayindicatorscount < SV::Arraycount &&
                        viewOn(m->scanningmachinecamera);
  if (!unloading && !scanning) return nullptr;
  for (DragObject* d : world().all<DragObject>())
    if (d->isActiveAndEnabled()) return &d->gameObject();
  return nullptr;
}

GameObject* CheckoutGuide::dragTarget() const {
  const MainScript* m = _mainScript.get();
  if (!m) return nullptr;
  if (SV::Phaseone == 1) return scanner.get();
  // The counter is one ahead of the place: a count of 1 means counterpos[0]. A count of 0 or one
  // past the list gives no target, and so no hand.
  const int place = SV::gameplayindicatorscount - 1;
  if (place < 0 || place >= static_cast<int>(m->counterpos.size())) return nullptr;
  return m->counterpos[place].get();
}

bool CheckoutGuide::hintShown() const {
  const auto key = SV::Phaseone == 0 ? kUnloadHintDone : kScanHintDone;
  return world().prefs().getInt(key) == 0;
}

// Runs every frame, so each flag is read first and written only while it is still 0.
void CheckoutGuide::markDone() {
  // A drop in the unloading phase always glides the good onto the counter; a scan counts
  // once its price is read.
  if (SV::Phaseone == 0 && SV::lerpistrue && world().prefs().getInt(kUnloadHintDone) == 0)
    world().prefs().setInt(kUnloadHintDone, 1);
  if (SV::Pricecheckcount >= 1 && world().prefs().getInt(kScanHintDone) == 0)
    world().prefs().setInt(kScanHintDone, 1);
}

void CheckoutGuide::LateUpdate() {
  MainScript* m = _mainScript.get();
  if (!m) return;
  const bool atCheckout = viewOn(m->cashcountercamera) || viewOn(m->scanningmachinecamera);
  if (atCheckout && !docked_) dockList();
  // Before hintShown is asked below, so a drag done by now takes its hint away in this same frame.
  markDone();
  refuseOutOfTurn();
  GameObject* good = turn();
  if (GameObject* h = highlight.get()) {
    sm::setShown(h, good != nullptr);
    if (good) h->setPosition(good->position());
  }
  GameObject* target = good ? dragTarget() : nullptr;
  const bool handOn = good && target && hintShown() && !world().input().pointerHeld();
  // The next showing then starts with the hand coming down, not halfway through a drag.
  if (!handOn) handTime_ = 0;
  sm::setShown(hand.get(), handOn);
  if (handOn) placeHand(good, target);
  showBeam();
}

void CheckoutGuide::refuseOutOfTurn() {
  std::vector<int> held;
  const sm::Camera* cam = sm::mainCamera(world());
  for (const sm::PointerState& p : world().input().pointers()) {
    if (!p.held) continue;
    // Noted before any test, so a press that was taken, or made without a camera, does not count
    // as new in the next frame.
    held.push_back(p.id);
    const bool fresh = std::find(held_.begin(), held_.end(), p.id) == held_.end();
    // A press that something took (the good whose turn it is, a button, the joystick) is
    // that thing's; only one that fell through to nothing can be a refused one.
    if (!fresh || !cam || p.pressedObject.valid() || p.pressedButton.valid() ||
        p.draggedJoystick.valid() || sm::uiElementAt(world(), p.position))
      continue;
    vec3 origin, dir;
    cam->screenRay(p.position, &origin, &dir);
    sm::RaycastHit hit;
    if (!world().physics().raycast(origin, dir, cam->farClip, &hit, &carriedAtCheckout)) continue;
    if (auto* refused = hit.object ? hit.object->get<OutOfTurn>() : nullptr) refused->nudge();
  }
  held_ = std::move(held);
}

void CheckoutGuide::placeHand(GameObject* good, GameObject* target) {
  GameObject* h = hand.get();
  if (!h) return;
  // Keeps the divisor above zero whatever handPeriod is set to.
  const float period = std::max(handPeriod, 0.1f);
  handTime_ = std::fmod(handTime_ + world().deltaTime(), static_cast<double>(period));
  const float u = static_cast<float>(handTime_) / period;
  // Down onto the good, across to the target, a rest there, then away. Goods and counter
  // places stand on the counter; the fingertip presses a little above, where the good is.
  const vec3 up(0.0f, handLift, 0.0f);
  const vec3 onGood(0.0f, 0.1f, 0.0f);
  const vec3 from = good->position() + onGood;
  const vec3 to = target->position() + (SV::Phaseone == 0 ? onGood : vec3(0.0f));
  vec3 at = from;
  float alpha = 0.85f;
  // With a period of 2 s the hand comes down until 0.3 s, crosses until 1.4 s, rests until 1.7 s,
  // then rises and fades out.
  if (u < 0.15f) {
    at = from + up * (1.0f - smooth(u / 0.15f));
    alpha *= smooth(u / 0.1f);
  } else if (u < 0.7f) {
    at = glm::mix(from, to, smooth((u - 0.15f) / 0.55f));
  } else {
    at = to + up * smooth((u - 0.85f) / 0.15f);
    alpha *= 1.0f - smooth((u - 0.85f) / 0.15f);
  }
  h->setPosition(at);
  // Grows with the distance to keep its size on screen: at 2 m and a handScale of 0.45 the scale
  // is 0.9.
  if (const sm::Camera* cam = sm::mainCamera(world()))
    h->setLocalScale(vec3(handScale * glm::distance(cam->gameObject().position(), at)));
  sm::setMeshAlpha(*h, alpha);
}

void CheckoutGuide::showBeam() {
  GameObject* b = beam.get();
  const MainScript* m = _mainScript.get();
  if (!b || !m) return;
  const bool on = SV::Phaseone == 1 && viewOn(m->scanningmachinecamera);
  sm::setShown(b, on);
  if (!on) return;
  const GameObject* glow = scanner.get();
  const auto* lit = glow ? glow->get<sm::MeshRenderer>() : nullptr;
  // The glow's mesh being enabled is the sign that a scan is being read; without a glow the beam
  // keeps its idle colour.
  tint(*b, lit && lit->enabled() ? readBeam : idleBeam);
}

void CheckoutGuide::dockList() {
  // Set before the list is looked up, so a level without one is not tried again each frame.
  docked_ = true;
  MainScript* m = _mainScript.get();
  const int level = SV::LevelCounter;
  // Lists begin with level 2, which uses listitems[0]; level 1 has none and leaves the heading
  // alone too.
  GameObject* list = level - 2 >= 0 && level - 2 < static_cast<int>(m->listitems.size())
                         ? m->listitems[level - 2].get()
                         : nullptr;
  GameObject* title = m->itemstext.get();
  auto* listBox = list ? list->get<sm::RectTransform>() : nullptr;
  if (!listBox) return;
  // The list in the bottom-left corner (the joystick is put away at the checkout), its
  // heading on top of it.
  list->setLocalScale(vec3(listScale, listScale, 1.0f));
  listBox->anchor = sm::vec2(0.0f, 1.0f);
  listBox->pivot = sm::vec2(0.0f, 1.0f);
  listBox->position = listCorner;
  if (auto* titleBox = title ? title->get<sm::RectTransform>() : nullptr) {
    title->setLocalScale(vec3(listScale, listScale, 1.0f));
    titleBox->anchor = sm::vec2(0.0f, 1.0f);
    titleBox->pivot = sm::vec2(0.0f, 1.0f);
    // Negative y goes up from the bottom edge. A list 200 high at scale 0.75 takes 150, plus a gap
    // of 4, so with listCorner.y at -16 the heading sits at -170.
    titleBox->position = listCorner - sm::vec2(0.0f, listBox->size.y * listScale + 4.0f);
  }
}
