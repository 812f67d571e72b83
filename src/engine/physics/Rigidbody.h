#pragma once
// A body that gravity moves, or that code moves (kinematic).
//
// Contract, once per physics step while the body is active and enabled:
//  1. A kinematic body is not integrated; only code moves it (velocity is
//     kept but ignored).
//  2. A non-kinematic body gains -9.81 m/s^2 on y when it uses gravity, then
//     moves by velocity x dt.
//  3. A body moving down stops where its volume's bottom meets the floor plane
//     (Physics::floorHeight) or the top of a non-trigger collider below it
//     whose footprint overlaps its own. The volume is the union of the world
//     bounds of its attached non-trigger colliders (of all its colliders when
//     it has only triggers, of its position when it has none); tops are those
//     of world bounds, so a tilted box supports at its highest corner.
//  4. Landing stops the body: its velocity becomes zero (no bounce, no slide).
//     It rests while the support stays and falls again when the support goes.
// Bodies do not push each other or collide sideways; the character controller
// is the only thing that slides along walls.
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/object/Component.h"

namespace engine {

class Physics;

class Rigidbody final : public Component {
 public:
  bool isKinematic() const { return isKinematic_; }
  void isKinematic(bool on) { isKinematic_ = on; }
  bool useGravity() const { return useGravity_; }
  void useGravity(bool on) { useGravity_ = on; }
  const Vec3& velocity() const { return velocity_; }  // world metres per game second
  void velocity(const Vec3& v) { velocity_ = v; }
  // True when the last physics step left the body lying on a support.
  bool isResting() const { return resting_; }

  ~Rigidbody() override;
  // Each hook tells the physics that the bodies changed, so the colliders
  // below look up their attached body again.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Physics;
  static constexpr std::uint32_t kNoSlot = 0xffffffffu;
  Physics* physics_ = nullptr;    // set while registered
  std::uint32_t slot_ = kNoSlot;  // index in the physics' body list
  Vec3 velocity_{0, 0, 0};
  bool isKinematic_ = false;
  bool useGravity_ = true;
  bool resting_ = false;
};

}  // namespace engine
