#pragma once
// The rectangle of a widget on screen.
//
// Screen space is in pixels with the origin at the bottom-left corner, x to
// the right and y up (a window with a top-left origin converts a pointer with
// y = height - y). A Rect is laid out inside its parent rectangle: the nearest
// ancestor object that has a Rect, or the whole screen when there is none.
//
//   anchor box   = parent.min + anchorMin * parent.size .. parent.min + anchorMax * parent.size
//   size         = anchor box size + sizeDelta
//   pivot point  = anchor box point at `pivot` + anchoredPosition
//   rectangle    = the box of `size` whose `pivot` lies on the pivot point
//
// So anchors 0..1 with sizeDelta 0 stretch over the parent, and equal anchors
// place a box of sizeDelta pixels. The transform's position, rotation and
// scale play no part in the layout. The content of a ScrollRect is moved by
// its scroll position (see ScrollRect.h). The rectangle is computed on demand
// from the parent chain; nothing is cached, so a change shows at once.
#include "engine/math/Math.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {

class ScrollRect;

// An axis-aligned pixel rectangle; min is the bottom-left corner.
struct PixelRect {
  Vec2 min{0, 0};
  Vec2 max{0, 0};

  Vec2 size() const { return max - min; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 center() const { return (min + max) * 0.5f; }
  // Half-open: the left and bottom edges are inside, the right and top are
  // not, so two rectangles that share an edge never both contain a point.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
  bool operator==(const PixelRect&) const = default;
};

class Rect : public Component {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  void anchorMin(Vec2 v) { anchorMin_ = v; }
  Vec2 anchorMax() const { return anchorMax_; }
  void anchorMax(Vec2 v) { anchorMax_ = v; }
  Vec2 pivot() const { return pivot_; }
  void pivot(Vec2 v) { pivot_ = v; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }  // pixels
  void anchoredPosition(Vec2 v) { anchoredPosition_ = v; }
  Vec2 sizeDelta() const { return sizeDelta_; }  // pixels
  void sizeDelta(Vec2 v) { sizeDelta_ = v; }

  // The nearest ancestor's Rect (not this object's), or null.
  Rect* parentRect() const;

  // The rectangle on a screen of screenSize pixels.
  PixelRect ScreenRect(Vec2 screenSize) const;
  bool Contains(Vec2 screenPoint, Vec2 screenSize) const {
    return ScreenRect(screenSize).Contains(screenPoint);
  }

 private:
  friend class ScrollRect;
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0, 0};
  Vec2 sizeDelta_{100, 100};
  Ref<ScrollRect> scrolledBy_;  // the ScrollRect whose content this is
};

}  // namespace engine
