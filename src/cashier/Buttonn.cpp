/*
 * Turns a tap on a calculator key into a click, a half-second pressed animation and a call handing
 * the key's caption to the calculator. The sound controller is found at the start, the calculator
 * at a tap, by climbing the key's parents. A static pointer then shares that calculator with the
 * other keys.
 */
#include "cashier/Buttonn.h"

#include "audio/AudioManager.h"
#include "cashier/Manager.h"
#include "platform/Scenery.h"
#include "platform/World.h"

SM_REGISTER(Buttonn) {
  SM_FIELDS(c, label, _audio);
  SM_OPS(c, onTapped, boolfalse);
}

// The name is tried before the type; when neither finds a controller, the one content assigned
// stays.
void Buttonn::Start() {
  sm::GameObject* holder = world().find("AudioManager");
  AudioManager* audio = holder ? holder->get<AudioManager>() : nullptr;
  if (!audio) audio = world().findObjectOfType<AudioManager>();
  if (audio) _audio = audio;
}

// The search starts at the key itself and stops at the nearest Manager. When none is found the
// cache stays null, so the next call searches again.
Manager* Buttonn::calcManager() {
  if (_calcManager && _calcManager->isDestroyed()) _calcManager = nullptr;
  for (sm::GameObject* o = &gameObject(); o && !_calcManager; o = o->parent())
    _calcManager = o->get<Manager>();
  return _calcManager;
}

// Compares first, so an old calculator going away does not clear a newer one from the cache.
void Buttonn::forget(const Manager& manager) {
  if (_calcManager == &manager) _calcManager = nullptr;
}

sm::Animator* Buttonn::pressAnimation() const {
  sm::GameObject* parent = gameObject().parent();
  sm::GameObject* grandparent = parent ? parent->parent() : nullptr;
  return grandparent ? grandparent->get<sm::Animator>() : nullptr;
}

void Buttonn::onTapped() {
  if (AudioManager* audio = _audio.get()) audio->KeyboardClickk();
  if (sm::Animator* animation = pressAnimation()) {
    animation->setEnabled(true);
    animation->SetBool("Pressed", true);
  }
  Invoke<&Buttonn::boolfalse>(0.5f);
  if (Manager* manager = calcManager())
    if (sm::Text* caption = label.get()) manager->buttonTapped(caption->text);
}

void Buttonn::boolfalse() {
  if (sm::Animator* animation = pressAnimation()) animation->SetBool("Pressed", false);
}
