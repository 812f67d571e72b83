#include "engine/physics/Collider.h"

#include <algorithm>
#include <typeinfo>

#include "engine/object/Transform.h"
#include "engine/object/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
  // Every path that ends a collider passes OnDisable or OnDestroy first; this
  // only keeps the physics from holding a dangling proxy if one did not.
  if (physics_) physics_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // GetComponentInParent<Rigidbody>, without its casts: Rigidbody is final,
  // so an exact type match finds the same component. Steps call this for
  // every collider that moved while bodies exist.
  for (const Transform* level = &transform(); level; level = level->parent())
    for (const auto& c : level->gameObject().components()) {
      Component& component = *c;
      if (typeid(component) == typeid(Rigidbody)) return static_cast<Rigidbody*>(&component);
    }
  return nullptr;
}

void Collider::OnEnable() { gameObject().world().physics().Register(*this); }

void Collider::OnDisable() {
  if (physics_) physics_->Unregister(*this);
}

void Collider::OnDestroy() {
  if (physics_) physics_->Unregister(*this);
}

void Collider::isTrigger(bool on) {
  isTrigger_ = on;
  if (physics_) physics_->TriggerChanged(*this);
}

void Collider::center(const Vec3& c) {
  center_ = c;
  VolumeChanged();
}

void Collider::VolumeChanged() {
  if (physics_) physics_->Touch(*this);
}

void BoxCollider::size(const Vec3& s) {
  size_ = glm::abs(s);
  VolumeChanged();
}

Shape BoxCollider::worldShape() const {
  const Transform& t = transform();
  const Vec3 point(t.localToWorldMatrix() * Vec4(center(), 1.f));
  return Shape::Box(point, t.rotation(), size_ * t.lossyScale() * 0.5f);
}

void SphereCollider::radius(float r) {
  radius_ = r < 0 ? -r : r;
  VolumeChanged();
}

Shape SphereCollider::worldShape() const {
  const Transform& t = transform();
  const Vec3 point(t.localToWorldMatrix() * Vec4(center(), 1.f));
  const Vec3 s = glm::abs(t.lossyScale());
  return Shape::Sphere(point, radius_ * std::max({s.x, s.y, s.z}));
}

}  // namespace engine
