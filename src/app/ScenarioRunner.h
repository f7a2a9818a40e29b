// Plays the game from a script, one command a line, through the inputs a player uses. The
// commands and their usage are the table ScenarioRunner::commands() (`usage()` lists them,
// as --help and the README do): wait, wait scene (loaded and started; up to 10 s, a failed
// load stops the script), pointer, joystick, press, walk, set, pref, field, call, dump,
// inspect, expect static|pref|shown|hidden|text|log, pickup (the shown pick-up button),
// key C (the shown calculator key whose caption starts with C) and drag NAME to NAME
// (press on the first object through the main camera, move onto the second in a few
// frames, release).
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
#include "app/ScenarioLine.h"
#include "platform/World.h"

namespace sm {

class GameSession;

inline constexpr size_t kLongestScript = 1 << 20;     // bytes
inline constexpr double kLongestWait = 24 * 60 * 60;  // seconds a `wait` or `joystick` may take

class ScenarioRunner {
 public:
  ScenarioRunner(GameSession& session, float frameSeconds, std::optional<double> maxSeconds);
  int run(std::istream& script, const std::string& scriptName, std::ostream& out);

  // Splits a line into words; double quotes group words with spaces.
  static std::vector<std::string> split(const std::string& line);
  static Json parseValue(const std::string& text);  // JSON if it reads as JSON, else text

  struct Command;
  // One line as its command reads it: the words after the command's own, and the raw text
  // after them for a NAME or TEXT that ends the line. Each check stops the script with a
  // clear message: the command's usage, or what is wrong with the value.
  struct Line {
    const Command* command;
    const std::vector<std::string>& words;
    size_t at;  // words taken by the command's name
    std::string rest;
    std::ostream& out;
    size_t args() const;
    const std::string& arg(size_t i) const;
    void need(size_t n) const;     // at least n words
    void exactly(size_t n) const;  // n words, no more
    [[noreturn]] void bad() const;
    double number(const std::string& s) const;     // finite, within single precision
    double duration(const std::string& s) const;   // seconds, 0 to kLongestWait
    double stickAxis(const std::string& s) const;  // -1 to 1
    Json value(const std::string& s) const;        // as parseValue, numbers within range
    std::string tailName() const;                  // the quoted word, else the rest
    [[noreturn]] void expected(const Json& wanted, const Json& actual) const;
  };
  // A command: the words that start it, its usage line, and what it does.
  struct Command {
    std::string_view words;
    std::string_view usage;
    void (*run)(ScenarioRunner&, const Line&);
  };
  // Every command, in the order usage() lists them.
  static const std::vector<Command>& commands();
  // The usage of every command, one a line.
  static std::string usage();

 private:
  struct Stop {
    int status;
    std::string message;
  };
  void expectShown(const Line& line, bool wanted);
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
