/*
 * Fills the four PIN labels one key at a time and checks the result at the fourth. The slot a key
 * goes to is the shared StaticVariables::numbercounter, which moves on only when the delayed
 * counter() runs, not at the press. pendingCounts_ and staleCounts_ let Clear() start over while
 * such calls are still due.
 */
#include "audio/AudioManager.h"
#include "platform/Scenery.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/MainScript.h"
#include "state/Counters.h"
#include "state/StaticVariables.h"

using sm::GameObject;

namespace {

constexpr float kDigitSettleSeconds = 0.2f;
constexpr float kWrongPinSeconds = 2.0f;

std::string textOf(const sm::Ref<sm::Text>& t) {
  return t ? t->text : std::string();
}

}  // namespace

void CharacterCollisions::ActiveATMBG() {
  MainScript* m = _mainscript.get();
  if (!m) return;
  if (GameObject* backdrop = m->ATMBG.get()) backdrop->setActive(true);
  StaticVariables::Timecount = true;
  sm::popOpen(m->ATMScreen.get());
  if (GameObject* stick = m->joystick.get()) stick->setActive(false);
}

void CharacterCollisions::numberfunc(std::string number) {
  MainScript* m = _mainscript.get();
  AudioManager* audio = m ? m->_audio.get() : nullptr;
  // Straight on the source: the key sound is feedback, not a button click the switch mutes.
  if (audio) sm::play(audio->ATMkeypress);

  // Slots run from 0 to 3; with the counter outside that range a key only sounds.
  const int k = StaticVariables::numbercounter;
  if (k < 0 || k > 3) return;
  sm::Ref<sm::Text>* slots[] = {&number1, &number2, &number3, &number4};
  if (sm::Text* slot = slots[k]->get()) slot->text = number;
  // Paired with the Invoke below, so Clear() knows how many counter() calls are still to come.
  ++pendingCounts_;
  Invoke<&CharacterCollisions::counter>(kDigitSettleSeconds);
  if (k != 3) return;

  Pin = textOf(number1) + textOf(number2) + textOf(number3) + textOf(number4);
  world().log().line(Pin);
  if (Pin == textOf(RequiredPin)) {
    if (GameObject* confirm = confirmbutton.get()) {
      if (auto* animation = confirm->get<sm::Animator>()) animation->setEnabled(true);
      if (auto* button = confirm->get<sm::Button>()) button->interactable = true;
    }
  } else {
    if (GameObject* notice = wrongtextDisplay.get()) notice->setActive(true);
    if (audio) sm::play(audio->Gameover);
    Invoke<&CharacterCollisions::wrondtextdisplayoff>(kWrongPinSeconds);
  }
}

void CharacterCollisions::counter() {
  if (pendingCounts_ > 0) --pendingCounts_;
  // A key pressed just before a clear must not move the fresh entry on by a slot.
  if (staleCounts_ > 0) {
    --staleCounts_;
    return;
  }
  countUp(StaticVariables::numbercounter);
}

void CharacterCollisions::Clear() {
  Pin.clear();
  for (sm::Ref<sm::Text>* slot : {&number1, &number2, &number3, &number4})
    if (sm::Text* t = slot->get()) t->text.clear();
  StaticVariables::numbercounter = 0;
  // Calls still due belong to the erased digits. With one pending, the next counter() only lowers
  // staleCounts_ from 1 to 0 and the slot stays 0. This assigns and does not add, since
  // pendingCounts_ already includes calls an earlier clear marked.
  staleCounts_ = pendingCounts_;
  click();
}

void CharacterCollisions::Confirm() {
  click();
}

void CharacterCollisions::wrondtextdisplayoff() {
  if (GameObject* notice = wrongtextDisplay.get()) notice->setActive(false);
}
