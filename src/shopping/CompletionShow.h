// The completion panel's show: the money counts up from what the player had to what the
// reward brings, then each star earned pops into its empty outline, one after another,
// each with a pop. Sits on the completion panel; the completion starts it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Ui.h"

class AudioManager;

class CompletionShow : public sm::Component {
  SM_COMPONENT(CompletionShow)
 public:
  sm::Ref<sm::Text> earningText;     // the panel's money text
  std::vector<sm::ObjectRef> stars;  // the stars, first to last, in the order they pop
  float countSeconds = 1.6f;         // the count from the old money to the new
  float firstStarDelay = 0.6f;       // after the panel opens
  float starGap = 0.4f;              // between two stars
  float starPopSeconds = 0.25f;

  // Starts the show: the money text counts from `from` to `to`, and stars 1 .. `earned`
  // (already shown by the completion) grow from nothing at their turns. `earned` outside
  // 0 .. the number of stars is clamped, with a log line.
  void play(int from, int to, int earned);

  // The money shown `elapsed` seconds into a count of `seconds` from `from` to `to`: it
  // moves one way only and is exactly `to` from the end of the count on.
  static int64_t countedMoney(int from, int to, float elapsed, float seconds);
  // How many stars have popped `elapsed` seconds into the show, never more than `earned`.
  int poppedBy(float elapsed, int earned) const;

  int popped() const { return popped_; }
  bool counting() const { return playing_ && elapsed_ < countSeconds; }

  void Awake();
  void Update();

 private:
  void showMoney();
  sm::Ref<AudioManager> audioRef_;
  bool playing_ = false;
  float elapsed_ = 0.0f;
  int from_ = 0, to_ = 0, earned_ = 0, popped_ = 0;
};
