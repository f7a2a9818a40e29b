#include "platform/ServiceEvents.h"

#include <algorithm>

namespace sm {

// The same slack as the delayed calls': an answer 0.5 s away, stepped at 1/60 s, comes on
// frame 30 whatever the rounding of the sums.
static constexpr double kTimeSlack = 1e-6;

void ServiceEvents::post(double due, std::function<void()> callback) {
  if (!callback) return;
  std::lock_guard lock(mutex_);
  events_.push_back({due, order_++, std::move(callback)});
}

size_t ServiceEvents::deliver(double now) {
  std::vector<Event> due;
  {
    std::lock_guard lock(mutex_);
    auto split = std::stable_partition(events_.begin(), events_.end(),
                                       [&](const Event& e) { return e.due > now + kTimeSlack; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(events_.end()));
    events_.erase(split, events_.end());
  }
  std::sort(due.begin(), due.end(), [](const Event& a, const Event& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // The lock is not held here: a callback may post the next step of its service.
  for (Event& e : due) e.callback();
  return due.size();
}

size_t ServiceEvents::pending() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

void ServiceEvents::clear() {
  std::vector<Event> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(events_);
  }
  // Destroyed outside the lock: a capture's destructor that posts must not deadlock.
}

}  // namespace sm
