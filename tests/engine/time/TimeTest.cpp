// The frame clock's smoothed frame times.
#include <gtest/gtest.h>

#include "engine/time/Time.h"

namespace {

// The unscaled smoothed frame time measures the device, so pausing the game
// (time scale 0) or slowing it (0.1) leaves it at the real frame rate while
// the scaled one falls to 0 or a tenth.
TEST(FrameClock, TheUnscaledSmoothedFrameTimeIgnoresTheTimeScale) {
  engine::Time t;
  EXPECT_EQ(t.smoothUnscaledDeltaTime(), 0.f);
  for (float scale : {1.f, 0.f, 0.1f}) {
    t.timeScale(scale);
    for (int i = 0; i < 60; ++i) t.Advance(1.0 / 30);
    EXPECT_NEAR(t.smoothUnscaledDeltaTime(), 1.f / 30, 1e-5f) << "scale " << scale;
    EXPECT_NEAR(t.smoothDeltaTime(), scale / 30, 1e-4f) << "scale " << scale;
  }
}

TEST(FrameClock, TheSmoothedFrameTimeFollowsAChangeOfFrameRateGradually) {
  engine::Time t;
  for (int i = 0; i < 60; ++i) t.Advance(1.0 / 60);
  t.Advance(1.0 / 20);  // one slow frame moves it a fifth of the way
  EXPECT_NEAR(t.smoothUnscaledDeltaTime(), 1.f / 60 + (1.f / 20 - 1.f / 60) * 0.2f, 1e-6f);
  for (int i = 0; i < 60; ++i) t.Advance(1.0 / 20);
  EXPECT_NEAR(t.smoothUnscaledDeltaTime(), 1.f / 20, 1e-5f);
  // A zero step (a frame with no real time) pulls it toward 0 but the
  // first real frame after a start never reads 0.
  engine::Time fresh;
  fresh.Advance(0);
  EXPECT_EQ(fresh.smoothUnscaledDeltaTime(), 0.f);
  fresh.Advance(1.0 / 60);
  EXPECT_NEAR(fresh.smoothUnscaledDeltaTime(), 1.f / 60, 1e-7f);
}

}  // namespace
