#pragma once
// A group setting over a widget subtree: transparency and input.
//
// The effective value at an object combines the enabled groups on the object
// itself and on its ancestors, nearest first, and stops after the first group
// that ignores its parent groups. A disabled group has no effect.
//   alpha           product of the groups' alphas
//   interactable    every group is interactable
//   blocksRaycasts  every group blocks raycasts; where one does not, the
//                   subtree is transparent to the pointer (it can be neither
//                   pressed nor block what lies beneath)
#include "engine/object/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
 public:
  // In [0, 1]; writes are clamped, NaN becomes 0.
  float alpha() const { return alpha_; }
  void alpha(float a);
  bool interactable() const { return interactable_; }
  void interactable(bool on) { interactable_ = on; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void blocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void ignoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  // Effective values at this group's object.
  float effectiveAlpha() const { return AlphaAt(gameObject()); }
  bool effectiveInteractable() const { return InteractableAt(gameObject()); }

  // Effective values at any object (1 / true where no group applies).
  static float AlphaAt(const GameObject& go);
  static bool InteractableAt(const GameObject& go);
  static bool BlocksRaycastsAt(const GameObject& go);
  // Both of the above: whether the groups let a player operate a widget here.
  static bool AllowsInputAt(const GameObject& go);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
