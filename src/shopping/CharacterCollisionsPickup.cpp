#include "platform/Tweens.h"
#include "platform/World.h"
#include "shopping/CartFlight.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/GoodsCatalogue.h"
#include "shopping/ListCompleteShow.h"
#include "shopping/ListFlight.h"
#include "shopping/MainScript.h"
#include "state/Counters.h"
#include "state/StaticVariables.h"

using sm::GameObject;

namespace {
constexpr const char* kCarriedTag = "Spawn item prefab";
constexpr float kTickPop = 1.7f;  // the tick's size as it appears, from which it settles
constexpr float kTickPopSeconds = 0.22f;
}  // namespace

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
  const sm::vec3 shelf = CartFlight::shelfSpot(world(), name, gameObject().position());
  CartFlight::launch(*copy, shelf);
  if (GameObject* picture = world().find(name + " Image")) {
    // Ticked at the press, with a pop; its icon flies from the shelf to the row as well.
    if (GameObject* tick = picture->child(1)) {
      tick->setActive(true);
      const sm::vec3 size = tick->localScale();
      tick->setLocalScale(size * kTickPop);
      world().tweens().scale(*tick, size, kTickPopSeconds);
    }
    ListFlight::launch(world(), *picture, shelf);
  } else {
    log.line("CharacterCollisions: no list picture \"" + name + " Image\"");
  }
  if (GameObject* old = m->Levelsitems[current].get()) old->setActive(false);

  countUp(StaticVariables::gameplayindicatorscount);
  countUp(StaticVariables::Arraycount);
  log.line("indicator count is " + std::to_string(StaticVariables::gameplayindicatorscount));
  targetMarker(StaticVariables::gameplayindicatorscount, true);
  // The checkout marker is the one left: every good of the list is in the cart.
  if (StaticVariables::gameplayindicatorscount == markers - 1)
    for (ListCompleteShow* notice : world().all<ListCompleteShow>()) notice->play();

  temps.clear();
  for (GameObject* carried : world().findAllWithTag(kCarriedTag))
    temps.push_back(sm::ObjectRef(carried));
  colitemname.clear();
  if (GameObject* button = PickupButton.get()) button->setActive(false);
}
