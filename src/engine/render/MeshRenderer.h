#pragma once
// A simple shape drawn at its object's transform.
//
// size is the local box the shape fills, centred on the object's origin, in
// local units (before the transform's scale):
//   Box       the box itself
//   Sphere    the ellipsoid inscribed in the box
//   Cylinder, Capsule   upright along local Y, inscribed in the box
//   Plane     flat in local XZ, facing +Y: size.x by size.z (size.y ignored)
//   Quad      flat in local XY, facing -Z: size.x by size.y (size.z ignored)
// bounds() is the world axis-aligned box around that local box under the
// object's full local-to-world transform (rotation, scale and a parent's
// non-uniform scale included): the smallest box holding its eight corners.
// A Plane's bounds are flat (zero height) when it lies level.
#include <memory>

#include "engine/math/Geometry.h"
#include "engine/object/Component.h"
#include "engine/render/Material.h"

namespace engine {

enum class MeshShape { Box, Sphere, Cylinder, Capsule, Plane, Quad };

class MeshRenderer : public Component {
 public:
  MeshShape shape() const { return shape_; }
  void shape(MeshShape s) { shape_ = s; }
  const Vec3& size() const { return size_; }
  void size(const Vec3& s) { size_ = glm::abs(s); }

  const std::shared_ptr<Material>& material() const { return material_; }
  void material(std::shared_ptr<Material> m) { material_ = std::move(m); }

  // The local box the shape fills (size with a flat shape's ignored axis at 0).
  Vec3 localSize() const;
  Bounds bounds() const;

 private:
  MeshShape shape_ = MeshShape::Box;
  Vec3 size_{1, 1, 1};
  std::shared_ptr<Material> material_;
};

}  // namespace engine
