#pragma once
// Vector and rotation helpers on glm for the engine's conventions:
// left-handed, Y up, +Z forward; angles in degrees at the API; Euler angles
// applied Z first, then X, then Y (q = qY * qX * qZ).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Cyan() { return {0, 1, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
Color Lerp(const Color& a, const Color& b, float t);

namespace math {

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline Quat Identity() { return Quat(1.f, 0.f, 0.f, 0.f); }

// Rotation from Euler angles in degrees (Z, then X, then Y).
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Euler angles in degrees, each wrapped to [0, 360).
Vec3 EulerAngles(const Quat& q);

// Rotation whose +Z looks along forward with the given up. Returns identity for
// a zero forward, and a rotation about a fallback up when forward is parallel
// to up.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Angle in degrees between two rotations, in [0, 180].
float Angle(const Quat& a, const Quat& b);
// Spherical interpolation the short way; t is clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat AngleAxis(float degrees, const Vec3& axis);

float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float InverseLerp(float a, float b, float v);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance);
float Repeat(float t, float length);  // t mod length in [0, length)
bool Approximately(float a, float b);

// Catmull-Rom point between p1 and p2 at t in [0, 1] (centripetal-free, uniform).
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t);

}  // namespace math
}  // namespace engine
