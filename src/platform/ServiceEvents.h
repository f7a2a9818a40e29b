// The mailbox through which the outside services (ads, review) answer the game. Answers
// are posted with the world time they fall due and delivered by World::step at its one
// delivery point, on the main thread, in due order and then posting order. An answer
// posted while the mailbox delivers waits for the next frame's delivery, so none ever runs
// inside the stack of the call that asked for it.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace sm {

class ServiceEvents {
 public:
  // From any thread: a network library may answer on its own. A due time of 0 means the
  // next delivery.
  void post(double due, std::function<void()> callback);
  // Runs every callback due by `now`; returns how many ran. Main thread only.
  size_t deliver(double now);
  size_t pending() const;
  void clear();  // drops what is waiting, without running it

 private:
  struct Event {
    double due;
    uint64_t order;
    std::function<void()> callback;
  };
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  uint64_t order_ = 0;
};

}  // namespace sm
