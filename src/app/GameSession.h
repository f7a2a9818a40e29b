// One run of the game: the log, the saved progress and the world, set up from the options
// the way the game starts, so the executable, the scenario runner, tests and benchmarks
// all start it the same way.
#pragma once

#include <memory>
#include <string>

#include "app/App.h"
#include "platform/SaveLock.h"
#include "platform/World.h"

namespace sm {

class GameSession {
 public:
  GameSession();
  ~GameSession();
  // False with a message when the game cannot start (bad content, no usable save file,
  // a save another copy of the game has). A save that can be read but not written (a full
  // disk) is played on, with the notice up and its writes pending.
  bool start(const AppOptions& options, std::string* error);
  // The device services the world is given (a window build's); before start. Without,
  // the world logs what it would do, as headless runs need.
  void useServices(std::unique_ptr<Services> services) { services_ = std::move(services); }
  World& world() { return *world_; }
  Log& log() { return log_; }
  SaveStore& save() { return *save_; }
  // Some session of this process ended with progress it could not write, even after a last
  // wait at its end (logged); the executable then exits with kExitUnsaved.
  static bool progressLost();

 private:
  bool takeOwnership(const std::filesystem::path& savePath, std::string* error);
  bool makeSurvivors(const Json& game, const std::string& startScene, std::string* error);
  Log log_;
  SaveLock owner_;  // before the store, so the store is closed before the save is let go
  std::unique_ptr<SaveStore> save_;
  std::unique_ptr<Services> services_;  // outlives the world, which plays sound through it
  std::unique_ptr<World> world_;
};

inline constexpr int kExitUnsaved = 3;
// At the end, how long another program's lock on the save is waited out before the changes
// still pending are given up (and the exit says so).
inline constexpr int kExitLockWaitMs = 10000;

// The content folder the game was built with (or beside the executable when installed).
std::string defaultContentDir();

}  // namespace sm
