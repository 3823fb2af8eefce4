// Waiting routines as C++20 coroutines, owned by a component:
//
//   eng::Routine Blink(Light* light) { for (;;) { light->Toggle(); co_await eng::WaitForSeconds{0.5f}; } }
//   StartRoutine(Blink(light));
//
// A routine runs at once up to its first wait, then resumes on the main thread in the frame's
// routine phase (after Update), or in the end-of-frame phase for WaitForEndOfFrame. It stops
// when its owner is disabled or destroyed. Pass parameters by value: references and lambda
// captures dangle after the first wait.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

struct RoutineWait {
  enum class Kind { None, Seconds, Realtime, EndOfFrame, NextFrame, Until, Child };
  Kind kind = Kind::None;
  double until = 0;           // Seconds / Realtime: the clock value to reach
  int64_t frame = 0;          // NextFrame: the frame it was requested in
  std::function<bool()> predicate;
  uint64_t child = 0;         // Child: the routine id waited for
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(_handle, {}); }
  bool Valid() const { return static_cast<bool>(_handle); }

  // co_await on a routine starts it as a child and waits for it to finish.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);  // false when the child finished at once
  void await_resume() const noexcept {}

 private:
  Handle _handle;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled seconds: does not advance while the time scale is 0.
struct WaitForSeconds : detail::WaitAwaiter {
  explicit WaitForSeconds(float seconds);
};
// Real seconds: advances while paused.
struct WaitForSecondsRealtime : detail::WaitAwaiter {
  explicit WaitForSecondsRealtime(float seconds);
};
// Resumes in the end-of-frame phase of this frame (after drawing, before destruction and scene loads).
struct WaitForEndOfFrame : detail::WaitAwaiter {
  WaitForEndOfFrame();
};
// Resumes in the next frame's routine phase.
struct NextFrame : detail::WaitAwaiter {
  NextFrame();
};
// Resumes in the first routine phase in which the predicate holds (checked once per frame).
struct WaitUntil : detail::WaitAwaiter {
  explicit WaitUntil(std::function<bool()> predicate);
};

}  // namespace eng
