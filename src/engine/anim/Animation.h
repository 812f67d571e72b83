#pragma once
// The world's animation system (World::animation()): the registry of
// animators and the inverse-kinematics pass.
//
// Contract:
//  1. Animators register on creation and unregister on destruction, in
//     creation order.
//  2. IKPass (world phase 6, after LateUpdate) visits every animator that is
//     enabled, on an active object, with ikPass() true, and calls
//     OnAnimatorIK(0) on each active and enabled component of its object, in
//     component order.
//  3. Everything is re-checked before each call, so callbacks may disable,
//     deactivate or destroy animators, components and objects: an animator
//     that stops qualifying gets no further calls in that pass. Animators and
//     components made during the pass join the next one.
//  4. The pass does not allocate.
#include <cstddef>
#include <vector>

namespace engine {

class Animator;

class Animation {
 public:
  Animation() = default;
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;

  void IKPass();

  std::size_t animatorCount() const;

 private:
  friend class Animator;
  void Register(Animator& a);
  void Unregister(Animator& a);

  std::vector<Animator*> animators_;  // creation order; null where one died during a pass
  int passing_ = 0;
  bool holes_ = false;
};

}  // namespace engine
