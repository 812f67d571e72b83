/*
 * Advances the clocks by one frame: unscaled time takes the full real step, game time a capped and
 * scaled one.
 */
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kSmoothing = 0.2f;  // weight of the newest frame in the smoothed frame times
}

void Time::Advance(double realSeconds, bool gameTimeStandsStill) {
  if (realSeconds < 0) realSeconds = 0;
  unscaledDeltaTime_ = static_cast<float>(realSeconds);
  unscaledTime_ += realSeconds;
  const float scale = timeScale_ > 0 && !gameTimeStandsStill ? timeScale_ : 0.f;
  // The cap applies before the scale: with a maximum of 0.1 and scale 2, a 0.5 s frame adds 0.2 s
  // of game time.
  const double clamped = std::min<double>(realSeconds, maximumDeltaTime_);
  deltaTime_ = static_cast<float>(clamped * scale);
  time_ += clamped * scale;
  ++frameCount_;
  smoothDeltaTime_ =
      frameCount_ == 1 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * kSmoothing;
  smoothUnscaledDeltaTime_ =
      smoothUnscaledDeltaTime_ <= 0
          ? unscaledDeltaTime_
          : smoothUnscaledDeltaTime_ + (unscaledDeltaTime_ - smoothUnscaledDeltaTime_) * kSmoothing;
}

}  // namespace engine
