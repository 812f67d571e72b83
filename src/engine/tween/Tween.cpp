/*
 * Drives values of target objects from a start to an end over time. A maker fills a shared state
 * and hands it to Tweens::Start, which lists it and returns a handle on the same state. Each
 * Advance adds the frame's seconds to the clocks and calls Step, which waits out the delay,
 * captures the start value once and then writes eased values until End writes the final one.
 * Ending only sets a flag; the entry stays listed until the outermost Advance calls Compact, so
 * callbacks can start or kill tweens while the list is being walked.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/CatmullRomCurve.h"
#include "engine/object/World.h"

namespace engine {

namespace detail {

enum class TweenKind : std::uint8_t {
  Position,
  LocalPosition,
  LocalY,
  Rotation,
  LocalRotation,
  Scale,
  Path,
  Float
};

enum class ValueType : std::uint8_t { Float, Vec3, Quat, None };

// Owned jointly by the list in Tweens and by the handles, so a handle can still read a tween that
// has ended and left the list.
struct TweenState {
  TweenKind kind = TweenKind::Float;
  engine::Ease ease = engine::Ease::OutQuad;
  bool unscaled = false;
  bool hasFrom = false;
  bool started = false;
  bool ended = false;
  float delay = 0;     // seconds
  float duration = 0;  // seconds
  double clock = 0;    // seconds since it was made, delay included
  Ref<Object> target;
  const Object* targetId = nullptr;  // identity only; read through `target`
  const Object* ownerId = nullptr;   // the target's game object, identity only
  // A raw pointer, so it is used only after the target has been found alive; a Float tween leaves
  // it null.
  Transform* transform = nullptr;    // of the target, for the transform kinds
  float fromF = 0, toF = 0;
  Vec3 fromV{0.f}, toV{0.f};
  Quat fromQ = math::Identity(), toQ = math::Identity();
  CatmullRomCurve path;
  std::function<float()> get;
  std::function<void(float)> set;
  std::function<void()> onComplete;
};

}  // namespace detail

namespace {

using detail::TweenKind;
using detail::TweenState;
using detail::ValueType;

// Time that counts as "reached": a duration of 0.5 s stepped at 1/60 s sums to
// a hair below or above 0.5 depending on rounding.
constexpr double kTimeEpsilon = 1e-6;

// Tells which From overload fits a kind. Path answers None, which no overload passes, since its
// start lies in its waypoints; a From on it is logged and ignored.
ValueType TypeOf(TweenKind k) {
  switch (k) {
    case TweenKind::Float:
    case TweenKind::LocalY:
      return ValueType::Float;
    case TweenKind::Position:
    case TweenKind::LocalPosition:
    case TweenKind::Scale:
      return ValueType::Vec3;
    case TweenKind::Rotation:
    case TweenKind::LocalRotation:
      return ValueType::Quat;
    case TweenKind::Path:
      return ValueType::None;
  }
  return ValueType::None;
}

bool TargetAlive(const TweenState& s) { return s.target.get() != nullptr; }

// Runs once the delay has passed, not when the tween is made, so a target moved during the delay
// starts from where it then is. A Float tween without a getter starts at 0.
void CaptureStart(TweenState& s) {
  Transform* t = s.transform;
  switch (s.kind) {
    case TweenKind::Position:
      s.fromV = t->position();
      break;
    case TweenKind::LocalPosition:
      s.fromV = t->localPosition();
      break;
    case TweenKind::LocalY:
      s.fromF = t->localPosition().y;
      break;
    case TweenKind::Rotation:
      s.fromQ = t->rotation();
      break;
    case TweenKind::LocalRotation:
      s.fromQ = t->localRotation();
      break;
    case TweenKind::Scale:
      s.fromV = t->localScale();
      break;
    case TweenKind::Path:
      break;
    case TweenKind::Float:
      s.fromF = s.get ? s.get() : 0.f;
      break;
  }
}

// Writes the value at progress p (0 = start, 1 = end; OutBack goes past 1).
// At exactly 1 the end value itself is written, not a blend that rounds near it.
void Write(TweenState& s, float p) {
  const bool end = p == 1.f;
  Transform* t = s.transform;
  const Vec3 v = end ? s.toV : s.fromV + (s.toV - s.fromV) * p;
  switch (s.kind) {
    case TweenKind::Position:
      t->position(v);
      break;
    case TweenKind::LocalPosition:
      t->localPosition(v);
      break;
    case TweenKind::Scale:
      t->localScale(v);
      break;
    // Only y is replaced. The position is read afresh for each write, so x and z set elsewhere in
    // the meantime survive.
    case TweenKind::LocalY: {
      Vec3 lp = t->localPosition();
      lp.y = end ? s.toF : s.fromF + (s.toF - s.fromF) * p;
      t->localPosition(lp);
      break;
    }
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
      // glm::slerp turns the short way and extrapolates past 1 for overshoot.
      const Quat q = end ? s.toQ : glm::normalize(glm::slerp(s.fromQ, s.toQ, p));
      if (s.kind == TweenKind::Rotation)
        t->rotation(q);
      else
        t->localRotation(q);
      break;
    }
    // Holds an overshooting ease at the end of the curve: a progress of 1.088 from OutBack is
    // treated as 1.
    case TweenKind::Path:
      t->position(end ? s.path.PointAtDistance(s.path.length())
                      : s.path.PointAtDistance(math::Clamp01(p) * s.path.length()));
      break;
    case TweenKind::Float:
      if (s.set) s.set(end ? s.toF : s.fromF + (s.toF - s.fromF) * p);
      break;
  }
}

// Ends the tween; with `complete`, writes the end value and calls completion.
void End(TweenState& s, bool complete) {
  if (s.ended) return;
  // Set before the write and the completion, so a Kill made from inside a setter or a completion
  // returns at the check above and the tween cannot end twice.
  s.ended = true;
  if (!complete || !TargetAlive(s)) return;
  s.started = true;
  // Moves the clock to the end when a kill completes the tween early, so elapsed() reads the full
  // duration. With delay 1, duration 0.5 and clock 0.2 the clock becomes 1.5, and elapsed() gives
  // 1.5 - 1 = 0.5.
  s.clock = std::max(s.clock, static_cast<double>(s.delay) + s.duration);
  Write(s, 1.f);
  std::function<void()> fn;
  fn.swap(s.onComplete);  // a completion may replace or drop its own tween's callback
  if (fn) fn();
}

// Acts on a clock that Advance has already moved. The call that passes the delay also writes, and
// time beyond the delay counts: with delay 0.5 and clock 0.6 the first write is already 0.1 s into
// the motion.
void Step(TweenState& s) {
  if (!s.started) {
    if (s.clock + kTimeEpsilon < s.delay) return;
    s.started = true;
    if (!s.hasFrom) {
      CaptureStart(s);
      if (s.ended || !TargetAlive(s)) return;  // a getter may kill its own tween
    }
  }
  const double t = s.clock - s.delay;
  // Tested before the division below, so a zero duration ends here and never divides. The
  // tolerance spares a 0.5 s tween a 31st step at 1/60 s when the sum falls a hair short.
  if (t + kTimeEpsilon >= s.duration) {
    End(s, true);
    return;
  }
  Write(s, EaseValue(s.ease, static_cast<float>(t / s.duration)));
}

// Null for an empty handle as well as for an ended tween, so callers need only one check before
// changing the state.
TweenState* Live(const std::shared_ptr<TweenState>& s) { return s && !s->ended ? s.get() : nullptr; }

// Common part of the transform makers. The game object, not the transform, is recorded as the
// target, so its lifetime decides the tween's and KillAll finds the tween by it. A negative
// duration becomes 0, which ends on the first step after the delay.
std::shared_ptr<TweenState> MakeTransformTween(TweenKind kind, Transform& t, float seconds) {
  auto s = std::make_shared<TweenState>();
  s->kind = kind;
  s->duration = std::max(seconds, 0.f);
  GameObject& go = t.gameObject();
  s->target = Ref<Object>(&go);
  s->targetId = &go;
  s->ownerId = &go;
  s->transform = &t;
  return s;
}

}  // namespace

// ------------------------------------------------------------------ Tween ---

Tween Tween::Ease(engine::Ease e) const {
  if (s_) s_->ease = e;
  return *this;
}

Tween Tween::Delay(float seconds) const {
  // The clock includes the delay, so changing it after the start would shift the tween's position
  // in time. From does not mark the tween as started, so a Delay chained after it still works.
  if (s_ && !s_->started) s_->delay = std::max(seconds, 0.f);
  return *this;
}

Tween Tween::Unscaled(bool on) const {
  if (s_) s_->unscaled = on;
  return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
  // An ended tween keeps nothing: a callback holding this handle would
  // otherwise keep its own state alive forever.
  if (TweenState* s = Live(s_)) s->onComplete = std::move(fn);
  return *this;
}

namespace {
template <class Assign>
void ApplyFrom(TweenState* s, ValueType given, Assign assign) {
  // A live state can still have a destroyed target, and the write below would then go through a
  // dangling transform.
  if (!s || !TargetAlive(*s)) return;
  if (TypeOf(s->kind) != given) {
    log().Error("Tween.From: the value's type does not match the tween; ignored");
    return;
  }
  assign(*s);
  // Stops Step from capturing over the given value. It is set before the write because a Float
  // setter runs inside that write.
  s->hasFrom = true;
  // Shows the start value at once, even while a delay is still running.
  Write(*s, 0.f);
}
}  // namespace

Tween Tween::From(float value) const {
  ApplyFrom(Live(s_), ValueType::Float, [value](TweenState& s) { s.fromF = value; });
  return *this;
}

Tween Tween::From(const Vec3& value) const {
  ApplyFrom(Live(s_), ValueType::Vec3, [&value](TweenState& s) { s.fromV = value; });
  return *this;
}

Tween Tween::From(const Quat& value) const {
  // Normalised because slerp expects unit quaternions; the makers treat the end value the same
  // way.
  ApplyFrom(Live(s_), ValueType::Quat, [&value](TweenState& s) { s.fromQ = glm::normalize(value); });
  return *this;
}

void Tween::Kill(bool complete) const {
  if (TweenState* s = Live(s_)) End(*s, complete);
}

bool Tween::active() const { return s_ && !s_->ended && TargetAlive(*s_); }

float Tween::elapsed() const {
  if (!s_ || !s_->started) return 0.f;
  // The clock may pass the end on the last step, or lie a hair before the start within the
  // tolerance, so the result is clamped to the promised range.
  return static_cast<float>(std::clamp(s_->clock - s_->delay, 0.0, static_cast<double>(s_->duration)));
}

float Tween::duration() const { return s_ ? s_->duration : 0.f; }
float Tween::delay() const { return s_ ? s_->delay : 0.f; }
engine::Ease Tween::ease() const { return s_ ? s_->ease : engine::Ease::OutQuad; }
bool Tween::unscaled() const { return s_ && s_->unscaled; }

// ----------------------------------------------------------------- Tweens ---

Tweens::Tweens() = default;

Tweens::~Tweens() {
  // A callback may hold a handle of its own tween; dropping the callbacks
  // first breaks that cycle.
  for (auto& s : tweens_) {
    s->onComplete = {};
    s->get = {};
    s->set = {};
  }
  tweens_.clear();
}

Tween Tweens::Start(std::shared_ptr<TweenState> state) {
  tweens_.push_back(state);
  return Tween(std::move(state));
}

void Tweens::Advance(float dt, float unscaledDt) {
  // Counts nesting, because a callback may call Advance again. Compacting in the inner call would
  // shift entries under the outer loop's index.
  ++advancing_;
  // Tweens started by callbacks land past n and wait for the next Advance.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The state outlives callbacks that grow the list: only Compact drops it.
    TweenState& s = *tweens_[i];
    if (!s.ended && !TargetAlive(s)) s.ended = true;  // dropped with its target, silently
    if (!s.ended) {
      s.clock += s.unscaled ? unscaledDt : dt;
      Step(s);
    }
    // Kill through a handle cannot reach this object's flag, so ends made that way are noticed
    // here. A tween killed after its turn in the loop is picked up by the next Advance.
    if (s.ended) ended_ = true;
  }
  --advancing_;
  if (advancing_ == 0 && ended_) Compact();
}

void Tweens::Compact() {
  // Cleared first, so that an end reported while captures are destroyed below still requests
  // another compaction.
  ended_ = false;
  for (auto& s : tweens_)
    if (s->ended) dying_.push_back(std::move(s));
  std::erase(tweens_, nullptr);
  // Callbacks are destroyed only now, after the list is whole again: their
  // captures' destructors may start tweens.
  for (auto& s : dying_) {
    s->onComplete = {};
    s->get = {};
    s->set = {};
  }
  dying_.clear();
}

int Tweens::KillAll(const Object& target, bool complete) {
  int killed = 0;
  // Tweens started by completions land past n and are not killed by this call.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    TweenState& s = *tweens_[i];
    // A Float tween on a component matches through the component itself or through its game
    // object.
    if (s.ended || !TargetAlive(s) || (s.targetId != &target && s.ownerId != &target)) continue;
    End(s, complete);
    ++killed;
  }
  // The entries stay in the list, since an Advance may be walking it; the flag asks for their
  // removal later.
  if (killed > 0) ended_ = true;
  return killed;
}

std::size_t Tweens::count() const {
  std::size_t n = 0;
  for (const auto& s : tweens_) n += (!s->ended && TargetAlive(*s)) ? 1u : 0u;
  return n;
}

// Matches targets by the same rule as KillAll, so without callbacks interfering it gives the
// number KillAll would end.
std::size_t Tweens::CountFor(const Object& target) const {
  std::size_t n = 0;
  for (const auto& s : tweens_)
    if (!s->ended && TargetAlive(*s) && (s->targetId == &target || s->ownerId == &target)) ++n;
  return n;
}

// ----------------------------------------------------------------- makers ---

namespace tw {

namespace {
Tween StartVec3(TweenKind kind, Transform& t, const Vec3& to, float seconds) {
  auto s = MakeTransformTween(kind, t, seconds);
  s->toV = to;
  return tweens().Start(std::move(s));
}
Tween StartQuat(TweenKind kind, Transform& t, const Quat& to, float seconds) {
  auto s = MakeTransformTween(kind, t, seconds);
  s->toQ = glm::normalize(to);
  return tweens().Start(std::move(s));
}
}  // namespace

Tween Move(Transform& t, const Vec3& to, float seconds) {
  return StartVec3(TweenKind::Position, t, to, seconds);
}
Tween MoveLocal(Transform& t, const Vec3& to, float seconds) {
  return StartVec3(TweenKind::LocalPosition, t, to, seconds);
}
Tween Scale(Transform& t, const Vec3& to, float seconds) {
  return StartVec3(TweenKind::Scale, t, to, seconds);
}
Tween Rotate(Transform& t, const Quat& to, float seconds) {
  return StartQuat(TweenKind::Rotation, t, to, seconds);
}
Tween RotateLocal(Transform& t, const Quat& to, float seconds) {
  return StartQuat(TweenKind::LocalRotation, t, to, seconds);
}

Tween MoveLocalY(Transform& t, float y, float seconds) {
  auto s = MakeTransformTween(TweenKind::LocalY, t, seconds);
  s->toF = y;
  return tweens().Start(std::move(s));
}

// The tween's start is the first waypoint, not the transform's current position, so the target
// jumps there on the first write unless it already stands there.
Tween Path(Transform& t, std::vector<Vec3> waypoints, float seconds, int resolution) {
  if (waypoints.empty()) {
    log().Error("tw::Path needs at least one waypoint; no tween started");
    return {};
  }
  auto s = MakeTransformTween(TweenKind::Path, t, seconds);
  s->path.Build(waypoints, false, resolution);
  return tweens().Start(std::move(s));
}

Tween Float(Object& target, std::function<float()> get, std::function<void(float)> set, float to,
            float seconds) {
  if (!set) {
    log().Error("tw::Float needs a setter; no tween started");
    return {};
  }
  auto s = std::make_shared<TweenState>();
  s->kind = TweenKind::Float;
  s->duration = std::max(seconds, 0.f);
  s->target = Ref<Object>(&target);
  s->targetId = &target;
  // Records the component's game object as owner, so KillAll on that object also ends tweens of
  // its components. Any other target is its own owner.
  if (auto* c = dynamic_cast<Component*>(&target))
    s->ownerId = &c->gameObject();
  else
    s->ownerId = &target;
  s->get = std::move(get);
  s->set = std::move(set);
  s->toF = to;
  return tweens().Start(std::move(s));
}

int KillAll(const Object& target, bool complete) { return tweens().KillAll(target, complete); }

}  // namespace tw

}  // namespace engine
