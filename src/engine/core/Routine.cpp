/*
 * Turns each kind of wait into a RoutineWait record and moves it into the suspended coroutine's
 * promise, while Routine owns the coroutine frame until Release or destruction.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <exception>

namespace eng {

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrowing lets the typed handlers recover the message; nothing leaves this function, so the
    // coroutine goes on to its final suspend.
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error("Routine stopped by an exception: ", e.what());
  } catch (...) {
    Log::Error("Routine stopped by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (_handle) _handle.destroy();
    // Emptying the source keeps its destructor from destroying the same frame again.
    _handle = std::exchange(other._handle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
}  // namespace detail

WaitForSeconds::WaitForSeconds(float seconds) {
  wait.kind = RoutineWait::Kind::Seconds;
  // The deadline is absolute and fixed at construction: 0.5 at an elapsed time of 10 gives 10.5.
  wait.until = Time::Elapsed() + seconds;
}

WaitForSecondsRealtime::WaitForSecondsRealtime(float seconds) {
  wait.kind = RoutineWait::Kind::Realtime;
  wait.until = Time::UnscaledElapsed() + seconds;
}

WaitForEndOfFrame::WaitForEndOfFrame() { wait.kind = RoutineWait::Kind::EndOfFrame; }

NextFrame::NextFrame() {
  wait.kind = RoutineWait::Kind::NextFrame;
  wait.frame = Time::FrameCount();
}

WaitUntil::WaitUntil(std::function<bool()> predicate) {
  wait.kind = RoutineWait::Kind::Until;
  wait.predicate = std::move(predicate);
}

}  // namespace eng
