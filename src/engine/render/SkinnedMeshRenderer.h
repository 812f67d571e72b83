#pragma once
// An animated body (a customer). Its outfit is its material: assigning
// another material swaps the outfit.
//
// The window draws the body as an upright capsule filling the local box of
// `size`, centred on the object's origin (as MeshRenderer's Capsule: the
// radius is half the smaller of x and z, the rest of y is the straight part).
#include <memory>

#include "engine/math/Math.h"
#include "engine/object/Component.h"
#include "engine/render/Material.h"

namespace engine {

class SkinnedMeshRenderer : public Component {
 public:
  const std::shared_ptr<Material>& material() const { return material_; }
  void material(std::shared_ptr<Material> m) { material_ = std::move(m); }

  // Local units, before the transform's scale; negative sizes read as positive.
  const Vec3& size() const { return size_; }
  void size(const Vec3& s) { size_ = glm::abs(s); }

 private:
  std::shared_ptr<Material> material_;
  Vec3 size_{0.5f, 1.1f, 0.3f};
};

}  // namespace engine
