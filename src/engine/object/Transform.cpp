/*
 * Computes world poses lazily from local values and the parent chain. Changing a local value marks
 * the transform and its descendants dirty, and Refresh rebuilds the cached matrix and rotation
 * when they are next needed. Setters for world values convert to local ones and go through the
 * local setters, so they mark the same way.
 */
#include "engine/object/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/object/GameObject.h"

namespace engine {

void Transform::MarkDirty() {
  if (dirty_) return;  // its descendants are dirty already
  dirty_ = true;
  ++version_;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::Refresh() const {
  if (!dirty_) return;
  Mat4 local = glm::mat4_cast(localRotation_);
  // Scaling the rotation's columns applies scale first, then rotation, then translation. Without
  // rotation, scale 2 and position 10 take x = 3 to 16.
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = Vec4(localPosition_, 1.f);
  if (parent_) {
    // The parent must be clean before this transform is; otherwise a dirty parent would have a
    // clean child, and the early return in MarkDirty would leave that child stale.
    parent_->Refresh();
    world_ = parent_->world_ * local;
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

const Mat4& Transform::localToWorldMatrix() const {
  Refresh();
  return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
  // A root's world position is its local one, so the matrix need not be rebuilt.
  if (!parent_) return localPosition_;
  Refresh();
  return Vec3(world_[3]);
}

void Transform::position(const Vec3& p) { localPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  Refresh();
  return worldRotation_;
}

void Transform::rotation(const Quat& q) {
  const Quat n = glm::normalize(q);
  // World rotation is parent times local, so the parent's inverse on the left recovers the local
  // part.
  localRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * n) : n);
}

// Multiplies axis by axis and leaves rotations between levels out of account.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  position(p);
  rotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  Refresh();
  return Vec3(world_ * Vec4(local, 1.f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(worldToLocalMatrix() * Vec4(world, 1.f));
}

void Transform::Rotate(const Vec3& eulerDegrees) {
  localRotation(localRotation_ * math::Euler(eulerDegrees));
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  const Vec3 d = worldPoint - position();
  // A target this close gives no usable direction, so the rotation is left alone.
  if (glm::length(d) < 1e-6f) return;
  rotation(math::LookRotation(d, up));
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return true;
  // Also refuses the transform itself as parent, as IsChildOf counts it. This check precedes any
  // relinking, so a refusal changes nothing.
  if (newParent && newParent->IsChildOf(*this)) return false;
  // Read before relinking, since afterwards these would be computed through the new parent.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  if (parent_) parent_->DetachChild(this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  dirty_ = false;  // force the walk: descendants must see the new parent
  MarkDirty();
  if (worldPositionStays) {
    position(wp);
    rotation(wr);
    // World scale 6 under a parent scale of 2 gives local 3. A zero parent axis cannot be divided
    // by, so the world value is stored as it is.
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.f);
    localScale(
        Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  // Comes last, so the owner's scene and active state are updated with the new links already in
  // place.
  owner_->OnParentChanged();
  return true;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->gameObject().name() == childName) return c;
  return nullptr;
}

int Transform::siblingIndex() const {
  // A root reports 0, just as a first child does.
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

// Leaves the child's own parent_ untouched; SetParent assigns it right after.
void Transform::DetachChild(Transform* c) { std::erase(children_, c); }

}  // namespace engine
