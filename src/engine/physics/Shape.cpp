/*
 * Builds world-space boxes and spheres and answers overlap, containment and ray questions about
 * them. The two builders make sizes non-negative and store world bounds beside the exact volume;
 * the tests rely on both. An overlap first compares those bounds, then picks the exact test for
 * the pair of kinds, while a ray or point goes straight to the test for its kind. Box tests work
 * in the box's own axes, where an oriented box becomes a plain one centred on zero. Nothing here
 * keeps state between calls.
 */
#include "engine/physics/Shape.h"

#include <cmath>

namespace engine {

Shape Shape::Box(const Vec3& center, const Quat& rotation, const Vec3& halfSize) {
  Shape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  s.axes = glm::mat3_cast(rotation);
  // A negative half-size would turn the clamp range in BoxSphere inside out and shrink the bounds
  // below.
  s.half = glm::abs(halfSize);
  // Each local axis adds its reach along each world axis. A box with half-size (1, 1, 1) turned 45
  // degrees about y reaches 0.707 + 0.707 = 1.414 on x and z, and 1 on y.
  const Vec3 ext =
      glm::abs(s.axes[0]) * s.half.x + glm::abs(s.axes[1]) * s.half.y + glm::abs(s.axes[2]) * s.half.z;
  s.aabb.center = center;
  s.aabb.extents = ext;
  return s;
}

Shape Shape::Sphere(const Vec3& center, float radius) {
  Shape s;
  s.kind = ShapeKind::Sphere;
  s.center = center;
  s.radius = std::abs(radius);
  s.half = Vec3(s.radius);
  s.aabb.center = center;
  s.aabb.extents = Vec3(s.radius);
  return s;
}

namespace shape {
namespace {

// Coordinates of a world vector in the box's local axes.
Vec3 ToLocal(const Shape& box, const Vec3& v) {
  return Vec3(glm::dot(v, box.axes[0]), glm::dot(v, box.axes[1]), glm::dot(v, box.axes[2]));
}

bool SphereSphere(const Shape& a, const Shape& b) {
  const Vec3 d = b.center - a.center;
  const float r = a.radius + b.radius;
  return glm::dot(d, d) <= r * r;
}

bool BoxSphere(const Shape& box, const Shape& sphere) {
  const Vec3 local = ToLocal(box, sphere.center - box.center);
  // The clamp gives the box point nearest the sphere's centre, so a centre inside the box leaves d
  // zero and overlaps.
  const Vec3 d = local - glm::clamp(local, -box.half, box.half);
  return glm::dot(d, d) <= sphere.radius * sphere.radius;
}

// Separating-axis test of two oriented boxes: the three face axes of each and
// the nine edge cross products. The small epsilon keeps near-parallel edge
// pairs (whose cross product is almost zero) from reporting a false separation.
bool BoxBox(const Shape& a, const Shape& b) {
  constexpr float kEps = 1e-6f;
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The second box's axes seen from the first, so every later projection is a table lookup.
      R[i][j] = glm::dot(a.axes[i], b.axes[j]);
      AbsR[i][j] = std::abs(R[i][j]) + kEps;
    }
  const Vec3 t = ToLocal(a, b.center - a.center);
  const Vec3& ea = a.half;
  const Vec3& eb = b.half;
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j]) return false;
  }
  // Edge axes are not normalised: both sides of the comparison scale by the same length. The terms
  // of axis i itself vanish from the cross product.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
      const float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
      if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

bool RaySphere(const Shape& s, const Ray& ray, float maxDistance, float& distance, Vec3& normal) {
  const Vec3 m = ray.origin - s.center;
  const float b = glm::dot(m, ray.direction);
  const float c = glm::dot(m, m) - s.radius * s.radius;
  if (c <= 0) {
    distance = 0;
    normal = -ray.direction;
    return true;
  }
  // The origin is outside here, so a ray heading away from the centre cannot hit.
  if (b > 0) return false;
  const float disc = b * b - c;
  if (disc < 0) return false;
  // Nearer root of t² + 2bt + c, which needs a unit direction. From 5 m before a sphere of radius
  // 1: b = -5, c = 24, disc = 1, t = 4.
  const float t = std::max(0.f, -b - std::sqrt(disc));
  if (t > maxDistance) return false;
  distance = t;
  const Vec3 n = ray.GetPoint(t) - s.center;
  const float len = glm::length(n);
  normal = len > 0 ? n / len : -ray.direction;
  return true;
}

bool RayBox(const Shape& s, const Ray& ray, float maxDistance, float& distance, Vec3& normal) {
  const Vec3 o = ToLocal(s, ray.origin - s.center);
  const Vec3 d = ToLocal(s, ray.direction);
  float tmin = 0, tmax = maxDistance;
  // Stays -1 when no face is entered beyond distance 0, as from an origin inside; the normal then
  // faces back along the ray.
  int enterAxis = -1;
  float enterSign = 0;
  for (int a = 0; a < 3; ++a) {
    const float h = s.half[a];
    // A ray parallel to this pair of faces never crosses them, and dividing could give 0 / 0.
    if (std::abs(d[a]) < 1e-12f) {
      if (o[a] < -h || o[a] > h) return false;
      continue;
    }
    float t1 = (-h - o[a]) / d[a], t2 = (h - o[a]) / d[a];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      enterAxis = a;
      enterSign = d[a] > 0 ? -1.f : 1.f;
    }
    // A box behind the origin has a negative exit, which pulls tmax below tmin and ends in a miss.
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  distance = tmin;
  normal = enterAxis < 0 ? -ray.direction : s.axes[enterAxis] * enterSign;
  return true;
}

}  // namespace

bool Overlap(const Shape& a, const Shape& b) {
  if (!a.aabb.Intersects(b.aabb)) return false;
  if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) return SphereSphere(a, b);
  if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return BoxBox(a, b);
  // BoxSphere takes the box first, so a mixed pair is swapped when needed.
  return a.kind == ShapeKind::Box ? BoxSphere(a, b) : BoxSphere(b, a);
}

bool Contains(const Shape& s, const Vec3& p) {
  if (s.kind == ShapeKind::Sphere) {
    const Vec3 d = p - s.center;
    return glm::dot(d, d) <= s.radius * s.radius;
  }
  const Vec3 local = glm::abs(ToLocal(s, p - s.center));
  return local.x <= s.half.x && local.y <= s.half.y && local.z <= s.half.z;
}

bool Raycast(const Shape& s, const Ray& ray, float maxDistance, float& distance, Vec3& normal) {
  return s.kind == ShapeKind::Sphere ? RaySphere(s, ray, maxDistance, distance, normal)
                                     : RayBox(s, ray, maxDistance, distance, normal);
}

}  // namespace shape
}  // namespace engine
