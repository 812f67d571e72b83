#pragma once
// The frame clock of a world.
//
//  deltaTime           game seconds of this frame: min(real step, maximumDeltaTime) x timeScale
//                      (a time scale at or below 0 stops game time, and so does a
//                      paused application: see World::Step)
//  unscaledDeltaTime   real seconds of this frame
//  time                game seconds since the world started (sum of deltaTime)
//  unscaledTime        real seconds since the world started (sum of unscaledDeltaTime)
//  frameCount          frames stepped so far; the first frame is 1
//  smoothDeltaTime     a smoothed deltaTime (0 while the time scale is 0)
//  smoothUnscaledDeltaTime  a smoothed unscaledDeltaTime: the frame rate the
//                      device really gives, whatever the time scale; 0 only
//                      before the first frame with a real step
//
// Headless runs and tests feed a fixed real step, so "real" time is as
// repeatable as game time there.
#include <cstdint>

namespace engine {

class Time {
 public:
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float smoothDeltaTime() const { return smoothDeltaTime_; }
  float smoothUnscaledDeltaTime() const { return smoothUnscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const { return unscaledTime_; }
  std::uint64_t frameCount() const { return frameCount_; }

  float timeScale() const { return timeScale_; }
  void timeScale(float s) { timeScale_ = s; }
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void maximumDeltaTime(float s) { maximumDeltaTime_ = s > 0 ? s : maximumDeltaTime_; }

  // Called by the world at the start of each frame. With gameTimeStandsStill
  // the frame has no game time (deltaTime 0), whatever the time scale.
  void Advance(double realSeconds, bool gameTimeStandsStill = false);

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float smoothDeltaTime_ = 0;
  float smoothUnscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  std::uint64_t frameCount_ = 0;
  float timeScale_ = 1;
  float maximumDeltaTime_ = 1.f / 3.f;
};

}  // namespace engine
