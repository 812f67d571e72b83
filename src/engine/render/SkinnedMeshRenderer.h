#pragma once
// An animated body (a customer). Its outfit is its material: assigning
// another material swaps the outfit.
#include <memory>

#include "engine/object/Component.h"
#include "engine/render/Material.h"

namespace engine {

class SkinnedMeshRenderer : public Component {
 public:
  const std::shared_ptr<Material>& material() const { return material_; }
  void material(std::shared_ptr<Material> m) { material_ = std::move(m); }

 private:
  std::shared_ptr<Material> material_;
};

}  // namespace engine
