// Plays the game from a script, one command a line, through the inputs a player uses:
//   wait S | wait scene NAME (loaded and started; up to 10 s, a failed load stops the script)
//   press NAME | pointer down|move|up X Y | joystick X Y S | walk NAME
//   pickup (the shown pick-up button) | key C (the shown calculator key whose caption
//   starts with C) | drag NAME to NAME (press on the first object through the main camera,
//   move onto the second in a few frames, release)
//   set FIELD VALUE | pref KEY VALUE | field OBJECT CLASS FIELD VALUE | call OBJECT CLASS OP
//   expect static FIELD VALUE | expect pref KEY VALUE | expect shown NAME | expect hidden NAME
//   expect text NAME TEXT | expect log TEXT | dump | inspect NAME
// Names with spaces are written in double quotes; a NAME that ends a line may go without.
// `#` starts a comment. Exit status: 0 when the script ran through, 1 when an `expect`
// failed, 2 for a bad line (unknown command, missing object, a word too many, a number that
// is not finite or out of its range, a script longer than `kLongestScript`).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/PlayerInputs.h"
#include "platform/World.h"

namespace sm {

class GameSession;

inline constexpr size_t kLongestScript = 1 << 20;     // bytes
inline constexpr double kLongestWait = 24 * 60 * 60;  // seconds a `wait` or `joystick` may take

// `text` with each word longer than a readable line cut short, saying how long it was: a
// message quoting what it was given never fills the screen with one number.
std::string clipLongWords(std::string_view text);

class ScenarioRunner {
 public:
  ScenarioRunner(GameSession& session, float frameSeconds, std::optional<double> maxSeconds);
  int run(std::istream& script, const std::string& scriptName, std::ostream& out);

  // Splits a line into words; double quotes group words with spaces.
  static std::vector<std::string> split(const std::string& line);
  static Json parseValue(const std::string& text);  // JSON if it reads as JSON, else text

 private:
  struct Stop {
    int status;
    std::string message;
  };
  void execute(const std::vector<std::string>& words, const std::string& rawArgs,
               std::ostream& out);
  void advance(double seconds);
  bool frame();  // false once --seconds is reached
  GameObject& object(const std::string& name, bool shownOnly);
  Component& component(GameObject& o, const std::string& cls);
  Json inspect(GameObject& o);
  Json dump();

  GameSession& session_;
  World& world_;
  float dt_;
  std::optional<double> maxSeconds_;
  double startTime_;
  bool timeUp_ = false;
  PlayerInputs inputs_;
};

}  // namespace sm
