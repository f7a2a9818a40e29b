#include "shopping/OutOfTurn.h"

#include <cmath>

#include "audio/AudioManager.h"
#include "platform/Camera.h"
#include "platform/World.h"
#include "shopping/DragObject.h"
#include "state/StaticVariables.h"

using SV = StaticVariables;

SM_REGISTER(OutOfTurn) {
  SM_FIELDS(c, shakeSeconds, shakeMetres, shakeTurns);
}

bool OutOfTurn::refused() const {
  const bool unloading = SV::Phaseone == 0 && SV::gameplayindicatorscount >= 1;
  const bool scanning = SV::Phaseone == 1 && SV::gameplayindicatorscount < SV::Arraycount;
  if (!unloading && !scanning) return false;
  const DragObject* own = gameObject().get<DragObject>();
  return !own || !own->isActiveAndEnabled();
}

void OutOfTurn::nudge() {
  if (refused()) refuse();
}

void OutOfTurn::refuse() {
  // A press during a shake starts it again from where the good now swings.
  left_ = shakeSeconds;
  if (AudioManager* audio = world().findObjectOfType<AudioManager>()) audio->Playswipe();
}

void OutOfTurn::Update() {
  if (left_ <= 0.0) return;
  left_ -= world().deltaTime();
  // Only the swing's own offset is taken off and put on, so a glide that starts meanwhile
  // keeps its course and the good ends where it was.
  sm::vec3 swing{0.0f};
  if (left_ > 0.0 && shakeSeconds > 0.0f) {
    const float done = 1.0f - static_cast<float>(left_) / shakeSeconds;
    const sm::Camera* cam = sm::mainCamera(world());
    const sm::vec3 across = cam ? cam->gameObject().right() : sm::vec3(1.0f, 0.0f, 0.0f);
    const float wave = std::sin(2.0f * static_cast<float>(M_PI) * shakeTurns * done);
    swing = across * (shakeMetres * (1.0f - done) * wave);
  } else {
    left_ = 0;
  }
  gameObject().setPosition(gameObject().position() - applied_ + swing);
  applied_ = swing;
}
