// Frame-stepped routines: C++20 coroutines that wait in game seconds. A routine belongs to
// the component that started it and is dropped, unfinished, when that component goes.
//
//   sm::Routine Fade() { co_await sm::WaitSeconds{1.0f}; ... }
//   StartRoutine(Fade());
#pragma once

#include <functional>
#include <utility>
#include "platform/Coroutine.h"

namespace sm {

class Routine {
 public:
  struct promise_type {
    float wait = 0;               // seconds asked for by the last suspension
    std::function<bool()> until;  // or: resume once this holds
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }
  Routine(const Routine&) = delete;

  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

 private:
  Handle h_;
};

// Resume after this many game seconds (counted by the world that runs the routine).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = seconds; }
  void await_resume() const noexcept {}
};

// Resume on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = 0; }
  void await_resume() const noexcept {}
};

// Resume on the first frame at which `condition` holds (checked once a frame). Name it
// before awaiting it (`sm::WaitUntil ready{...}; co_await ready;`): GCC 12 destroys a
// temporary awaiter that holds a std::function twice.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) noexcept { h.promise().until = std::move(condition); }
  void await_resume() const noexcept {}
};

}  // namespace sm
