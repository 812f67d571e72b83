/*
 * Finds which widget a screen point reaches by testing the world's hit-testable components and
 * keeping the one drawn on top. DrawnAbove supplies the order from the hierarchy, and Rect,
 * CanvasGroup and the scroll views above decide whether a candidate counts. PickButton builds on
 * PickTarget by climbing from the hit object to a button. Nothing is cached between calls, so each
 * pick sees the current layout.
 */
#include "engine/ui/Picking.h"

#include "engine/object/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Rect.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

bool CarriesTarget(const GameObject& go) {
  for (const auto& c : go.components()) {
    if (!c->enabled()) continue;
    const Component* p = c.get();
    if (dynamic_cast<const Button*>(p) || dynamic_cast<const Slider*>(p) ||
        dynamic_cast<const InputField*>(p))
      return true;
    if (const auto* img = dynamic_cast<const Image*>(p); img && img->raycastTarget()) return true;
  }
  return false;
}

// Inside the view of every scroll view above go.
bool InsideViews(const GameObject& go, Vec2 point, Vec2 screenSize) {
  // Starting at the parent means a scroll view's own object is not tested against its own view,
  // only against those further up.
  for (const Transform* t = go.transform().parent(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (const auto* s = dynamic_cast<const ScrollRect*>(c.get()))
        if (!s->ViewRect(screenSize).Contains(point)) return false;
  return true;
}

int Depth(const Transform* t) {
  int d = 0;
  for (; t->parent(); t = t->parent()) ++d;
  return d;
}

}  // namespace

bool DrawnAbove(const GameObject& a, const GameObject& b) {
  const Transform* ta = &a.transform();
  const Transform* tb = &b.transform();
  if (ta == tb) return false;
  int da = Depth(ta);
  int db = Depth(tb);
  // Lift the deeper object to the other's depth. If the two then coincide, one was the other's
  // ancestor, and the deeper one is drawn on top.
  for (; da > db; --da) ta = ta->parent();
  if (ta == tb) return true;  // b is an ancestor of a: children draw over parents
  for (; db > da; --db) tb = tb->parent();
  if (ta == tb) return false;  // a is an ancestor of b
  // Climb in step until both are children of one parent, or both are roots, whose parents are both
  // null. The comparison then concerns those branches, not a and b themselves.
  while (ta->parent() != tb->parent()) {
    ta = ta->parent();
    tb = tb->parent();
  }
  if (!ta->parent()) {
    const int oa = Canvas::RootOrder(ta->gameObject());
    const int ob = Canvas::RootOrder(tb->gameObject());
    if (oa != ob) return oa > ob;
    // Equal root orders fall back to the instance id, the larger one being on top.
    return ta->gameObject().instanceId() > tb->gameObject().instanceId();
  }
  return ta->siblingIndex() > tb->siblingIndex();
}

bool IsPointerTarget(const GameObject& go) {
  return go.activeInHierarchy() && CarriesTarget(go) && CanvasGroup::BlocksRaycastsAt(go);
}

GameObject* PickTarget(const World& world, Vec2 screenPoint, Vec2 screenSize) {
  GameObject* best = nullptr;
  for (Component* c : world.hitTestables()) {
    GameObject& go = c->gameObject();
    // An object may be listed once for each of its hit-testable components.
    if (&go == best) continue;
    if (const auto* img = dynamic_cast<const Image*>(c); img && !img->raycastTarget()) continue;
    // Order is compared first, so a candidate that could not win skips the layout and group
    // checks. best changes only after those pass, so a rejected object never hides a lower one.
    if (best && !DrawnAbove(go, *best)) continue;
    const Rect* r = go.GetComponent<Rect>();
    if (!r || !r->Contains(screenPoint, screenSize) || !CanvasGroup::BlocksRaycastsAt(go) ||
        !InsideViews(go, screenPoint, screenSize))
      continue;
    best = &go;
  }
  return best;
}

Button* PickButton(const World& world, Vec2 screenPoint, Vec2 screenSize) {
  const GameObject* hit = PickTarget(world, screenPoint, screenSize);
  for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* b = dynamic_cast<Button*>(c.get()); b && b->enabled()) return b->pressable() ? b : nullptr;
  return nullptr;
}

std::vector<Button*> PressableButtons(const World& world) {
  std::vector<Button*> out;
  for (Component* c : world.hitTestables())
    if (auto* b = dynamic_cast<Button*>(c); b && b->pressable()) out.push_back(b);
  return out;
}

}  // namespace engine
