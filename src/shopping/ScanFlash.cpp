/*
 * Tints the mesh for a set time: flash sets the colour and the countdown, and Update restores the
 * colour when it runs out.
 */
#include "shopping/ScanFlash.h"

#include "platform/GameObject.h"
#include "platform/Scenery.h"
#include "platform/World.h"

SM_REGISTER(ScanFlash) {
  SM_FIELDS(c, seconds);
  SM_OPS(c, flash);
}

void ScanFlash::flash() {
  auto* mesh = gameObject().get<sm::MeshRenderer>();
  if (!mesh) return;
  // Saved once only: a repeat flash would otherwise store the green as the mesh's own colour.
  if (!remembered_) {
    ownColour_ = mesh->color;
    remembered_ = true;
  }
  mesh->color = kReadColour;
  mesh->setEnabled(true);
  left_ = seconds;
}

void ScanFlash::Update() {
  if (left_ <= 0.0f) return;
  left_ -= world().deltaTime();
  if (left_ > 0.0f) return;
  if (auto* mesh = gameObject().get<sm::MeshRenderer>()) mesh->color = ownColour_;
}
