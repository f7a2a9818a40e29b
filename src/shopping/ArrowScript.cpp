#include "shopping/ArrowScript.h"

SM_REGISTER(ArrowScript) {
  c.field("Lookatobject", &ArrowScript::Lookatobject).field("targetpos", &ArrowScript::targetpos);
}

void ArrowScript::Start() {}
void ArrowScript::Update() {}
