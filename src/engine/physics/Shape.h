#pragma once
// World-space collider volumes and the exact tests between them.
//
// A collider's volume is computed from its transform chain: the centre goes
// through the world matrix (every parent's position, rotation and scale); the
// orientation is the world rotation; the size is scaled by the lossy scale
// (the product of the local scales, which ignores the shear a rotated parent
// with non-uniform scale would give). Boxes are tested as oriented boxes everywhere (rays, overlaps,
// triggers); a sphere's radius grows with the largest scale component.
#include <cstdint>

#include "engine/math/Geometry.h"

namespace engine {

enum class ShapeKind : std::uint8_t { Box, Sphere };

struct Shape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center{0, 0, 0};  // world metres
  glm::mat3 axes{1.f};   // world directions of the local x, y, z axes (unit, orthogonal)
  Vec3 half{0, 0, 0};    // box half-size along the axes, world metres
  float radius = 0;      // sphere radius, world metres
  Bounds aabb;           // world axis-aligned bounds of the volume

  static Shape Box(const Vec3& center, const Quat& rotation, const Vec3& halfSize);
  static Shape Sphere(const Vec3& center, float radius);
};

namespace shape {

bool Overlap(const Shape& a, const Shape& b);
bool Contains(const Shape& s, const Vec3& p);
// Entry distance of the ray into s within [0, maxDistance], with the outward
// surface normal there. A ray that starts inside s reports distance 0.
bool Raycast(const Shape& s, const Ray& ray, float maxDistance, float& distance, Vec3& normal);

}  // namespace shape
}  // namespace engine
