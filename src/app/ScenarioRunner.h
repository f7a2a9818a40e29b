// Plays the game from a script, one command a line, through the inputs a player uses. The
// commands and their usage are the table ScenarioRunner::commands() (`usage()` lists them,
// as --help and the README do): wait, wait scene (loaded and started; up to 10 s, a failed
// load stops the script), pointer, joystick, press, walk, set, pref, field, call, dump,
// inspect, expect static|pref|shown|hidden|text|log, pickup (the shown pick-up button),
// key C (the shown calculator key whose caption starts with C), keyboard KEY (a key or pad
// button through the key bindings, as a window feeds it) and drag NAME to NAME (press on the
// first object through the main camera, move onto the second in a few frames, release).
// Waits carry what a whole number of frames leaves over, so they add up to their total.
// Names with spaces are written in double quotes; a NAME that ends a line may go without.
// `#` starts a comment. Exit status: 0 when the script ran through, 1 when an `expect`
// failed, 2 for a bad line (unknown command, missing object, a word too many, a number that
// is not finite or out of its range, a script longer than `kLongestScript`
// or playing longer than `kLongestScriptPlay`).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Invariants.h"
#include "app/PlayerInputs.h"
#include "app/ScenarioLine.h"
#include "platform/World.h"

namespace sm {

class GameSession;

// Turns waits into whole frames, carrying what each leaves over into the next, so a run of
// waits lasts their total within half a frame at any rate.
struct FrameCarry {
  double owed = 0;  // seconds asked for and not yet stepped; within half a frame of 0
  long long frames(double seconds, double frameSeconds);
};

// The keys `keyboard` takes: the names the window puts in Input::keysPressed.
bool isBoundKey(const std::string& name);

inline constexpr size_t kLongestScript = 1 << 20;     // bytes
inline constexpr double kLongestWait = 24 * 60 * 60;  // seconds a `wait` or `joystick` may take
// Game seconds a whole script may play: a megabyte of day-long waits would run for centuries.
inline constexpr double kLongestScriptPlay = 24 * 60 * 60;

class ScenarioRunner {
 public:
  // A script playing more than `longestPlay` game seconds is stopped with status 2.
  ScenarioRunner(GameSession& session, float frameSeconds, std::optional<double> maxSeconds,
                 double longestPlay = kLongestScriptPlay);
  // A first line starting with a byte-order mark is read without it, as editors write one.
  int run(std::istream& script, const std::string& scriptName, std::ostream& out);
  // One line, as run() plays it; nothing to go on with, else the status to stop with (0 once
  // --seconds is reached). A message for a failure goes to standard error, after `where`.
  std::optional<int> runLine(const std::string& line, const std::string& where, std::ostream& out);
  // Checked after every frame: a break stops the run with status 1. What the script itself
  // writes (pref, set, field, call) is taken as the new state, not as the game's doing.
  void checkEveryFrame(Invariants* invariants) { invariants_ = invariants; }
  bool timeUp() const { return timeUp_; }
  PlayerInputs& inputs() { return inputs_; }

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
  bool frame();                             // false once --seconds is reached
  bool pastLongestPlay(double more) const;  // `more` seconds would take it past longestPlay_
  std::string playedTooLong() const;
  GameObject& object(const std::string& name, bool shownOnly);
  Component& component(GameObject& o, const std::string& cls);
  Json inspect(GameObject& o);
  Json dump();

  GameSession& session_;
  World& world_;
  float dt_;
  std::optional<double> maxSeconds_;
  double startTime_;
  double longestPlay_;
  double played_ = 0;  // game seconds the frames stepped so far add up to
  bool timeUp_ = false;
  FrameCarry carry_;
  Invariants* invariants_ = nullptr;
  PlayerInputs inputs_;
};

}  // namespace sm
