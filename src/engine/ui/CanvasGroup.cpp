/*
 * Combines the group settings that apply at an object by walking from it towards the root. The
 * static queries share one walk and differ only in what they fold: a product for alpha, a logical
 * and for the input flags, starting from 1 or true.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/object/GameObject.h"

namespace engine {

namespace {

// Calls f(group) for each group that applies at go, nearest first.
template <class F>
void ForEachGroup(const GameObject& go, F&& f) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    bool stop = false;
    for (const auto& c : t->gameObject().components()) {
      const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      if (!g || !g->enabled()) continue;
      f(*g);
      // Checked only after the object's remaining components, so a second group on the same object
      // still counts.
      stop = stop || g->ignoreParentGroups();
    }
    if (stop) return;
  }
}

}  // namespace

void CanvasGroup::alpha(float a) { alpha_ = std::isnan(a) ? 0.f : math::Clamp01(a); }

float CanvasGroup::AlphaAt(const GameObject& go) {
  float a = 1;
  // Nested alphas of 0.5 and 0.5 give 0.25.
  ForEachGroup(go, [&](const CanvasGroup& g) { a *= g.alpha(); });
  return a;
}

bool CanvasGroup::InteractableAt(const GameObject& go) {
  bool on = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { on = on && g.interactable(); });
  return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& go) {
  bool on = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts(); });
  return on;
}

bool CanvasGroup::AllowsInputAt(const GameObject& go) {
  bool on = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { on = on && g.interactable() && g.blocksRaycasts(); });
  return on;
}

}  // namespace engine
