/*
 * Expands the SM_GOODS table twice, into the rows that lookups search and into the field
 * registration, so a good added there reaches both in the same order.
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
  // The result points into the static table and stays valid.
  for (const GoodsRow& row : kGoods)
    if (row.name == name) return &row;
  return nullptr;
}

void describeGoodsFields(sm::ClassBuilder<MainScript>& c) {
#define SM_GOODS_FIELD(name, prefab, spawn) SM_FIELDS(c, prefab);
  SM_GOODS(SM_GOODS_FIELD)
#undef SM_GOODS_FIELD
  SM_FIELDS(c, spawnpos1, spawnpos2, spawnpos3, spawnpos4, spawnpos5, spawnpos6, finalpos);
}
