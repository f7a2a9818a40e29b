#include "shopping/ArrowScript.h"

#include "platform/Scenery.h"
#include "platform/World.h"
#include "state/StaticVariables.h"

SM_REGISTER(ArrowScript) {
  c.field("Lookatobject", &ArrowScript::Lookatobject).field("targetpos", &ArrowScript::targetpos);
}

namespace {
sm::vec3 onGround(sm::vec3 p) {
  return sm::vec3(p.x, 0.0f, p.z);
}
}  // namespace

void ArrowScript::Start() {
  // Level 1 is the ATM visit, and a restarted arrow mid-level keeps its current goal.
  if (StaticVariables::LevelCounter < 2 || StaticVariables::gameplayindicatorscount != 0) return;
  Lookatobject = sm::ObjectRef(world().findWithTag("Cart Indicator"));
  if (auto* mesh = gameObject().getInChildren<sm::MeshRenderer>(true)) mesh->setEnabled(true);
  if (sm::GameObject* goal = Lookatobject.get())
    targetpos = onGround(goal->position());
  else
    world().log().line("ArrowScript: no object tagged \"Cart Indicator\"");
}

void ArrowScript::Update() {
  if (StaticVariables::LevelCounter < 2) return;
  sm::GameObject* goal = Lookatobject.get();
  if (!goal) return;
  targetpos = onGround(goal->position());
  gameObject().lookAt(targetpos, sm::vec3(0.0f, 1.0f, 0.0f));
}
