#pragma once
// Stepped routines as C++20 coroutines.
//
//   Routine Countdown() {
//     label->text = "3";
//     co_await WaitForSeconds{1.f};   // game time: stops while time scale is 0
//     co_await NextFrame{};
//     co_await WaitUntil{[this] { return download.done(); }};
//   }
//   StartRoutine(Countdown());
//
// A routine belongs to the component that started it and is resumed by the
// engine once per frame (after Update, before LateUpdate) when its wait is
// over. It ends when its component or scene object is destroyed, when the
// object is hidden, or on StopRoutine / StopAllRoutines.

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/routine/Coroutine.h"
#include "platform/scene/Object.h"

namespace tq {

class RoutineScheduler;
using RoutineId = std::uint64_t;

// Waits the given number of seconds of game (scaled) time.
struct WaitForSeconds {
  float seconds;
};
// Waits the given number of seconds of wall-clock (unscaled) time.
struct WaitForSecondsRealtime {
  float seconds;
};
// Waits until the next frame's resumption pass.
struct NextFrame {};
// Checked once per frame; resumes on the first frame the predicate holds.
struct WaitUntil {
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  enum class WaitKind { None, GameTime, RealTime, Frame, Predicate, Done };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0.0;      // game or real time at which the wait ends
    std::int64_t frame = 0;  // frame on which the wait began; every wait ends on a later frame
    std::function<bool()> predicate;
    RoutineScheduler* scheduler = nullptr;  // set when started
    ObjectHandle owner{};

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() { wait = WaitKind::Done; }
    void unhandled_exception();

    coro::suspend_always await_transform(WaitForSeconds w);
    coro::suspend_always await_transform(WaitForSecondsRealtime w);
    coro::suspend_always await_transform(NextFrame);
    coro::suspend_always await_transform(WaitUntil w);
    // A routine may wait for another routine: it is started on the same
    // component and this one resumes the frame after it finishes.
    coro::suspend_always await_transform(Routine nested);
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_{};
};

}  // namespace tq
