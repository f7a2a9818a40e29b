// Random player input of every kind the scene takes, for a while: taps on the buttons shown
// and anywhere, drags from what the pointer can take (goods, cards) to the till's places and
// anywhere, stick pushes (some towards the marker the level points at), the bound keys, the
// bill typed now and then, and waits short and long. Each input is a scenario line, logged
// ("monkey> ...") and then played through the scenario runner, so the log replays as a
// scenario with the same frames. Its choices come from its own stream, seeded by the seed:
// the same seed at the same frame rate plays the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace sm {

class GameSession;
class GameObject;
class ScenarioRunner;
class World;

// A small generator of its own, the same on every platform and library.
class MonkeyRandom {
 public:
  explicit MonkeyRandom(uint64_t seed) : state_(seed) {}
  uint64_t next();
  int below(int n);  // 0..n-1; 0 for n <= 0
  double uniform(double lo, double hi);
  bool chance(double p) { return uniform(0, 1) < p; }

 private:
  uint64_t state_;
};

class Monkey {
 public:
  Monkey(GameSession& session, ScenarioRunner& runner, uint64_t seed);
  // Plays `seconds` of game time; the runner's status for a line that stopped the run, else 0.
  int run(double seconds);

 private:
  // The lines of one input, chosen from what the scene shows now.
  std::vector<std::string> choose();
  std::vector<std::string> tapButton();
  std::vector<std::string> tapAnywhere();
  std::vector<std::string> drag();
  std::vector<std::string> push();
  std::vector<std::string> steer();
  std::vector<std::string> keyboard();
  std::vector<std::string> typeBill();
  std::vector<std::string> wait();
  std::vector<std::string> tap(vec2 at);
  bool onScreen(vec2 at) const;
  std::string point(vec2 at) const;

  GameSession& session_;
  World& world_;
  ScenarioRunner& runner_;
  MonkeyRandom random_;
  uint64_t seed_;
};

}  // namespace sm
