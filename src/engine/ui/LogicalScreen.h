#pragma once
// The logical screen: every layout is authored for a screen 1080 units high,
// and the window makes the engine's Screen that high and as wide as its own
// aspect. Every window point maps to it, whatever the window's size or its
// pixel density, so widgets stay anchored when the window is resized.
//
//   logical size   (round(1080 x window.x / window.y), 1080), width >= 1
//   window point   origin top-left, y down, in the window's own units (where
//                  pointer events arrive)
//   logical point  origin bottom-left, y up (see Rect.h)
//   drawable       the back buffer's pixels (twice the window's on a 2x
//                  HiDPI screen), origin bottom-left like GL's viewport
// FromWindow and ToWindow invert each other; the window's corners map to the
// logical screen's corners.
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Screen;

class LogicalScreen {
 public:
  static constexpr float kHeight = 1080;  // logical units

  LogicalScreen() = default;
  // Sizes below 1 read as 1.
  LogicalScreen(Vec2 windowSize, Vec2 drawableSize);

  Vec2 windowSize() const { return window_; }
  Vec2 drawableSize() const { return drawable_; }
  int width() const { return width_; }  // logical units
  Vec2 size() const { return {static_cast<float>(width_), kHeight}; }

  Vec2 FromWindow(Vec2 windowPoint) const;
  Vec2 ToWindow(Vec2 logicalPoint) const;
  // A motion of the pointer (window units, y down) as a logical motion (y up).
  Vec2 MotionFromWindow(Vec2 windowDelta) const;
  // Drawable pixels per logical unit, vertically (fonts are baked at this scale).
  float pixelsPerUnit() const { return drawable_.y / kHeight; }
  PixelRect ToDrawable(const PixelRect& logical) const;
  // The window rectangle (origin top-left) of a logical rectangle: x, y of
  // its top-left corner, then width and height.
  Vec4 ToWindowRect(const PixelRect& logical) const;

  // Sets the engine's screen to the logical size.
  void Apply(Screen& screen) const;

 private:
  Vec2 window_{1920, 1080};
  Vec2 drawable_{1920, 1080};
  int width_ = 1920;
};

}  // namespace engine
