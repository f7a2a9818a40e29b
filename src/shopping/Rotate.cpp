/*
 * Adds to a stored angle by frame time, starting from the object's own rotation.
 */
#include "shopping/Rotate.h"

#include "platform/World.h"

SM_REGISTER(Rotate) {}

void Rotate::Start() {
  angle = gameObject().eulerAngles();
}

void Rotate::Update() {
  angle.y += kDegreesPerSecond * world().deltaTime();
  gameObject().setEulerAngles(angle);
}
