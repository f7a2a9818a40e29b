// The store's grocery goods: display name, the level controller's template field and the
// spawn point in the cart, in the order the pick-up button tests them.
#pragma once

#include <span>
#include <string_view>

#include "platform/Handle.h"
#include "platform/Registry.h"

class MainScript;

struct GoodsRow {
  std::string_view name;
  sm::ObjectRef MainScript::*prefab;
  sm::ObjectRef MainScript::*spawn;
};

std::span<const GoodsRow> goodsCatalogue();
// Null for a name the store does not sell (an empty name included).
const GoodsRow* findGoods(std::string_view name);

// Registers the template fields and the spawn and final points under their declared names,
// in declared order.
void describeGoodsFields(sm::ClassBuilder<MainScript>& c);
