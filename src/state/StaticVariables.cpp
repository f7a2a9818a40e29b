#include "state/StaticVariables.h"

namespace {

template <class T>
sm::StaticField staticField(const char* name, T* address) {
  return sm::StaticField{name, &sm::fieldTypeOf<T>(), address};
}

}  // namespace

void StaticVariables::reset() {
  startcount = false;
  Mapcamera = false;
  iscomplete = false;
  Timeover = false;
  openmap = false;
  Timecount = false;
  scancompleted = false;
  lerpistrue = false;
  lerpcheckagain = false;
  nowdrag = false;
  numbercounter = 0;
  tempcounter = 0;
  gameplayindicatorscount = 0;
  Phaseone = 0;
  Pricecheckcount = 0;
  Arraycount = 0;
  Totalprice = 0.0f;
  price1.clear();
  price2.clear();
  price3.clear();
  price4.clear();
  price5.clear();
}

void StaticVariables::resetforcashiermode() {
  maxvariablestored = 0;
  gameplayindicatorscount = 0;
  Phaseone = 0;
  lerpistrue = false;
  lerpcheckagain = false;
}

const std::vector<sm::StaticField>& staticVariableFields() {
  using S = StaticVariables;
  static const std::vector<sm::StaticField> fields{
      staticField("startcount", &S::startcount),
      staticField("LevelCounter", &S::LevelCounter),
      staticField("selectedBus", &S::selectedBus),
      staticField("selectedCart", &S::selectedCart),
      staticField("iscomplete", &S::iscomplete),
      staticField("failed", &S::failed),
      staticField("Mapcamera", &S::Mapcamera),
      staticField("Timeover", &S::Timeover),
      staticField("openmap", &S::openmap),
      staticField("Timecount", &S::Timecount),
      staticField("numbercounter", &S::numbercounter),
      staticField("tempcounter", &S::tempcounter),
      staticField("gameplayindicatorscount", &S::gameplayindicatorscount),
      staticField("scancompleted", &S::scancompleted),
      staticField("CustomerCount", &S::CustomerCount),
      staticField("lerpistrue", &S::lerpistrue),
      staticField("lerpcheckagain", &S::lerpcheckagain),
      staticField("nowdrag", &S::nowdrag),
      staticField("Phaseone", &S::Phaseone),
      staticField("Arraycount", &S::Arraycount),
      staticField("Pricecheckcount", &S::Pricecheckcount),
      staticField("successscreen", &S::successscreen),
      staticField("Totalprice", &S::Totalprice),
      staticField("price1", &S::price1),
      staticField("price2", &S::price2),
      staticField("price3", &S::price3),
      staticField("price4", &S::price4),
      staticField("price5", &S::price5),
      staticField("cahsiermoving", &S::cahsiermoving),
      staticField("cahsiercounter", &S::cahsiercounter),
      staticField("maxvariablestored", &S::maxvariablestored),
      staticField("pricelist", &S::pricelist),
      staticField("cashiermodesuccesscount", &S::cashiermodesuccesscount),
  };
  return fields;
}

void restoreInitialValues() {
  using S = StaticVariables;
  S::reset();
  // What reset keeps, back to the values the process starts with.
  S::LevelCounter = 1;
  S::selectedBus = 0;
  S::selectedCart = 0;
  S::failed = false;
  S::CustomerCount = 0;
  S::successscreen = 0;
  S::cahsiermoving = false;
  S::cahsiercounter = 0;
  S::maxvariablestored = 0;
  S::pricelist = 0;
  S::cashiermodesuccesscount = 0;
}
