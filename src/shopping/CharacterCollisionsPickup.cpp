#include "platform/World.h"
#include "shopping/CartFlight.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/GoodsCatalogue.h"
#include "shopping/MainScript.h"
#include "state/Counters.h"
#include "state/StaticVariables.h"

using sm::GameObject;

namespace {
constexpr const char* kCarriedTag = "Spawn item prefab";
}

void CharacterCollisions::PickuppButton() {
  click();
  const GoodsRow* row = findGoods(colitemname);
  MainScript* m = _mainscript.get();
  if (!row || !m) return;
  auto& log = world().log();
  const std::string name(row->name);

  // The marker after the current one must exist before anything changes: picking with the
  // checkout marker current would hide it, and the level could never be finished.
  const int current = StaticVariables::gameplayindicatorscount;
  const int markers = static_cast<int>(m->Levelsitems.size());
  if (current < 0 || current >= markers - 1) {
    log.line("CharacterCollisions: no marker after " + std::to_string(current) + ", \"" + name +
             "\" stays on the shelf");
    colitemname.clear();
    if (GameObject* button = PickupButton.get()) button->setActive(false);
    return;
  }
  GameObject* original = (m->*row->prefab).get();
  GameObject* spawn = (m->*row->spawn).get();
  if (!original || !spawn) {
    log.line("CharacterCollisions: no template or spawn point for \"" + name + "\"");
    return;
  }

  GameObject* copy = world().instantiate(*original, spawn->position(), sm::kIdentityRotation);
  // Templates are kept hidden in the scene; a hidden copy would be neither seen nor carried.
  copy->setActive(true);
  // Its look flies there from the shelf; the copy itself is in the cart already.
  CartFlight::launch(*copy, CartFlight::shelfSpot(world(), name, gameObject().position()));
  if (GameObject* picture = world().find(name + " Image")) {
    if (GameObject* tick = picture->child(1)) tick->setActive(true);
  } else {
    log.line("CharacterCollisions: no list picture \"" + name + " Image\"");
  }
  if (GameObject* old = m->Levelsitems[current].get()) old->setActive(false);

  countUp(StaticVariables::gameplayindicatorscount);
  countUp(StaticVariables::Arraycount);
  log.line("indicator count is " + std::to_string(StaticVariables::gameplayindicatorscount));
  targetMarker(StaticVariables::gameplayindicatorscount, true);

  temps.clear();
  for (GameObject* carried : world().findAllWithTag(kCarriedTag))
    temps.push_back(sm::ObjectRef(carried));
  colitemname.clear();
  if (GameObject* button = PickupButton.get()) button->setActive(false);
}
