// Works the till by itself through the player's inputs only: it waits for the customer at
// the till, drags each good onto the counter and over the scanner through the till camera,
// reads the bill and types it on the calculator, every K-th total wrong when asked to.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "app/PlayerInputs.h"

class CashierModeAI;

namespace sm {

class GameSession;

class CashierAutoplay {
 public:
  // `frame` steps the world once (and draws it, in a window); false when play must stop
  // (the seconds are up, or the player closed the window). `wrongEvery` K > 0 makes every
  // K-th total wrong.
  CashierAutoplay(GameSession& session, float frameSeconds, std::function<bool()> frame,
                  int wrongEvery);
  // Serves customers until the frames stop or the shift ends, one line each. 0 when every
  // customer was served as meant (and, with wrong totals, the shift ended in game over),
  // 1 naming the customer and step otherwise.
  int run(std::ostream& out);
  // From wherever the shift stands (a panel up, a customer walking in, goods partly on the
  // counter or the pile, the calculator half typed, a verdict under way, the game-over
  // panel): the customer at the till finished, then three more served. 0 then, 1 naming
  // the state it could not leave.
  int takeOver(std::ostream& out);

 private:
  struct Stop {};
  struct GameOver {};
  struct PanelUp {};
  bool frame();
  void wait(double seconds);
  void waitFor(const std::function<bool()>& done, double timeout, const std::string& what);
  CashierModeAI& controller();
  void closeInstructions();
  void serve(int number, bool right, std::ostream& out);
  void unload();
  void scan();
  bool shiftOver();
  // The take-over's steps.
  void settle();
  void answerGameOver(std::ostream& out);
  bool resumeCustomer(std::ostream& out);
  void resumeUnload();
  void resumeScan();
  void typeBill(int number, const std::string& who, std::ostream& out);
  std::string where() const;

  World& world_;
  float dt_;
  std::function<bool()> frame_;
  int wrongEvery_;
  PlayerInputs inputs_;
  std::string step_;
  bool takingOver_ = false;  // the game-over panel is answered, not the end; ads stop the clock
  bool overSeen_ = false;    // the game-over panel is up and being answered
  bool settling_ = false;    // panels are being closed: one opening is no interruption
  int number_ = 0;           // customers served since the take-over began
};

}  // namespace sm
