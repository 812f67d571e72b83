#include "engine/physics/Rigidbody.h"

#include "engine/object/World.h"
#include "engine/physics/Physics.h"

namespace engine {

Rigidbody::~Rigidbody() {
  if (physics_) physics_->Unregister(*this);
}

void Rigidbody::OnEnable() { gameObject().world().physics().Register(*this); }

void Rigidbody::OnDisable() {
  if (physics_) physics_->Unregister(*this);
  resting_ = false;
}

void Rigidbody::OnDestroy() {
  if (physics_) physics_->Unregister(*this);
}

}  // namespace engine
