/*
 * Keeps a scroll position from 0 to 1 per axis and uses it to shift the content's rectangle
 * against the view. Setting the content links it back to this object, which lets Rect::ScreenRect
 * call Place during layout. Scroll turns a movement in screen units into a change of position, so
 * the content moves on the next layout query.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

namespace {
// NaN becomes 0 so that it cannot spread into the layout.
float Clamp01OrZero(float v) { return std::isnan(v) ? 0.f : math::Clamp01(v); }
}  // namespace

void ScrollRect::content(Ref<Rect> r) {
  // The back link is cleared only if it still names this object; another ScrollRect may have taken
  // the same content since.
  if (Rect* old = content_.get(); old && old->scrolledBy_ == this) old->scrolledBy_.reset();
  content_ = r;
  if (Rect* now = content_.get()) now->scrolledBy_ = Ref<ScrollRect>(this);
}

void ScrollRect::verticalNormalizedPosition(float v) { vertical01_ = Clamp01OrZero(v); }
void ScrollRect::horizontalNormalizedPosition(float v) { horizontal01_ = Clamp01OrZero(v); }

PixelRect ScrollRect::ViewRect(Vec2 screenSize) const {
  if (const Rect* r = GetComponent<Rect>()) return r->ScreenRect(screenSize);
  return PixelRect{{0, 0}, screenSize};
}

PixelRect ScrollRect::Place(const PixelRect& laidOut, Vec2 screenSize) const {
  const PixelRect view = ViewRect(screenSize);
  PixelRect r = laidOut;
  const float overflowY = r.height() - view.height();
  if (overflowY > 0) {
    // With a view from 0 to 400 and content 1000 high, overflowY is 600: position 1 puts the top
    // at 400, position 0 puts it at 1000 and the bottom at 0. Content that fits stays where it was
    // laid out.
    const float top = view.max.y + (1.f - vertical01_) * overflowY;
    r.min.y = top - laidOut.height();
    r.max.y = top;
  }
  const float overflowX = r.width() - view.width();
  if (overflowX > 0) {
    const float left = view.min.x - horizontal01_ * overflowX;
    r.min.x = left;
    r.max.x = left + laidOut.width();
  }
  return r;
}

bool ScrollRect::Scroll(Vec2 contentDelta, Vec2 screenSize) {
  if (!isActiveAndEnabled() || !CanvasGroup::BlocksRaycastsAt(gameObject())) return false;
  if (!vertical_ && !horizontal_) return false;
  const Rect* c = content_.get();
  if (!c) return true;
  // The overflow does not depend on the scroll position, only on sizes.
  const PixelRect view = ViewRect(screenSize);
  const PixelRect box = c->ScreenRect(screenSize);
  const float overflowY = box.height() - view.height();
  const float overflowX = box.width() - view.width();
  // Dragging up 60 units with 600 of overflow lowers the position by 0.1, which Place turns back
  // into 60 units. The setter clamps at both ends, and the overflow test prevents division by
  // zero.
  if (vertical_ && overflowY > 0) verticalNormalizedPosition(vertical01_ - contentDelta.y / overflowY);
  if (horizontal_ && overflowX > 0) horizontalNormalizedPosition(horizontal01_ - contentDelta.x / overflowX);
  return true;
}

}  // namespace engine
