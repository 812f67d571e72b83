#include "engine/anim/Timeline.h"

#include <algorithm>

#include "engine/object/World.h"

namespace engine {

namespace {
// Game time summed frame by frame lands a hair off the duration.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

void Timeline::time(float seconds) { time_ = std::clamp(seconds, 0.f, duration_); }

void Timeline::Play() {
  if (time_ + kTimeEpsilon >= duration_) time_ = 0;
  playing_ = true;
}

void Timeline::Stop() {
  playing_ = false;
  time_ = 0;
}

void Timeline::OnEnable() {
  if (!playOnEnable_) return;
  time_ = 0;
  playing_ = true;
}

void Timeline::Update() {
  if (!playing_) return;
  time_ += gameObject().world().time().deltaTime();
  if (time_ + kTimeEpsilon < duration_) return;
  time_ = duration_;
  playing_ = false;
  onFinished.Invoke();
}

}  // namespace engine
