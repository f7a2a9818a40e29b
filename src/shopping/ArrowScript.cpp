#include "shopping/ArrowScript.h"

#include "platform/Scenery.h"
#include "platform/World.h"
#include "state/StaticVariables.h"

SM_REGISTER(ArrowScript) {
  SM_FIELDS(c, Lookatobject, targetpos, ring);
}

void ArrowScript::Start() {
  // Level 1 is the ATM visit, and a restarted arrow mid-level keeps its current goal.
  if (StaticVariables::LevelCounter < 2 || StaticVariables::gameplayindicatorscount != 0) return;
  Lookatobject = sm::ObjectRef(world().findWithTag("Cart Indicator"));
  if (auto* mesh = gameObject().getInChildren<sm::MeshRenderer>(true)) mesh->setEnabled(true);
  if (sm::GameObject* goal = Lookatobject.get())
    targetpos = sm::onFloor(goal->position());
  else
    world().log().line("ArrowScript: no object tagged \"Cart Indicator\"");
}

void ArrowScript::Update() {
  if (StaticVariables::LevelCounter < 2) {
    placeRing(nullptr);
    return;
  }
  sm::GameObject* goal = Lookatobject.get();
  placeRing(goal);
  // Once the last goal is reached (the checkout) there is nothing to point at, and the
  // arrow would hang in front of the checkout's views.
  if (auto* mesh = gameObject().getInChildren<sm::MeshRenderer>(true))
    mesh->setEnabled(goal && goal->activeInHierarchy());
  if (!goal) return;
  targetpos = sm::onFloor(goal->position());
  gameObject().lookAt(targetpos, sm::vec3(0.0f, 1.0f, 0.0f));
}

void ArrowScript::placeRing(const sm::GameObject* goal) {
  sm::GameObject* r = ring.get();
  if (!r) return;
  // A goal already reached is hidden until the next one is named: no ring on an old goal.
  const bool on = goal && goal->activeInHierarchy();
  if (on) r->setPosition(sm::onFloor(goal->position()) + sm::vec3(0.0f, 0.03f, 0.0f));
  if (r->activeSelf() != on) r->setActive(on);
}
