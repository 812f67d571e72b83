/*
 * Answers ray, point and overlap queries on boxes stored as centre and half-size. The corners are
 * derived on demand from those two fields, so they cannot drift apart. Encapsulate goes through
 * the corners and rebuilds the box, while IntersectRay clips the ray against one axis at a time.
 */
#pragma once
// Rays and axis-aligned boxes shared by physics, rendering and navigation.
#include <algorithm>
#include <limits>

#include "engine/math/Math.h"

namespace engine {

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
  Ray() = default;
  // A zero vector cannot be normalized, so it falls back to +Z and the direction stays unit
  // length.
  Ray(const Vec3& o, const Vec3& d)
      : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : Vec3(0, 0, 1)) {}
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// An axis-aligned box given by its centre and half-size.
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};

  Bounds() = default;
  Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}
  // Passes the full size, which the constructor halves: corners 0 and 4 give centre 2 and extents
  // 2.
  static Bounds FromMinMax(const Vec3& mn, const Vec3& mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

  Vec3 size() const { return extents * 2.f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  bool Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& o) const {
    const Vec3 d = glm::abs(o.center - center);
    const Vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  // Distance along the ray to the first point inside the box, if any within maxDistance.
  bool IntersectRay(const Ray& ray, float& distance,
                    float maxDistance = std::numeric_limits<float>::infinity()) const {
    // Starting at 0 makes a ray that begins inside the box report distance 0, and rejects boxes
    // behind it.
    float tmin = 0.f, tmax = maxDistance;
    const Vec3 mn = min(), mx = max();
    for (int a = 0; a < 3; ++a) {
      const float o = ray.origin[a], d = ray.direction[a];
      if (std::abs(d) < 1e-12f) {
        if (o < mn[a] || o > mx[a]) return false;
        continue;
      }
      float t1 = (mn[a] - o) / d, t2 = (mx[a] - o) / d;
      // A negative direction meets the max face first.
      if (t1 > t2) std::swap(t1, t2);
      tmin = std::max(tmin, t1);
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return false;
    }
    distance = tmin;
    return true;
  }
};

}  // namespace engine
