/*
 * Implements the interpolation, rotation and scalar helpers behind the math header. Angles come in
 * and go out in degrees and are converted to radians only around the glm calls. The interpolating
 * functions share Clamp01, and functions that divide by a length or a range mostly test it first.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

Color Lerp(const Color& a, const Color& b, float t) {
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

Quat Euler(const Vec3& d) {
  const Vec3 r = d * kDeg2Rad;
  Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

static float Wrap360(float deg) {
  float w = std::fmod(deg, 360.f);
  if (w < 0) w += 360.f;
  // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
  if (w >= 360.f) w -= 360.f;
  // Values a hair below 360 from rounding read as 0.
  if (360.f - w < 1e-4f) w = 0.f;
  return w;
}

Vec3 EulerAngles(const Quat& q) {
  const glm::mat4 m = glm::mat4_cast(glm::normalize(q));
  float y = 0, x = 0, z = 0;
  // The extraction order must match qy * qx * qz in Euler, or the angles would describe another
  // rotation.
  glm::extractEulerAngleYXZ(m, y, x, z);
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Identity();
  const Vec3 f = forward / len;
  Vec3 u = glm::length(up) < 1e-6f ? Vec3(0, 1, 0) : glm::normalize(up);
  if (std::abs(glm::dot(f, u)) > 0.9999f) {
    // forward parallel to up: pick another up so the result stays a rotation
    u = std::abs(f.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
  }
  return glm::normalize(glm::quatLookAtLH(f, u));
}

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence abs; min keeps rounding from pushing acos out of its
  // domain.
  const float c = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  // Angles under about 0.16 degrees read as 0, because acos is imprecise this close to 1.
  if (c > 0.999999f) return 0.f;
  return 2.f * std::acos(c) * kRad2Deg;
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance) {
  const Vec3 d = to - from;
  const float len = glm::length(d);
  // Returning the target itself avoids overshoot and a division by a near-zero length.
  if (len <= maxDistance || len < 1e-9f) return to;
  return from + d / len * maxDistance;
}

float Repeat(float t, float length) {
  if (length <= 0) return 0;
  float r = std::fmod(t, length);
  // fmod keeps the sign of t: Repeat(-1, 3) gets -1 and returns 2.
  if (r < 0) r += length;
  return r;
}

bool Approximately(float a, float b) {
  // The tolerance is relative for magnitudes above 1 and a fixed 1e-6 below.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                 (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3);
}

}  // namespace math
}  // namespace engine
