#include "shopping/GoodsCatalogue.h"

#include "shopping/MainScript.h"

namespace {

using M = MainScript;

constexpr GoodsRow kGoods[] = {
    {"Bone Meat", &M::Bonemeatprefab, &M::spawnpos1},
    {"Circle Meat", &M::Circlemeatprefab, &M::spawnpos1},
    {"Prawns", &M::Prawnsmeatprefab, &M::spawnpos1},
    {"Qeema", &M::Qeemameatprefab, &M::spawnpos1},
    {"Chaamp", &M::Chaanpmeatprefab, &M::spawnpos1},
    {"Boneless Meat", &M::Bonelessmeatprefab, &M::spawnpos1},
    {"Fish", &M::Fishprefab, &M::spawnpos1},
    {"Yellow Lemon", &M::Yellowlemonprefab, &M::spawnpos3},
    {"Red Cherry", &M::Redcherryprefab, &M::spawnpos2},
    {"Green Apple", &M::Greenappleprefab, &M::spawnpos4},
    {"Purple Grapes", &M::Purplegrapesprefab, &M::spawnpos5},
    {"Orange", &M::orangeprefab, &M::spawnpos3},
    {"Lipton Tea", &M::liptonteaprefab, &M::spawnpos4},
    {"Red Tea", &M::redteaprefab, &M::spawnpos2},
    {"Grey Green Tea", &M::greygreenteaprefab, &M::spawnpos3},
    {"Purple Tea", &M::purpleteaprefab, &M::spawnpos3},
    {"Orange Coffee", &M::orangecoffeeprefab, &M::spawnpos4},
    {"Red Milk", &M::redmilkprefab, &M::spawnpos5},
    {"Green Milk", &M::greenmilkprefab, &M::spawnpos3},
    {"Blue White Milk", &M::bluewhitemilkprefab, &M::spawnpos2},
    {"Blue Milk", &M::bluemilkprefab, &M::spawnpos3},
    {"Green Kefir", &M::greenkefirprefab, &M::spawnpos4},
    {"Red Kefir", &M::redkefirprefab, &M::spawnpos5},
    {"Red Butter", &M::redbutterprefab, &M::spawnpos5},
    {"Yellow Butter", &M::yellowbutterprefab, &M::spawnpos2},
    {"Red Wine Bottle", &M::redwinebottleprefab, &M::spawnpos3},
    {"Blue Wine Bottle", &M::bluewinebottleprefab, &M::spawnpos4},
    {"Orange Wine Bottle", &M::orangewinebottleprefab, &M::spawnpos5},
    {"Green Wine Bottle", &M::greenwinebottleprefab, &M::spawnpos2},
    {"Blue Pizza Mozerella", &M::bluepizzamozerellaprefab, &M::spawnpos2},
    {"Yellow Cheese Pizza", &M::yellowcheesepizzaprefab, &M::spawnpos3},
    {"Open Cheese Slice", &M::opencheeseprefab, &M::spawnpos4},
    {"Orange Bottle", &M::orangebottleprefab, &M::spawnpos3},
    {"Purple Bottle", &M::purplebottleprefab, &M::spawnpos3},
    {"Green Bottle", &M::greenbottleprefab, &M::spawnpos4},
    {"Yellow Bottle", &M::yellowbottleprefab, &M::spawnpos5},
    {"Blue Cream", &M::bluecreamprefab, &M::spawnpos4},
    {"Blue Cookies", &M::bluecookiesprefab, &M::spawnpos2},
    {"Orange Red Cookies", &M::orangeredcookiesporefab, &M::spawnpos3},
    {"Orange Red Cookies Pack", &M::orangeredcookiespackprefab, &M::spawnpos4},
    {"Purple Cookies", &M::purplecookiesprefab, &M::spawnpos4},
    {"Purple Cookies Pack", &M::purplecookiespackprefab, &M::spawnpos5},
    {"Cherry Bottle", &M::cherrybottleprefab, &M::spawnpos5},
    {"Green Fruit", &M::greenfruitprefab, &M::spawnpos3},
    {"Green Fruit Pack", &M::greenfruitpackprefab, &M::spawnpos2},
};

}  // namespace

std::span<const GoodsRow> goodsCatalogue() {
  return kGoods;
}

const GoodsRow* findGoods(std::string_view name) {
  for (const GoodsRow& row : kGoods)
    if (row.name == name) return &row;
  return nullptr;
}

void describeGoodsFields(sm::ClassBuilder<MainScript>& c) {
  c.field("Bonemeatprefab", &M::Bonemeatprefab)
      .field("Circlemeatprefab", &M::Circlemeatprefab)
      .field("Prawnsmeatprefab", &M::Prawnsmeatprefab)
      .field("Qeemameatprefab", &M::Qeemameatprefab)
      .field("Chaanpmeatprefab", &M::Chaanpmeatprefab)
      .field("Bonelessmeatprefab", &M::Bonelessmeatprefab)
      .field("Fishprefab", &M::Fishprefab)
      .field("orangeprefab", &M::orangeprefab)
      .field("liptonteaprefab", &M::liptonteaprefab)
      .field("redteaprefab", &M::redteaprefab)
      .field("purpleteaprefab", &M::purpleteaprefab)
      .field("orangecoffeeprefab", &M::orangecoffeeprefab)
      .field("redmilkprefab", &M::redmilkprefab)
      .field("greenmilkprefab", &M::greenmilkprefab)
      .field("bluewhitemilkprefab", &M::bluewhitemilkprefab)
      .field("bluemilkprefab", &M::bluemilkprefab)
      .field("greygreenteaprefab", &M::greygreenteaprefab)
      .field("greenkefirprefab", &M::greenkefirprefab)
      .field("redkefirprefab", &M::redkefirprefab)
      .field("spawnpos1", &M::spawnpos1)
      .field("spawnpos2", &M::spawnpos2)
      .field("spawnpos3", &M::spawnpos3)
      .field("spawnpos4", &M::spawnpos4)
      .field("spawnpos5", &M::spawnpos5)
      .field("spawnpos6", &M::spawnpos6)
      .field("finalpos", &M::finalpos)
      .field("Yellowlemonprefab", &M::Yellowlemonprefab)
      .field("Redcherryprefab", &M::Redcherryprefab)
      .field("Greenappleprefab", &M::Greenappleprefab)
      .field("Purplegrapesprefab", &M::Purplegrapesprefab)
      .field("redbutterprefab", &M::redbutterprefab)
      .field("yellowbutterprefab", &M::yellowbutterprefab)
      .field("redwinebottleprefab", &M::redwinebottleprefab)
      .field("bluewinebottleprefab", &M::bluewinebottleprefab)
      .field("orangewinebottleprefab", &M::orangewinebottleprefab)
      .field("greenwinebottleprefab", &M::greenwinebottleprefab)
      .field("bluepizzamozerellaprefab", &M::bluepizzamozerellaprefab)
      .field("yellowcheesepizzaprefab", &M::yellowcheesepizzaprefab)
      .field("opencheeseprefab", &M::opencheeseprefab)
      .field("orangebottleprefab", &M::orangebottleprefab)
      .field("yellowbottleprefab", &M::yellowbottleprefab)
      .field("purplebottleprefab", &M::purplebottleprefab)
      .field("greenbottleprefab", &M::greenbottleprefab)
      .field("bluecreamprefab", &M::bluecreamprefab)
      .field("bluecookiesprefab", &M::bluecookiesprefab)
      .field("orangeredcookiesporefab", &M::orangeredcookiesporefab)
      .field("orangeredcookiespackprefab", &M::orangeredcookiespackprefab)
      .field("purplecookiesprefab", &M::purplecookiesprefab)
      .field("purplecookiespackprefab", &M::purplecookiespackprefab)
      .field("cherrybottleprefab", &M::cherrybottleprefab)
      .field("greenfruitprefab", &M::greenfruitprefab)
      .field("greenfruitpackprefab", &M::greenfruitpackprefab);
}
