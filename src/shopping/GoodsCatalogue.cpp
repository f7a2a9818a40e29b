/*
 * Expands the SM_GOODS table into an array of names and member pointers and into field
 * registrations. A row holds no object itself: a caller applies its pointers to a MainScript, as
 * in main->*row.prefab.
 */
#include "shopping/GoodsCatalogue.h"

#include "shopping/MainScript.h"

namespace {

using M = MainScript;

constexpr GoodsRow kGoods[] = {
#define SM_GOODS_ROW(name, prefab, spawn) {name, &M::prefab, &M::spawn},
    SM_GOODS(SM_GOODS_ROW)
#undef SM_GOODS_ROW
};

}  // namespace

std::span<const GoodsRow> goodsCatalogue() {
  return kGoods;
}

const GoodsRow* findGoods(std::string_view name) {
  // Case-sensitive and exact; the first row with this name wins.
  for (const GoodsRow& row : kGoods)
    if (row.name == name) return &row;
  return nullptr;
}

void describeGoodsFields(sm::ClassBuilder<MainScript>& c) {
#define SM_GOODS_FIELD(name, prefab, spawn) c.field(#prefab, &M::prefab);
  SM_GOODS(SM_GOODS_FIELD)
#undef SM_GOODS_FIELD
  c.field("spawnpos1", &M::spawnpos1)
      .field("spawnpos2", &M::spawnpos2)
      .field("spawnpos3", &M::spawnpos3)
      .field("spawnpos4", &M::spawnpos4)
      .field("spawnpos5", &M::spawnpos5)
      .field("spawnpos6", &M::spawnpos6)
      .field("finalpos", &M::finalpos);
}
