#include "shopping/PaidShow.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Tweens.h"
#include "platform/Ui.h"
#include "platform/World.h"

SM_REGISTER(PaidShow) {
  SM_FIELDS(c, stamp, notes, noteSeconds, noteRise, noteSpread, noteGap);
  SM_OPS(c, play, hide);
}

// Keeps one home per note, with a zero for a missing one, so that homes_ and notes share the same
// index.
void PaidShow::Awake() {
  homes_.clear();
  for (const sm::ObjectRef& n : notes) {
    const sm::GameObject* note = n.get();
    const auto* rect = note ? note->get<sm::RectTransform>() : nullptr;
    homes_.push_back(rect ? rect->position : sm::vec2(0.0f));
  }
}

void PaidShow::play() {
  if (homes_.size() != notes.size()) Awake();  // started before it woke
  gameObject().setActive(true);
  if (sm::GameObject* s = stamp.get()) {
    // Big, then down onto the bill.
    s->setActive(true);
    s->setLocalScale(sm::vec3(1.8f));
    world().tweens().scale(*s, sm::vec3(1.0f), 0.18f);
  }
  for (size_t i = 0; i < notes.size(); ++i)
    if (sm::GameObject* note = notes[i].get()) {
      note->setActive(false);  // until its turn
      if (auto* img = note->get<sm::Image>()) img->setAlpha(1.0f);
      // An earlier flight left the note displaced, so a replay has to start from its home again.
      if (auto* rect = note->get<sm::RectTransform>()) rect->position = homes_[i];
      // Each note fades over the last part of its own flight.
      world().tweens().alpha(*note, 0.0f, noteSeconds * 0.4f,
                             float(i) * noteGap + noteSeconds * 0.6f);
    }
  elapsed_ = 0.0f;
  playing_ = true;
}

void PaidShow::hide() {
  playing_ = false;
  gameObject().setActive(false);
}

void PaidShow::Update() {
  if (!playing_) return;
  elapsed_ += world().deltaTime();
  const size_t n = notes.size();
  // The floor keeps the division below defined when noteSeconds is 0.
  const float flight = std::max(noteSeconds, 1e-3f);
  for (size_t i = 0; i < n; ++i) {
    sm::GameObject* note = notes[i].get();
    auto* rect = note ? note->get<sm::RectTransform>() : nullptr;
    if (!rect) continue;
    // Progress of this note's own flight, from 0 to 1. With a gap of 0.08 s and a flight of 1.3 s,
    // note 5 starts at 0.4 s and ends at 1.7 s.
    const float k = std::clamp((elapsed_ - float(i) * noteGap) / flight, 0.0f, 1.0f);
    note->setActive(elapsed_ >= float(i) * noteGap && k < 1.0f);
    // Fanned out, alternately left and right and wider by turns, rising fast then slowing,
    // as if tossed out of the till.
    const float side = (i % 2 ? 0.5f : -0.5f) * (0.3f + 0.35f * float((i / 2) % 3));
    // Halfway through the flight the note has already covered three quarters of noteRise.
    const float rise = noteRise * k * (2.0f - k);
    // With a spread of 300, notes 0 and 1 end 45 pixels to either side, notes 2 and 3 at 97.5,
    // notes 4 and 5 at 150, and then the widths repeat.
    rect->position = homes_[i] + sm::vec2(side * noteSpread * k, -rise);
  }
  // Tested after the loop, so the last frame has already hidden every note.
  if (elapsed_ >= flight + float(n) * noteGap) playing_ = false;
}
