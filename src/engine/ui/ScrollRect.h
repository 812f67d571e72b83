#pragma once
// A scroll view: it shows a window onto a larger content.
//
//  1. The view is this object's Rect; the content is a Rect on a strict
//     descendant of this object (anything else is not scrolled).
//  2. The normalized positions place the content along an axis where it is
//     larger than the view: vertical 1 shows its top edge, 0 its bottom edge;
//     horizontal 0 shows its left edge, 1 its right edge. Along an axis where
//     the content fits the view, the content keeps its own layout.
//     The content's own anchoredPosition is ignored along an axis the
//     position places.
//  3. vertical and horizontal switch the player's scrolling (Scroll) along
//     each axis; code may set the positions either way.
//  4. The view clips: picking finds no widget under this object at a point
//     outside the view.
//  5. Placing and clipping hold whether the component is enabled or not;
//     enabled (with the object shown) only gates the player's Scroll.
#include "engine/math/Math.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/Rect.h"

namespace engine {

class ScrollRect : public Component {
 public:
  bool vertical() const { return vertical_; }
  void vertical(bool on) { vertical_ = on; }
  bool horizontal() const { return horizontal_; }
  void horizontal(bool on) { horizontal_ = on; }

  Ref<Rect> content() const { return content_; }
  void content(Ref<Rect> r);

  // In [0, 1]; writes are clamped, NaN reads as 0.
  float verticalNormalizedPosition() const { return vertical01_; }
  void verticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() const { return horizontal01_; }
  void horizontalNormalizedPosition(float v);

  // What a player's drag or wheel does: moves the content by contentDelta
  // pixels (positive y moves it up, showing what lies further down) along
  // the enabled axes. Refused (false, nothing moves) when the view is hidden,
  // under a group that does not block raycasts, or both axes are off.
  bool Scroll(Vec2 contentDelta, Vec2 screenSize);

  // The view's rectangle (this object's Rect, or the whole screen without one).
  PixelRect ViewRect(Vec2 screenSize) const;

 private:
  friend class Rect;
  // Moves the content's laid-out rectangle to the scroll position.
  PixelRect Place(const PixelRect& laidOut, Vec2 screenSize) const;

  bool vertical_ = true;
  bool horizontal_ = true;
  Ref<Rect> content_;
  float vertical01_ = 1;
  float horizontal01_ = 0;
};

}  // namespace engine
