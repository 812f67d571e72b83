#include "engine/ui/Rect.h"

#include "engine/object/GameObject.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

Rect* Rect::parentRect() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (Rect* r = t->gameObject().GetComponent<Rect>()) return r;
  return nullptr;
}

PixelRect Rect::ScreenRect(Vec2 screenSize) const {
  const Rect* parent = parentRect();
  const PixelRect p = parent ? parent->ScreenRect(screenSize) : PixelRect{{0, 0}, screenSize};
  const Vec2 anchorLo = p.min + anchorMin_ * p.size();
  const Vec2 anchorHi = p.min + anchorMax_ * p.size();
  const Vec2 size = (anchorHi - anchorLo) + sizeDelta_;
  const Vec2 pivotPoint = anchorLo + (anchorHi - anchorLo) * pivot_ + anchoredPosition_;
  PixelRect r;
  r.min = pivotPoint - size * pivot_;
  r.max = r.min + size;
  if (const ScrollRect* s = scrolledBy_.get()) {
    // Only a content strictly inside its view is scrolled (anything else
    // would lay the view out from its own content).
    const GameObject& view = s->gameObject();
    if (&view != &gameObject() && transform().IsChildOf(view.transform())) r = s->Place(r, screenSize);
  }
  return r;
}

}  // namespace engine
