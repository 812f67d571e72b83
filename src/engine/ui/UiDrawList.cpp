/*
 * Turns the world's components into a flat list of draw items, sorted back to front. For each
 * shown object with a Rect, the enabled widgets become items that share one set of values for
 * place, clip, alpha and button state. The items are collected in registry order, and the sort at
 * the end gives them their drawing order.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/input/VirtualJoystick.h"
#include "engine/object/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Picking.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

PixelRect ClipOf(const GameObject& go, Vec2 screen) {
  PixelRect clip{{0, 0}, screen};
  // Starts at the parent, so a scroll view does not clip its own object's widgets. Nested views
  // each narrow the clip further.
  for (const Transform* t = go.transform().parent(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (const auto* s = dynamic_cast<const ScrollRect*>(c.get()))
        clip = Intersect(clip, s->ViewRect(screen));
  return clip;
}

// Starts at the object itself and skips disabled buttons, so an enabled one further up can still
// be found.
const Button* NearestButton(const GameObject& go) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (const auto* b = dynamic_cast<const Button*>(c.get()); b && b->enabled()) return b;
  return nullptr;
}

}  // namespace

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  PixelRect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
  // Without overlap the corners come out crossed: 0 to 10 against 20 to 30 gives min 20, max 10.
  // Collapsing max onto min yields an empty rectangle instead of a negative size.
  if (r.max.x < r.min.x || r.max.y < r.min.y) r.max = r.min;
  return r;
}

PixelRect UiDrawItem::visibleRect() const { return Intersect(rect, clip); }

void BuildUiDrawList(const World& world, Vec2 screen, UiDrawList& out, const InputField* focused) {
  out.clear();
  for (Component* c : world.componentRegistry()) {
    const auto* r = dynamic_cast<const Rect*>(c);
    // The object must be active, but the Rect's own enabled flag is not consulted.
    if (!r || !r->gameObject().activeInHierarchy()) continue;
    const GameObject& go = r->gameObject();
    UiDrawItem base;
    base.object = &go;
    bool measured = false;
    // Counts listed items, not component slots: for Button, Text, Image the Text gets 0 and the
    // Image 1.
    std::size_t order = 0;
    for (const auto& comp : go.components()) {
      if (!comp->enabled()) continue;
      UiDrawItem item;
      const Component* p = comp.get();
      if (const auto* image = dynamic_cast<const Image*>(p)) {
        item.kind = UiItemKind::Image;
        item.image = image;
      } else if (const auto* text = dynamic_cast<const Text*>(p)) {
        item.kind = UiItemKind::Text;
        item.text = text;
      } else if (const auto* slider = dynamic_cast<const Slider*>(p)) {
        item.kind = UiItemKind::Slider;
        item.slider = slider;
      } else if (const auto* field = dynamic_cast<const InputField*>(p)) {
        item.kind = UiItemKind::InputField;
        item.field = field;
        item.focused = field == focused;
      } else {
        continue;
      }
      // Delayed until the first drawable widget, so objects with a Rect but nothing to draw skip
      // the walks up the hierarchy.
      if (!measured) {
        // Shared by every item of the object: worked out once.
        measured = true;
        base.rect = r->ScreenRect(screen);
        base.clip = ClipOf(go, screen);
        base.alpha = CanvasGroup::AlphaAt(go);
        if (const Button* b = NearestButton(go)) {
          base.held = b->held();
          // The groups are asked at the button's object, which may be an ancestor of the one being
          // drawn.
          base.dimmed = !b->interactable() || !CanvasGroup::InteractableAt(b->gameObject());
        }
        base.joystick = go.GetComponent<VirtualJoystick>();
        if (base.joystick && !base.joystick->enabled()) base.joystick = nullptr;
      }
      item.object = &go;
      item.rect = base.rect;
      item.clip = base.clip;
      item.alpha = base.alpha;
      item.held = base.held;
      item.dimmed = base.dimmed;
      if (item.kind == UiItemKind::Image) item.joystick = base.joystick;
      item.order = order++;
      out.push_back(item);
    }
  }
  // std::sort does not keep equal elements in place, so items of one object need their order
  // number. For different objects, a comes first when b is drawn above it.
  std::sort(out.begin(), out.end(), [](const UiDrawItem& a, const UiDrawItem& b) {
    if (a.object == b.object) return a.order < b.order;
    return DrawnAbove(*b.object, *a.object);
  });
}

UiDrawList BuildUiDrawList(const World& world, Vec2 screen, const InputField* focused) {
  UiDrawList out;
  BuildUiDrawList(world, screen, out, focused);
  return out;
}

}  // namespace engine
