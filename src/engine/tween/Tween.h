#pragma once
// Tweens: a value of a target object driven from a start value to an end
// value over a duration, with an easing curve.
//
//   tw::Move(door.transform(), open, 0.4f).Ease(Ease::OutBack).OnComplete([this] { Opened(); });
//   tw::Float(gauge, [&gauge] { return gauge.level(); }, [&gauge](float v) { gauge.level(v); }, 1.f, 2.f);
//
// Contract (Tweens::Advance runs in world phase 5, after the routines):
//  1. A maker starts a tween at once. It advances in every Advance from then
//     on, the first one included, by the frame's game seconds, or by its real
//     seconds when Unscaled (so it runs at time scale 0).
//  2. When its clock passes its delay it captures its start values from the
//     target (unless From gave them) and from then on writes the eased value
//     each Advance.
//  3. When its time reaches its duration it writes the exact end value, ends
//     and calls its completion once. A zero duration ends on the next Advance.
//  4. Kill(false) ends it where it is, without completion; Kill(true) writes
//     the end value and calls its completion. Killing an ended tween, or an
//     empty handle, does nothing.
//  5. A tween dies with its target: once the target object is destroyed the
//     tween is dropped, nothing more is written and its completion is not
//     called. It runs whether or not the target is active.
//  6. Completions and Float getters and setters may start and kill tweens,
//     their own included; a tween started during Advance first advances in
//     the next one.
//  7. Advance does not allocate unless a tween starts or ends.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;
class GameObject;
class Transform;

namespace detail {
struct TweenState;
}

// A handle on one tween; copies share the tween. An empty handle (default
// constructed, or returned by a maker that refused its arguments) does
// nothing and reads as inactive. Settings return the handle for chaining and
// take effect from the next Advance; Delay is ignored once the tween started.
class Tween {
 public:
  Tween() = default;

  Tween Ease(engine::Ease e) const;
  Tween Delay(float seconds) const;
  Tween Unscaled(bool on = true) const;
  Tween OnComplete(std::function<void()> fn) const;
  // Explicit start value, written to the target at once. The type must match
  // the tween (float for Float and MoveLocalY, Vec3 for moves and scale, Quat
  // for rotations); a mismatch is logged and ignored.
  Tween From(float value) const;
  Tween From(const Vec3& value) const;
  Tween From(const Quat& value) const;
  void Kill(bool complete = false) const;

  // True until the tween ends (completed, killed or dropped with its target).
  bool active() const;
  float elapsed() const;   // seconds since its start, delay excluded, in [0, duration]
  float duration() const;  // seconds
  float delay() const;     // seconds
  engine::Ease ease() const;
  bool unscaled() const;
  explicit operator bool() const { return static_cast<bool>(s_); }
  bool operator==(const Tween& o) const { return s_ == o.s_; }

 private:
  friend class Tweens;
  explicit Tween(std::shared_ptr<detail::TweenState> s) : s_(std::move(s)) {}
  std::shared_ptr<detail::TweenState> s_;
};

// The world's tween system (World::tweens()).
class Tweens {
 public:
  Tweens();
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // World phase 5: dt in game seconds, unscaledDt in real seconds.
  void Advance(float dt, float unscaledDt);

  // Ends every tween whose target is `target` or, when `target` is a game
  // object, one of its components; completes them when `complete`. Returns
  // how many it ended.
  int KillAll(const Object& target, bool complete = false);
  // Tweens not yet ended whose target still exists.
  std::size_t count() const;
  std::size_t CountFor(const Object& target) const;

  // Used by the makers.
  Tween Start(std::shared_ptr<detail::TweenState> state);

 private:
  void Compact();

  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
  std::vector<std::shared_ptr<detail::TweenState>> dying_;  // scratch of Compact
  int advancing_ = 0;                                       // depth of Advance calls in progress
  bool ended_ = false;                                      // some tween ended since the last compaction
};

// Makers. Durations are in seconds; targets are transforms of live objects.
namespace tw {

Tween Move(Transform& t, const Vec3& to, float seconds);         // world position
Tween MoveLocal(Transform& t, const Vec3& to, float seconds);    // local position
Tween MoveLocalY(Transform& t, float y, float seconds);          // local y only
Tween Rotate(Transform& t, const Quat& to, float seconds);       // world rotation, the short way
Tween RotateLocal(Transform& t, const Quat& to, float seconds);  // local rotation, the short way
Tween Scale(Transform& t, const Vec3& to, float seconds);        // local scale
// Through world-space waypoints along a Catmull-Rom curve that starts on the
// first and ends on the last, at constant speed along the curve (the ease
// shapes the fraction of its length travelled; it is held within [0, 1]).
// resolution: samples per curve segment. Needs at least one waypoint.
Tween Path(Transform& t, std::vector<Vec3> waypoints, float seconds, int resolution = 10);
// Any float of any object: get reads the start value (it may be empty when
// From is given; without either the start is 0), set writes. Both are only
// called while the target exists.
Tween Float(Object& target, std::function<float()> get, std::function<void(float)> set, float to,
            float seconds);

int KillAll(const Object& target, bool complete = false);

}  // namespace tw
}  // namespace engine
