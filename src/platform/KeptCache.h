// What the engine keeps across loads and worlds (parsed content, scene templates): values by
// key, bounded by a budget of the sizes they are kept with, the least lately used going
// first. Safe to use from several threads. Only the engine's loader uses it.
#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <utility>

namespace sm {

template <typename Value>
class KeptCache {
 public:
  explicit KeptCache(size_t budget) : budget_(budget) {}

  // What `take` gives of the value kept under `key` (taken under the lock: a pointer into
  // the cache would not outlive another thread's keep), which is made the most lately used;
  // an empty result where nothing is kept under `key`.
  template <typename Take>
  auto find(const std::string& key, Take take) -> decltype(take(std::declval<const Value&>())) {
    std::lock_guard lock(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (it->key == key) {
        kept_.splice(kept_.begin(), kept_, it);
        return take(kept_.front().value);
      }
    return {};
  }
  // Keeps `value` (counting `size` against the budget) under `key` in place of what was
  // there; nothing is kept of a value bigger than the whole budget.
  void keep(const std::string& key, Value value, size_t size) {
    if (size > budget_) return;
    std::list<Kept> gone;  // let go of outside the lock: a big value takes a while to free
    std::lock_guard lock(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (it->key == key) {
        used_ -= it->size;
        gone.splice(gone.end(), kept_, it);
        break;
      }
    used_ += size;
    kept_.push_front({key, std::move(value), size});
    while (used_ > budget_) {
      used_ -= kept_.back().size;
      gone.splice(gone.end(), kept_, std::prev(kept_.end()));
    }
  }
  // Lets go of everything kept.
  void clear() {
    std::list<Kept> gone;
    std::lock_guard lock(mutex_);
    gone.swap(kept_);
    used_ = 0;
  }

 private:
  struct Kept {
    std::string key;
    Value value;
    size_t size;
  };
  const size_t budget_;
  std::mutex mutex_;
  std::list<Kept> kept_;
  size_t used_ = 0;
};

}  // namespace sm
