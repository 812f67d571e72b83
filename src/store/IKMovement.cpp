/*
 * Feeds scene targets to the animator's limb goals. Start caches the animator that OnAnimatorIK
 * depends on, and each pass rereads the target fields, so a target swapped at run time counts from
 * the next pass.
 */
#include "store/IKMovement.h"

#include <array>
#include <utility>

#include "engine/anim/Animator.h"

namespace game {

using engine::AvatarIKGoal;

void IKMovement::Start() { animator = GetComponent<engine::Animator>(); }

void IKMovement::OnAnimatorIK(int /*layer*/) {
  if (!animator) return;
  const std::array<std::pair<AvatarIKGoal, engine::Transform*>, 4> limbs{{
      {AvatarIKGoal::RightHand, rightHandTarget},
      {AvatarIKGoal::LeftHand, leftHandTarget},
      {AvatarIKGoal::RightFoot, rightFootTarget},
      {AvatarIKGoal::LeftFoot, leftFootTarget},
  }};
  for (const auto& [goal, target] : limbs) {
    // Checked before the target, so switching off also zeroes the weights of a limb whose target
    // is null.
    if (!ikActive) {
      animator->SetIKPositionWeight(goal, 0.f);
      animator->SetIKRotationWeight(goal, 0.f);
      continue;
    }
    if (!target) continue;
    animator->SetIKPositionWeight(goal, ikWeight);
    animator->SetIKRotationWeight(goal, ikWeight);
    animator->SetIKPosition(goal, target->position());
    animator->SetIKRotation(goal, target->rotation());
  }
}

}  // namespace game
