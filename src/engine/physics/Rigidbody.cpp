#include "engine/physics/Rigidbody.h"

#include "engine/object/World.h"
#include "engine/physics/Physics.h"

namespace engine {

Rigidbody::~Rigidbody() {
  if (physics_) physics_->Unregister(*this);
}

// A body found by GetComponentInParent matters even while it is disabled
// (colliders on one body never touch), so its appearance (Awake) and its
// end (OnDestroy, which every awoken component gets) are reported too.
void Rigidbody::Awake() { gameObject().world().physics().BodiesChanged(); }

void Rigidbody::OnEnable() { gameObject().world().physics().Register(*this); }

void Rigidbody::OnDisable() {
  if (physics_) physics_->Unregister(*this);
  resting_ = false;
}

void Rigidbody::OnDestroy() {
  if (physics_) physics_->Unregister(*this);
  gameObject().world().physics().BodiesChanged();
}

}  // namespace engine
