#pragma once
// The drawing order of whole widget trees.
//
// A Canvas on a root object places that root's tree among the other roots:
// roots are drawn, and therefore picked, in ascending sortingOrder, and roots
// of equal order in the order they were created (what is drawn later is on
// top; see Picking.h). A root without a Canvas counts as order 0, as does a
// disabled Canvas; a Canvas below the root has no effect.
//
// The orders in use:
//   0    every scene's canvases (menus, the HUD, the register's screen)
//   100  the monetisation package's persistent canvas (toast, dialogs, ads),
//        above whatever scene is loaded after it
#include "engine/object/Component.h"

namespace engine {

class Canvas : public Component {
 public:
  static constexpr int kSceneOrder = 0;
  static constexpr int kPackageOrder = 100;

  int sortingOrder() const { return sortingOrder_; }
  void sortingOrder(int order) { sortingOrder_ = order; }

  // The order of the root that go belongs to.
  static int RootOrder(const GameObject& go);

 private:
  int sortingOrder_ = kSceneOrder;
};

}  // namespace engine
