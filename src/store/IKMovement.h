#pragma once
// Pins a character's hands and feet to target points in the animator's
// inverse-kinematics pass (after LateUpdate, every frame).
//
// Each pass, with the animator taken from this object at start-up:
//  1. no animator: nothing;
//  2. ikActive false: position and rotation weights of all four limb goals
//     set to 0 (the animation alone places the limbs);
//  3. otherwise each limb with a target (right hand, left hand, right foot,
//     left foot) gets weights ikWeight and the target's world position and
//     rotation; a limb without a target is left as the animation has it.
// The hip and spine targets are carried for the scene and drive nothing.
#include "engine/object/World.h"

namespace engine {
class Animator;
}

namespace game {

class IKMovement : public engine::Component {
 public:
  engine::Animator* animator = nullptr;  // taken from this object at start-up
  bool ikActive = true;
  // Scene points, each optional.
  engine::Transform* rightHandTarget = nullptr;
  engine::Transform* leftHandTarget = nullptr;
  engine::Transform* rightFootTarget = nullptr;
  engine::Transform* leftFootTarget = nullptr;
  engine::Transform* hipTarget = nullptr;
  engine::Transform* spineTarget = nullptr;
  float ikWeight = 1.f;  // 0..1, position and rotation alike

  void Start() override;
  void OnAnimatorIK(int layer) override;
};

}  // namespace game
