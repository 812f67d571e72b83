#pragma once
// Position, rotation and scale of a game object relative to its parent.
// World values are computed from the parent chain on demand.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Local values (relative to the parent).
  const Vec3& localPosition() const { return localPosition_; }
  void localPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
  }
  const Quat& localRotation() const { return localRotation_; }
  void localRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
  }
  const Vec3& localScale() const { return localScale_; }
  void localScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
  }
  Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
  void localEulerAngles(const Vec3& deg) { localRotation(math::Euler(deg)); }

  // World values.
  Vec3 position() const;
  void position(const Vec3& p);
  Quat rotation() const;
  void rotation(const Quat& q);
  Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void eulerAngles(const Vec3& deg) { rotation(math::Euler(deg)); }
  Vec3 lossyScale() const;
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  // Cached; recomputed after this transform or an ancestor changed.
  const Mat4& localToWorldMatrix() const;
  // Changes whenever the world pose may have changed (this transform, an
  // ancestor or the parent changed) since it was last read; a cache keyed on
  // it is valid while the value stays the same.
  std::uint32_t version() const { return version_; }
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }

  void Translate(const Vec3& worldDelta) { position(position() + worldDelta); }
  void Rotate(const Vec3& eulerDegrees);  // in local space, like a child rotation
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));

  // Hierarchy. SetParent keeps the world position, rotation and scale unless
  // worldPositionStays is false. A parent that would make a cycle is refused.
  Transform* parent() const { return parent_; }
  bool SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  std::size_t childCount() const { return children_.size(); }
  Transform* GetChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  Transform* Find(std::string_view childName) const;  // direct children only
  bool IsChildOf(const Transform& other) const;       // true for itself too
  int siblingIndex() const;

 private:
  friend class GameObject;
  friend class World;
  void DetachChild(Transform* c);
  // Invariant: a dirty transform has only dirty descendants.
  void MarkDirty();
  void Refresh() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = math::Identity();
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{1.f};
  mutable Quat worldRotation_ = math::Identity();
  mutable bool dirty_ = true;
  std::uint32_t version_ = 0;
};

}  // namespace engine
