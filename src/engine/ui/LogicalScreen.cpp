/*
 * Converts points, motions and rectangles between window, logical and drawable units by plain
 * scaling, flipping y wherever the window is involved. The constructor fixes the sizes that the
 * conversions share, and Apply hands the logical size to the engine's screen.
 */
#include "engine/ui/LogicalScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Platform.h"

namespace engine {

LogicalScreen::LogicalScreen(Vec2 windowSize, Vec2 drawableSize)
    : window_(glm::max(windowSize, Vec2(1, 1))), drawable_(glm::max(drawableSize, Vec2(1, 1))) {
  // A 1280 x 720 window gives 1080 * 1280 / 720 = 1920. The clamps above keep the division from
  // meeting a zero height.
  width_ = std::max(1, static_cast<int>(std::lround(kHeight * window_.x / window_.y)));
}

Vec2 LogicalScreen::FromWindow(Vec2 p) const {
  const Vec2 s = size();
  return {p.x * s.x / window_.x, (window_.y - p.y) * s.y / window_.y};
}

Vec2 LogicalScreen::ToWindow(Vec2 p) const {
  const Vec2 s = size();
  return {p.x * window_.x / s.x, window_.y - p.y * window_.y / s.y};
}

Vec2 LogicalScreen::MotionFromWindow(Vec2 d) const {
  const Vec2 s = size();
  // A motion is a difference of points, so it is scaled and flipped but gets no window-height
  // offset.
  return {d.x * s.x / window_.x, -d.y * s.y / window_.y};
}

PixelRect LogicalScreen::ToDrawable(const PixelRect& r) const {
  const Vec2 k = drawable_ / size();
  return {r.min * k, r.max * k};
}

Vec4 LogicalScreen::ToWindowRect(const PixelRect& r) const {
  const Vec2 topLeft = ToWindow({r.min.x, r.max.y});
  const Vec2 bottomRight = ToWindow({r.max.x, r.min.y});
  return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

void LogicalScreen::Apply(Screen& screen) const {
  screen.width(width_);
  screen.height(static_cast<int>(kHeight));
}

}  // namespace engine
