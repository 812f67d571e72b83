#pragma once
// Timed routines: C++20 coroutines that wait for game time, real time, the
// next frame, the end of the frame or a condition, and that can await other
// routines.
//
//   Routine Blink(GameObject* light) {          // a member function, arguments by value
//     light->SetActive(false);
//     co_await Wait(3.f);                       // 3 s of scaled game time
//     light->SetActive(true);
//   }
//   StartRoutine(Blink(obj));                   // runs at once up to its first wait
//
// Contract:
//  1. StartRoutine runs the routine synchronously until its first suspension.
//  2. A wait set in frame f is satisfied at the earliest in frame f + 1
//     (so Wait(0) or a negative wait resumes on the next frame), then:
//       Wait(s)          when game time >= start + s (never while time scale is 0)
//       WaitRealtime(s)  when unscaled time >= start + s
//       NextFrame()      next frame
//       WaitUntil(pred)  the first frame the predicate is true
//     EndOfFrame() resumes in the end-of-frame phase of the same frame.
//  3. `co_await child` runs the child at once; if it finishes without
//     suspending, the parent goes on without suspending. Otherwise the runner
//     resumes the innermost routine when its wait is satisfied and the parent
//     when the child has finished. No symmetric transfer is used: deep chains
//     of synchronously finishing awaits cannot overflow the stack.
//  4. Stopping destroys the routine's frame (locals are destroyed innermost
//     first; code after the suspension point never runs). A routine that stops
//     itself (directly or through StopAllRoutines) keeps running until its
//     next suspension and is destroyed there.
//  5. Routines of a component stop when the component's object is
//     deactivated or destroyed.
//
// g++ 12: never build a capturing lambda in the same full-expression as a
// co_await (double free). Name it first, then await.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Component;

enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, RealTime, EndOfFrame, Until, Child };

class Routine {
 public:
  struct promise_type {
    WaitKind kind = WaitKind::None;
    std::uint64_t setFrame = 0;
    double until = 0;
    std::function<bool()> predicate;
    std::coroutine_handle<promise_type> child;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }

  // Awaiting a routine from another routine (see contract 3).
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;
  ChildAwaiter operator co_await() &;

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return child.done(); }
  bool await_suspend(Handle parent);
  void await_resume();
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }
inline Routine::ChildAwaiter Routine::operator co_await() & { return ChildAwaiter{std::move(*this)}; }

// Awaitables. Only usable inside a Routine.
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate = {};
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

WaitAwaiter Wait(float gameSeconds);
WaitAwaiter WaitRealtime(float realSeconds);
WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
WaitAwaiter WaitUntil(std::function<bool()> predicate);

struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Owns every running routine of a world and resumes them in the frame phases.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();
  // Stops and destroys every routine (world teardown).
  void Clear();

  RoutineHandle Start(Component* owner, Routine r);
  void Stop(RoutineHandle h);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineHandle h) const;
  std::size_t CountFor(const Component* owner) const;
  std::size_t size() const { return slots_.size(); }

  // Frame phases.
  void ResumeNormal();
  void ResumeEndOfFrame();

 private:
  struct Slot {
    std::uint64_t id;
    Component* owner;
    Routine routine;
    bool stopped;
  };
  enum class Phase { Normal, EndOfFrame };
  void Resume(Phase phase);
  // Runs the innermost routine of slot i if its wait is satisfied, unwinding
  // finished children into their parents. Returns false when slot i finished.
  bool Drive(std::size_t i, Phase phase, bool initial);
  bool Ready(Routine::promise_type& p, Phase phase) const;
  void EraseFinished();

  std::vector<Slot> slots_;
  std::uint64_t nextId_ = 1;
  bool OnStack(std::uint64_t id) const;
  std::vector<std::uint64_t> stack_;  // ids of the slots being driven, innermost last
  bool needsErase_ = false;
  int depth_ = 0;
  std::vector<Routine> dying_;  // EraseFinished's working list
};

}  // namespace engine
