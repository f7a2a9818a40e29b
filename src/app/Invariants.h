// What must hold after every frame whatever the player presses: one bill paid per customer,
// the till's counter within its ring, no reward, purchase, unlock or completion applied twice,
// money never below zero, one sound controller and one ads object at most, and no scene load
// asked for while a screen holds the scene. Watched from outside through the saved values,
// the shared state and the log, so it sees what the player would be left with.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace sm {

class GameSession;
class World;
class Log;
class SaveStore;

class Invariants {
 public:
  explicit Invariants(GameSession& session);
  // After a frame: the first invariant that broke in it, named with the frame, the scene and
  // the values ("invariant money-once: ..."), or nothing.
  std::optional<std::string> check();
  // Takes the saved values and the till's count as they stand: a tool wrote them.
  void resync();

 private:
  // The game's events of this frame, read off the log lines it wrote.
  struct Events {
    int completions = 0;  // a store level completed
    int rewardedAds = 0;  // a rewarded ad watched to its end
    int billsPaid = 0;    // a right total taken on the calculator
  };
  Events newEvents();
  void startVisit();
  std::optional<std::string> checkSaves(const Events& events);
  std::optional<std::string> checkTill();
  std::optional<std::string> checkSurvivors();
  std::optional<std::string> checkLoads();
  std::string broke(const std::string& name, const std::string& values) const;

  GameSession& session_;
  World& world_;
  Log& log_;
  std::map<std::string, int> saved_;  // the saved values after the last frame
  const std::string* lastLine_ = nullptr;
  // What one visit of a scene may do once: the store's completion and the ATM's cash.
  std::string scene_;
  bool wasLoading_ = false;
  bool wasHeld_ = false;
  int completionsLeft_ = 0;
  int withdrawalsLeft_ = 0;
  int paymentsLeft_ = 0;
  // The till: a bill may be paid once for each customer that reached it.
  std::set<uint64_t> arrived_;  // the customers seen at the till, by their handler's serial
  int paidOwed_ = 0;            // bills the customers at the till may still pay
  int successCount_ = 0;
};

}  // namespace sm
