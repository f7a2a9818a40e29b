/*
 * Pops its object open with a sound and closes it after a delay.
 */
#include "shopping/ListCompleteShow.h"

#include "audio/AudioManager.h"
#include "platform/Tweens.h"
#include "platform/World.h"

SM_REGISTER(ListCompleteShow) {
  SM_FIELDS(c, seconds);
  SM_OPS(c, close);
}

void ListCompleteShow::play() {
  sm::popOpen(&gameObject());
  if (AudioManager* audio = world().findObjectOfType<AudioManager>()) audio->Dialoguepopupmusic();
  // Without this, a close pending from an earlier play would cut the new showing short.
  CancelInvoke();
  Invoke<&ListCompleteShow::close>(seconds);
}

void ListCompleteShow::close() {
  sm::popClose(&gameObject());
}
