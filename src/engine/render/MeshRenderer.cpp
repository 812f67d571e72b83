#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/object/Transform.h"

namespace engine {

Vec3 MeshRenderer::localSize() const {
  switch (shape_) {
    case MeshShape::Plane:
      return {size_.x, 0.f, size_.z};
    case MeshShape::Quad:
      return {size_.x, size_.y, 0.f};
    default:
      return size_;
  }
}

Bounds MeshRenderer::bounds() const {
  const Mat4 m = transform().localToWorldMatrix();
  const Vec3 half = localSize() * 0.5f;
  // For an affine map the box around the transformed corners has, on each
  // world axis, a half-size of the sum of |m[col][row]| * local half-size.
  Vec3 extents(0.f);
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) extents[row] += std::abs(m[col][row]) * half[col];
  Bounds b;
  b.center = Vec3(m[3]);
  b.extents = extents;
  return b;
}

}  // namespace engine
