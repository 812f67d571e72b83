#pragma once
// Volumes that rays hit, that triggers report and that bodies rest on.
//
// Contract:
//  1. A collider takes part in physics exactly while it is active and enabled:
//     it registers with the world's Physics in OnEnable and leaves in
//     OnDisable / OnDestroy. Queries never see an inactive, disabled or
//     destroyed collider.
//  2. Leaving ends every trigger contact of the collider at once, with
//     OnTriggerExit to both sides (see Physics.h); registering again reports
//     the contacts as new at the next physics step.
//  3. The volume follows the transform chain live: queries read the current
//     position, rotation and lossy scale, so code may move an object and
//     raycast in the same frame. (The physics caches the volume until the
//     transform's version or the collider's size, centre or radius changes,
//     which the setters report.)
// Colliders are engine types: game code configures them and does not derive
// from them (the registration hooks are final).
#include <cstdint>

#include "engine/math/Geometry.h"
#include "engine/object/Component.h"
#include "engine/physics/Shape.h"

namespace engine {

class Physics;
class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void isTrigger(bool on);
  // Offset of the volume's centre in the object's local space (local metres).
  const Vec3& center() const { return center_; }
  void center(const Vec3& c);

  // World axis-aligned bounds of the volume (of the rotated box for a box).
  Bounds bounds() const { return worldShape().aabb; }
  // The rigid body on this object or the nearest parent that has one.
  Rigidbody* attachedRigidbody() const;
  // The world volume now (engine use: queries, triggers, bodies).
  virtual Shape worldShape() const = 0;

  ~Collider() override;
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  // Tells the physics that the volume changed without the transform changing.
  void VolumeChanged();

 private:
  friend class Physics;
  static constexpr std::uint32_t kNoProxy = 0xffffffffu;
  Physics* physics_ = nullptr;      // set while registered
  std::uint32_t proxy_ = kNoProxy;  // slot in the physics' proxy list
  std::uint64_t serial_ = 0;        // registration number; 0 while unregistered
  Vec3 center_{0, 0, 0};
  bool isTrigger_ = false;
};

class BoxCollider final : public Collider {
 public:
  // Edge lengths before scaling (local metres).
  const Vec3& size() const { return size_; }
  void size(const Vec3& s);
  Shape worldShape() const override;

 private:
  Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
 public:
  // Radius before scaling (local metres); the largest scale component applies.
  float radius() const { return radius_; }
  void radius(float r);
  Shape worldShape() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
