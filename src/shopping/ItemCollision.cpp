/*
 * Makes its object a child of the player at the start, then at the first contact destroys the
 * object's rigidbody and disables itself, so later contacts change nothing.
 */
#include "shopping/ItemCollision.h"

#include "platform/Physics.h"
#include "platform/World.h"
#include "shopping/MainScript.h"

SM_REGISTER(ItemCollision) {
  SM_FIELDS(c, _mainscript);
}

void ItemCollision::Start() {
  // A reference already set stays when the search finds no controller.
  if (MainScript* main = MainScript::inScene(world())) _mainscript = sm::Ref<MainScript>(main);
  sm::GameObject* player = _mainscript ? _mainscript->Player.get() : nullptr;
  if (!player) {
    world().log().line("ItemCollision: no player to ride with for " + gameObject().name());
    return;
  }
  gameObject().setParent(player, true);
}

void ItemCollision::OnCollisionEnter(sm::GameObject&) {
  // Contacts reach disabled handlers too, so the switch-off is checked here.
  if (!enabled()) return;
  if (auto* body = gameObject().get<sm::Rigidbody>()) world().destroy(body);
  setEnabled(false);
}
