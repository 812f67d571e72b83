/*
 * Finds the drawing order of a widget tree by climbing to its root; only a Canvas there is
 * consulted.
 */
#include "engine/ui/Canvas.h"

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace engine {

int Canvas::RootOrder(const GameObject& go) {
  const Transform* t = &go.transform();
  while (t->parent()) t = t->parent();
  const Canvas* canvas = t->gameObject().GetComponent<Canvas>();
  return canvas && canvas->enabled() ? canvas->sortingOrder() : kSceneOrder;
}

}  // namespace engine
