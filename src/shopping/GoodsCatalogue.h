// The store's grocery goods: display name, the level controller's template field and the
// spawn point in the cart, in the order the pick-up button tests them.
#pragma once

#include <span>
#include <string_view>

#include "platform/Handle.h"
#include "platform/Registry.h"

class MainScript;

// Every good once: X(display name, the level controller's template field, the spawn point
// in the cart). The controller's template fields, the catalogue and their registration
// all come from this table; scripts/goods.py lists the same goods for the content, and the
// content tests check the two agree.
#define SM_GOODS(X)                                                   \
  X("Bone Meat", Bonemeatprefab, spawnpos1)                           \
  X("Circle Meat", Circlemeatprefab, spawnpos1)                       \
  X("Prawns", Prawnsmeatprefab, spawnpos1)                            \
  X("Qeema", Qeemameatprefab, spawnpos1)                              \
  X("Chaamp", Chaanpmeatprefab, spawnpos1)                            \
  X("Boneless Meat", Bonelessmeatprefab, spawnpos1)                   \
  X("Fish", Fishprefab, spawnpos1)                                    \
  X("Yellow Lemon", Yellowlemonprefab, spawnpos3)                     \
  X("Red Cherry", Redcherryprefab, spawnpos2)                         \
  X("Green Apple", Greenappleprefab, spawnpos4)                       \
  X("Purple Grapes", Purplegrapesprefab, spawnpos5)                   \
  X("Orange", orangeprefab, spawnpos3)                                \
  X("Lipton Tea", liptonteaprefab, spawnpos4)                         \
  X("Red Tea", redteaprefab, spawnpos2)                               \
  X("Grey Green Tea", greygreenteaprefab, spawnpos3)                  \
  X("Purple Tea", purpleteaprefab, spawnpos3)                         \
  X("Orange Coffee", orangecoffeeprefab, spawnpos4)                   \
  X("Red Milk", redmilkprefab, spawnpos5)                             \
  X("Green Milk", greenmilkprefab, spawnpos3)                         \
  X("Blue White Milk", bluewhitemilkprefab, spawnpos2)                \
  X("Blue Milk", bluemilkprefab, spawnpos3)                           \
  X("Green Kefir", greenkefirprefab, spawnpos4)                       \
  X("Red Kefir", redkefirprefab, spawnpos5)                           \
  X("Red Butter", redbutterprefab, spawnpos5)                         \
  X("Yellow Butter", yellowbutterprefab, spawnpos2)                   \
  X("Red Wine Bottle", redwinebottleprefab, spawnpos3)                \
  X("Blue Wine Bottle", bluewinebottleprefab, spawnpos4)              \
  X("Orange Wine Bottle", orangewinebottleprefab, spawnpos5)          \
  X("Green Wine Bottle", greenwinebottleprefab, spawnpos2)            \
  X("Blue Pizza Mozerella", bluepizzamozerellaprefab, spawnpos2)      \
  X("Yellow Cheese Pizza", yellowcheesepizzaprefab, spawnpos3)        \
  X("Open Cheese Slice", opencheeseprefab, spawnpos4)                 \
  X("Orange Bottle", orangebottleprefab, spawnpos3)                   \
  X("Purple Bottle", purplebottleprefab, spawnpos3)                   \
  X("Green Bottle", greenbottleprefab, spawnpos4)                     \
  X("Yellow Bottle", yellowbottleprefab, spawnpos5)                   \
  X("Blue Cream", bluecreamprefab, spawnpos4)                         \
  X("Blue Cookies", bluecookiesprefab, spawnpos2)                     \
  X("Orange Red Cookies", orangeredcookiesporefab, spawnpos3)         \
  X("Orange Red Cookies Pack", orangeredcookiespackprefab, spawnpos4) \
  X("Purple Cookies", purplecookiesprefab, spawnpos4)                 \
  X("Purple Cookies Pack", purplecookiespackprefab, spawnpos5)        \
  X("Cherry Bottle", cherrybottleprefab, spawnpos5)                   \
  X("Green Fruit", greenfruitprefab, spawnpos3)                       \
  X("Green Fruit Pack", greenfruitpackprefab, spawnpos2)

struct GoodsRow {
  std::string_view name;
  sm::ObjectRef MainScript::*prefab;
  sm::ObjectRef MainScript::*spawn;
};

std::span<const GoodsRow> goodsCatalogue();
// Null for a name the store does not sell (an empty name included).
const GoodsRow* findGoods(std::string_view name);

// Registers the template fields under their declared names, in the table's order, then the
// spawn and final points.
void describeGoodsFields(sm::ClassBuilder<MainScript>& c);
