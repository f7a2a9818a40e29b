// Plays store levels by itself through the player's inputs only: it reads what the player
// is shown (the objective panel, the PIN card, the marker the arrow points at, the goods in
// the cart, the bill) and answers with presses, walks, drags and calculator keys.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "app/PlayerInputs.h"

class MainScript;

namespace sm {

class GameSession;

// A flag raised for as long as it lives, then put back as it was.
class Raised {
 public:
  explicit Raised(bool& flag);
  ~Raised();
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

 private:
  bool& flag_;
  bool before_;
};

class Autoplay {
 public:
  // `frame` steps the world once (and draws it, in a window); false when the player quit.
  Autoplay(GameSession& session, float frameSeconds, std::function<bool()> frame);
  // Plays levels first..last, the first already loaded; each next one through the
  // completion panel's next button. 0 when all completed, 1 when one did not.
  int run(int first, int last, std::ostream& out);
  // From the splash as a player starts the game: through the menus to level 1, home, the
  // cart shop (the first cart the money buys, else the one owned), then level 2 with that
  // cart. 0 when both levels completed, 1 naming the step that stalled.
  int runFromLaunch(std::ostream& out);
  // From wherever the game stands: screens and panels closed, a menu left for a level (the
  // till when `till`), then the store level completed (after a time-up, continued or
  // restarted) or, at the till, three more customers served. 0 at that end, 1 naming the
  // state it could not leave.
  int takeOver(bool till, std::ostream& out);

 private:
  struct Quit {};
  struct TimeUp {};
  struct PanelUp {};
  bool frame();
  void wait(double seconds);
  // Steps until `done` holds; a Failure naming `what` after `timeout` game seconds.
  void waitFor(const std::function<bool()>& done, double timeout, const std::string& what);
  GameObject& shown(const std::string& name, double timeout);
  void playLevel(int level);
  // Presses the named shown button, then waits for the scene it loads to start.
  void go(const std::string& button, const std::string& scene);
  void waitScene(const std::string& scene);
  int buyCart(std::ostream& out);
  void report(int level, double start, std::ostream& out);
  void playAtm();
  void playShopping();
  void unloadAndScan();
  void payBill();
  int stars(int level);
  // The take-over's steps (AutoplayTakeover.cpp).
  void waitScreensGone();
  bool closeTopPanel();
  void settleScene();
  bool leaveMenu(bool till);
  int finishStore(std::ostream& out);
  void resumeLevel(int level);
  void completeAndSettle();
  // Waits for what touching `spot` offers (a button, a screen), stepping out of the spot
  // and in again when the touch that would offer it is long past.
  void offered(GameObject& spot, const std::string& offer);
  bool atCheckout(MainScript& main);
  void resumeAtm();
  void resumeCheckout();
  void resumeUnload();
  void resumeScan();
  void resumePay();
  std::string answerTimeUp();  // how the level went on
  std::string where() const;

  GameSession& session_;
  World& world_;
  float dt_;
  std::function<bool()> frame_;
  PlayerInputs inputs_;
  std::string step_;
  bool tillOutOfReach_ = false;  // the till's lock has no ad to lift it: the store instead
  bool takingOver_ = false;      // the time-up panel is answered, not a failure; ads stop the clock
  bool timeUpSeen_ = false;      // the time-up panel is up and being answered
  bool settling_ = false;        // panels are being closed: one opening is no interruption
};

struct AppOptions;
// Plays the scene the options start in by itself: the store levels, or a shift at the till.
// `frame` steps the world once; the exit status to stop with.
int runAutoplay(GameSession& session, const AppOptions& options, std::function<bool()> frame,
                std::ostream& out);

// The bill as typed on the calculator: dollars, and cents when there are any.
std::string billKeys(float total);

}  // namespace sm
