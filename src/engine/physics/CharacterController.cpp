#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/object/World.h"

namespace engine {

namespace {

constexpr float kMinRadius = 0.01f;  // metres
// A solid whose height range meets the capsule's by less than this (metres)
// does not block: a floor plate whose top is level with the floor.
constexpr float kHeightSkin = 1e-3f;
// Overlap below this depth (metres) is contact, not penetration; a push-out
// puts the body exactly at its radius, so rounding never re-triggers it.
constexpr float kContactSlop = 1e-4f;
constexpr int kPushIterations = 8;

Vec2 Flat(const Vec3& v) { return Vec2(v.x, v.z); }

Vec2 Unit(const Vec2& v, const Vec2& fallback) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : fallback;
}

}  // namespace

void CharacterController::radius(float r) {
  radius_ = std::max(r, kMinRadius);
  height_ = std::max(height_, 2.f * radius_);
}

void CharacterController::height(float h) { height_ = std::max(h, 2.f * radius_); }

bool CharacterController::Move(const Vec3& delta) {
  if (!isActiveAndEnabled()) return false;
  Physics& physics = gameObject().world().physics();
  Transform& t = transform();
  const float r = radius_;
  const float bottom = physics.floorHeight();
  const float top = bottom + height_;

  Vec3 position = t.position();
  position.y = bottom + 0.5f * height_ - center_.y;
  Vec2 c = Flat(position + center_);
  const Vec2 d = Flat(delta);

  // The solids near the whole move, as footprints in the floor plane.
  const float margin = 2.f * r + 0.1f;
  const Vec2 lo = glm::min(c, c + d) - margin, hi = glm::max(c, c + d) + margin;
  const Bounds region = Bounds::FromMinMax(Vec3(lo.x, bottom, lo.y), Vec3(hi.x, top, hi.y));
  physics.CollectSolids(region, collisionMask_, &t, shapes_);
  footprints_.clear();
  for (const Shape& s : shapes_) {
    if (s.aabb.max().y < bottom + kHeightSkin || s.aabb.min().y > top - kHeightSkin) continue;
    Footprint f{Flat(s.center), Vec2(1, 0), Vec2(0, 1), Vec2(0), 0, false};
    if (s.kind == ShapeKind::Sphere) {
      f.circle = true;
      f.radius = s.radius;
    } else {
      // A box with one axis upright has an exact rectangle as footprint.
      int up = 0;
      for (int k = 1; k < 3; ++k)
        if (std::abs(s.axes[k].y) > std::abs(s.axes[up].y)) up = k;
      if (std::abs(s.axes[up].y) > 0.9999f) {
        const int i = (up + 1) % 3, j = (up + 2) % 3;
        f.u = Unit(Flat(s.axes[i]), Vec2(1, 0));
        f.v = Unit(Flat(s.axes[j]), Vec2(0, 1));
        f.half = Vec2(s.half[i], s.half[j]);
      } else {
        f.half = Flat(s.aabb.extents);
      }
    }
    footprints_.push_back(f);
  }

  bool blocked = PushOut(c);
  const float length = glm::length(d);
  const int steps = std::max(1, static_cast<int>(std::ceil(length / (0.5f * r))));
  const Vec2 step = d / static_cast<float>(steps);
  if (length > 0) {
    for (int s = 0; s < steps; ++s) {
      const Vec2 before = c;
      c += step;
      if (PushOut(c)) blocked = true;
      if (Overlaps(c)) {
        c = before;
        blocked = true;
        break;
      }
    }
  }

  position.x = c.x - center_.x;
  position.z = c.y - center_.z;
  t.position(position);
  grounded_ = true;
  return blocked;
}

// Pushes the circle at c out of every footprint it penetrates, repeating
// while one push moves it into another; true when anything pushed.
bool CharacterController::PushOut(Vec2& c) const {
  const float r = radius_;
  bool pushed = false;
  for (int iter = 0; iter < kPushIterations; ++iter) {
    bool moved = false;
    for (const Footprint& f : footprints_) {
      if (f.circle) {
        const Vec2 d = c - f.center;
        const float dist = glm::length(d);
        const float need = r + f.radius;
        if (dist >= need - kContactSlop) continue;
        c = f.center + Unit(d, Vec2(1, 0)) * need;
        moved = true;
        continue;
      }
      const Vec2 d = c - f.center;
      const Vec2 local(glm::dot(d, f.u), glm::dot(d, f.v));
      const Vec2 closest = glm::clamp(local, -f.half, f.half);
      if (closest == local) {
        // The centre is inside the rectangle: leave by the nearest side.
        const Vec2 room = f.half - glm::abs(local);
        Vec2 out = local;
        if (room.x <= room.y)
          out.x = (local.x < 0 ? -1.f : 1.f) * (f.half.x + r);
        else
          out.y = (local.y < 0 ? -1.f : 1.f) * (f.half.y + r);
        c = f.center + f.u * out.x + f.v * out.y;
        moved = true;
        continue;
      }
      const Vec2 gap = local - closest;
      const float dist = glm::length(gap);
      if (dist >= r - kContactSlop) continue;
      const Vec2 pushedLocal = closest + gap / dist * r;
      c = f.center + f.u * pushedLocal.x + f.v * pushedLocal.y;
      moved = true;
    }
    if (!moved) break;
    pushed = true;
  }
  return pushed;
}

bool CharacterController::Overlaps(const Vec2& c) const {
  const float r = radius_;
  for (const Footprint& f : footprints_) {
    const Vec2 d = c - f.center;
    if (f.circle) {
      if (glm::length(d) < r + f.radius - kContactSlop) return true;
      continue;
    }
    const Vec2 local(glm::dot(d, f.u), glm::dot(d, f.v));
    if (glm::length(local - glm::clamp(local, -f.half, f.half)) < r - kContactSlop) return true;
  }
  return false;
}

}  // namespace engine
