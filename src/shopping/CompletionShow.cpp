/*
 * Runs the completion show from a single clock: play resets the state, and each Update adds the
 * frame time to elapsed_, then derives from it both the money to show and the number of stars due.
 * A long frame therefore catches up instead of delaying the rest. The show ends once the count's
 * time is over and the earned stars have all popped.
 */
#include "shopping/CompletionShow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/AudioManager.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "state/MoneyText.h"

SM_REGISTER(CompletionShow) {
  SM_FIELDS(c, earningText, stars, countSeconds, firstStarDelay, starGap, starPopSeconds);
}

int64_t CompletionShow::countedMoney(int from, int to, float elapsed, float seconds) {
  // Written as negations so that a NaN, like a zero or negative duration, gives the final amount
  // at once.
  if (!(seconds > 0.0f) || !(elapsed < seconds)) return to;
  const double k = std::clamp(double(elapsed) / double(seconds), 0.0, 1.0);
  // In 64 bits: the gap between two ints does not fit in one.
  const double step = (double(to) - double(from)) * k;
  // Truncating toward zero never runs ahead of the count: halfway from 100 to 105 shows 102, and
  // halfway back shows 103.
  return int64_t(from) + int64_t(std::trunc(step));
}

int CompletionShow::poppedBy(float elapsed, int earned) const {
  if (elapsed < firstStarDelay) return 0;
  const float gap = std::max(starGap, 1e-3f);
  // With a first delay of 0.6 and a gap of 0.4, 1.1 seconds gives 1 + floor(1.25), so two stars
  // are due.
  const int due = 1 + int(std::floor((elapsed - firstStarDelay) / gap));
  return std::clamp(due, 0, earned);
}

void CompletionShow::Awake() {
  if (AudioManager* audio = world().findObjectOfType<AudioManager>())
    audioRef_ = sm::Ref<AudioManager>(audio);
}

void CompletionShow::play(int from, int to, int earned) {
  const int most = int(stars.size());
  if (earned < 0 || earned > most) {
    world().log().line("CompletionShow: " + std::to_string(earned) + " stars, the panel has " +
                       std::to_string(most));
    earned = std::clamp(earned, 0, most);
  }
  from_ = from;
  to_ = to;
  earned_ = earned;
  popped_ = 0;
  elapsed_ = 0.0f;
  playing_ = true;
  for (int k = 0; k < earned_; ++k)
    if (sm::GameObject* star = stars[k].get()) {
      // A scaling still running from an earlier show would make the star grow again before its
      // turn.
      world().tweens().cancel(*star);
      star->setLocalScale(sm::vec3(0.0f));
    }
  // The text keeps the new money until the first frame of the count: the panel is still
  // closed to nothing then.
}

void CompletionShow::showMoney() {
  if (sm::Text* t = earningText.get())
    t->text = moneyText(countedMoney(from_, to_, elapsed_, countSeconds));
}

void CompletionShow::Update() {
  if (!playing_) return;
  elapsed_ += world().deltaTime();
  showMoney();
  for (const int due = poppedBy(elapsed_, earned_); popped_ < due; ++popped_) {
    if (sm::GameObject* star = stars[popped_].get())
      world().tweens().scale(*star, sm::vec3(1.0f), starPopSeconds);
    if (AudioManager* audio = audioRef_.get()) audio->Dialoguepopupmusic();
  }
  if (elapsed_ >= countSeconds && popped_ >= earned_) playing_ = false;
}
