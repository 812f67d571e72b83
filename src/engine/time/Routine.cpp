/*
 * Runs coroutines as slots that are revisited in two phases of a frame. An awaiter records in the
 * coroutine's promise what it waits for; Resume checks that record with Ready, and Drive resumes
 * the innermost coroutine, then its parents as their children finish. Stopping or finishing only
 * marks a slot, and EraseFinished removes marked slots once nothing is being driven, so slot
 * indices stay valid while routines start and stop each other.
 */
#include "engine/time/Routine.h"

#include <algorithm>

#include "engine/object/World.h"

namespace engine {

namespace {
// Absorbs rounding in summed frame times: ten steps of 0.1 add up to slightly less than 1.0 and
// would otherwise miss a one-second wait by a frame.
constexpr double kTimeEpsilon = 1e-7;

// Counts nested driving and counts down on exceptions too. EraseFinished does nothing while the
// count is above 0.
struct DepthGuard {
  int& d;
  explicit DepthGuard(int& depth) : d(depth) { ++d; }
  ~DepthGuard() { --d; }
};
}  // namespace

// Runs the child inside the parent's suspension. Returning false resumes the parent at once;
// otherwise the link stored here lets the runner walk from the parent down to the child.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  Handle c = child.handle();
  c.resume();
  if (c.done()) return false;  // finished synchronously: parent goes on
  parent.promise().kind = WaitKind::Child;
  parent.promise().child = c;
  return true;
}

// Rethrows a child's stored exception at the parent's co_await, where the parent can catch it.
// Uncaught, it lands in the parent's own promise and climbs one level further.
void Routine::ChildAwaiter::await_resume() {
  // The runner cleared the parent's child pointer before resuming the parent.
  if (child.valid() && child.handle().promise().error) {
    std::exception_ptr e = child.handle().promise().error;
    child.handle().promise().error = nullptr;
    std::rethrow_exception(e);
  }
}

// Records the wait in the promise for Ready to test. Wait(3) at game time 10 sets until to 13;
// NextFrame and EndOfFrame need no more than the kind and frame number.
void WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  const Time& t = World::current().time();
  p.kind = kind;
  p.setFrame = t.frameCount();
  p.child = {};
  switch (kind) {
    case WaitKind::GameTime:
      p.until = t.time() + seconds;
      break;
    case WaitKind::RealTime:
      p.until = t.unscaledTime() + seconds;
      break;
    case WaitKind::Until:
      p.predicate = std::move(predicate);
      break;
    default:
      break;
  }
}

WaitAwaiter Wait(float gameSeconds) { return {WaitKind::GameTime, gameSeconds}; }
WaitAwaiter WaitRealtime(float realSeconds) { return {WaitKind::RealTime, realSeconds}; }
WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0}; }
WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0}; }
WaitAwaiter WaitUntil(std::function<bool()> predicate) { return {WaitKind::Until, 0, std::move(predicate)}; }

RoutineRunner::~RoutineRunner() {
  // Destroy frames innermost first: a top-level Routine owns its awaited child
  // through the awaiter in its own frame.
  slots_.clear();
}

// Empties slots_ before any frame is destroyed, so a destructor that calls back into the runner
// does not touch the vector being torn down.
void RoutineRunner::Clear() {
  std::vector<Slot> dying;
  dying.swap(slots_);
  dying.clear();
}

// An empty or finished routine gives an empty handle. The slot is addressed by index because the
// routine may start others while it runs, and the vector can then reallocate.
RoutineHandle RoutineRunner::Start(Component* owner, Routine r) {
  if (!r.valid() || r.done()) return {};
  const std::uint64_t id = nextId_++;
  slots_.push_back(Slot{id, owner, std::move(r), false});
  const std::size_t i = slots_.size() - 1;
  DepthGuard g(depth_);
  if (!Drive(i, Phase::Normal, true)) slots_[i].stopped = true, needsErase_ = true;
  return RoutineHandle{id};
}

void RoutineRunner::Stop(RoutineHandle h) {
  if (!h) return;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].id != h.id || slots_[i].stopped) continue;
    slots_[i].stopped = true;
    needsErase_ = true;
    // A routine on the stack is still executing, or waiting for a call it made to return, so its
    // frame must survive; EraseFinished destroys it later. Any other is moved out and destroyed at
    // the end of this block.
    if (!OnStack(slots_[i].id)) {
      Routine dying = std::move(slots_[i].routine);  // destroyed here, not while on the stack
    }
    return;
  }
}

void RoutineRunner::StopAll(const Component* owner) {
  // Index and size are read afresh each round, since a destroyed frame's destructors may add
  // slots.
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].owner != owner || slots_[i].stopped) continue;
    slots_[i].stopped = true;
    needsErase_ = true;
    if (!OnStack(slots_[i].id)) {
      Routine dying = std::move(slots_[i].routine);
    }
  }
}

bool RoutineRunner::OnStack(std::uint64_t id) const {
  return std::find(stack_.begin(), stack_.end(), id) != stack_.end();
}

bool RoutineRunner::IsRunning(RoutineHandle h) const {
  for (const Slot& s : slots_)
    if (s.id == h.id) return !s.stopped && !s.routine.done();
  return false;
}

std::size_t RoutineRunner::CountFor(const Component* owner) const {
  std::size_t n = 0;
  for (const Slot& s : slots_) n += (s.owner == owner && !s.stopped && !s.routine.done()) ? 1u : 0u;
  return n;
}

// Tells whether a wait is over in this phase. Apart from EndOfFrame, waits need a later frame
// number than the one they were set in: Wait(0) set in frame 5 passes in frame 6.
bool RoutineRunner::Ready(Routine::promise_type& p, Phase phase) const {
  const Time& t = World::current().time();
  if (phase == Phase::EndOfFrame) return p.kind == WaitKind::EndOfFrame;
  switch (p.kind) {
    case WaitKind::None:
      return true;
    case WaitKind::NextFrame:
      return t.frameCount() > p.setFrame;
    case WaitKind::GameTime:
      return t.frameCount() > p.setFrame && t.time() + kTimeEpsilon >= p.until;
    case WaitKind::RealTime:
      return t.frameCount() > p.setFrame && t.unscaledTime() + kTimeEpsilon >= p.until;
    case WaitKind::Until:
      // Resume and Drive both ask, so a predicate that comes true is called twice in one pass and
      // must hold both times.
      return t.frameCount() > p.setFrame && (!p.predicate || p.predicate());
    case WaitKind::EndOfFrame:
      return false;
    case WaitKind::Child:
      return false;
  }
  return false;
}

bool RoutineRunner::Drive(std::size_t i, Phase phase, bool initial) {
  stack_.push_back(slots_[i].id);
  // Pops the id on every way out, including the rethrow below.
  struct Pop {
    std::vector<std::uint64_t>& s;
    ~Pop() { s.pop_back(); }
  } pop{stack_};

  Routine::Handle top = slots_[i].routine.handle();
  if (initial) {
    top.resume();
  } else {
    Routine::Handle cur = top;
    while (cur.promise().kind == WaitKind::Child && cur.promise().child) cur = cur.promise().child;
    if (!Ready(cur.promise(), phase)) return true;
    // Cleared before resuming, so a routine that runs to its end leaves no old wait behind.
    cur.promise().kind = WaitKind::None;
    cur.promise().predicate = nullptr;
    cur.resume();
  }
  // Unwind finished children into their parents, innermost first.
  for (;;) {
    if (slots_[i].stopped) break;  // stopped itself: destroyed by the caller
    Routine::Handle parent{};
    Routine::Handle cur = top;
    // Walks down from the top again each round, because a resumed parent may have awaited a new
    // child. If A awaits B and B awaits C, the end of C resumes B, and the end of B resumes A.
    while (cur.promise().kind == WaitKind::Child && cur.promise().child) {
      parent = cur;
      cur = cur.promise().child;
    }
    if (!parent || !cur.done()) break;
    parent.promise().kind = WaitKind::None;
    parent.promise().child = {};
    parent.resume();
  }
  // Only the outermost routine's exception leaves the runner. The slot is marked here because the
  // throw skips the caller's own marking.
  if (top.done() && top.promise().error) {
    std::exception_ptr e = top.promise().error;
    top.promise().error = nullptr;
    slots_[i].stopped = true;
    needsErase_ = true;
    std::rethrow_exception(e);
  }
  return !top.done();
}

void RoutineRunner::Resume(Phase phase) {
  {
    DepthGuard g(depth_);
    // Fixed before the loop: routines started during this pass have already run to their first
    // wait and are first visited in a later pass.
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (slots_[i].stopped || slots_[i].routine.done()) continue;
      // Cheap readiness test first: most routines are waiting.
      Routine::Handle cur = slots_[i].routine.handle();
      while (cur.promise().kind == WaitKind::Child && cur.promise().child) cur = cur.promise().child;
      if (!Ready(cur.promise(), phase)) continue;
      if (!Drive(i, phase, false)) {
        slots_[i].stopped = true;
        needsErase_ = true;
      }
    }
  }
  EraseFinished();
}

void RoutineRunner::EraseFinished() {
  if (depth_ > 0 || !needsErase_) return;
  needsErase_ = false;
  // Move dying routines out before erasing: their frames' destructors may call
  // back into the runner (a scope guard that starts or stops routines). The
  // list is a member, so a steady stream of finished routines allocates
  // nothing; a nested call returns at once (depth_), so nobody else touches it.
  for (Slot& s : slots_)
    if (s.stopped || s.routine.done()) dying_.push_back(std::move(s.routine));
  // Slots whose routine was moved out are no longer valid and go too. The rest keep their order,
  // which is the order they are resumed in.
  std::erase_if(slots_, [](const Slot& s) { return s.stopped || !s.routine.valid() || s.routine.done(); });
  DepthGuard g(depth_);
  dying_.clear();
}

void RoutineRunner::ResumeNormal() { Resume(Phase::Normal); }
void RoutineRunner::ResumeEndOfFrame() { Resume(Phase::EndOfFrame); }

}  // namespace engine
