// A good dropped into the cart: it rides with the player, and once it has landed it stops
// being a physics body so it neither falls nor pushes.
#pragma once

#include "platform/Component.h"

class MainScript;

class ItemCollision : public sm::Component {
  SM_COMPONENT(ItemCollision)
 public:
  sm::Ref<MainScript> _mainscript;

  void Start();
  void OnCollisionEnter(sm::GameObject& other);
};
