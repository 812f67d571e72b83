#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/object/World.h"
#include "engine/physics/Physics.h"

namespace engine {

Collider::~Collider() {
  // Every path that ends a collider passes OnDisable or OnDestroy first; this
  // only keeps the physics from holding a dangling proxy if one did not.
  if (physics_) physics_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() { gameObject().world().physics().Register(*this); }

void Collider::OnDisable() {
  if (physics_) physics_->Unregister(*this);
}

void Collider::OnDestroy() {
  if (physics_) physics_->Unregister(*this);
}

Shape BoxCollider::worldShape() const {
  const Pose p = WorldPose(transform(), center());
  return Shape::Box(p.point, p.rotation, size_ * p.scale * 0.5f);
}

Shape SphereCollider::worldShape() const {
  const Pose p = WorldPose(transform(), center());
  const Vec3 s = glm::abs(p.scale);
  return Shape::Sphere(p.point, radius_ * std::max({s.x, s.y, s.z}));
}

}  // namespace engine
