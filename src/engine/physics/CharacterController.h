#pragma once
// The walking body of the player: an upright capsule that slides along solid
// colliders and stands on the floor plane.
//
// Contract of Move(delta):
//  1. Only the horizontal part of delta is used (walking, no jumping); the
//     body's bottom is put on Physics::floorHeight.
//  2. The capsule is tested as a circle of `radius` in the floor plane against
//     the footprints of the non-trigger colliders on `collisionMask` whose
//     height range meets the capsule's, other than colliders on this object and
//     its children. A box turned only about the vertical has an exact
//     rectangular footprint; a tilted box uses its world bounds; a sphere a
//     circle of its full radius.
//  3. The move advances in steps of at most half the radius, each followed by
//     pushing the body out of what it touches, so the part of the move into a
//     wall is removed and the part along it is kept (sliding), and a thin wall
//     cannot be passed through.
//  4. A step after which the body would still overlap something (a corner or
//     a gap narrower than the body) is undone and the move stops there: a
//     Move never ends inside a solid collider. A body that code placed inside
//     one is pushed out by its next Move when there is room.
// Dimensions are world metres; the transform's scale and rotation do not
// change the capsule.
#include <vector>

#include "engine/math/Math.h"
#include "engine/object/Component.h"
#include "engine/physics/Physics.h"

namespace engine {

class CharacterController final : public Component {
 public:
  float radius() const { return radius_; }
  void radius(float r);
  float height() const { return height_; }  // at least twice the radius
  void height(float h);
  // Offset of the capsule's centre from the transform's position (world axes).
  const Vec3& center() const { return center_; }
  void center(const Vec3& c) { center_ = c; }
  LayerMask collisionMask() const { return collisionMask_; }
  void collisionMask(LayerMask m) { collisionMask_ = m; }
  // True once a Move has stood the body on the floor.
  bool isGrounded() const { return grounded_; }

  // Moves by delta (world metres); true when a collider blocked or deflected
  // the move. Does nothing on an inactive or disabled controller.
  bool Move(const Vec3& delta);

 private:
  // A solid's footprint in the floor plane (x, z).
  struct Footprint {
    Vec2 center;
    Vec2 u, v;     // unit axes of a rectangle
    Vec2 half;     // rectangle half-size along u, v (metres)
    float radius;  // circle radius (metres), when circle is set
    bool circle;
  };
  bool PushOut(Vec2& c) const;
  bool Overlaps(const Vec2& c) const;

  float radius_ = 0.5f;
  float height_ = 2.f;
  Vec3 center_{0, 0, 0};
  LayerMask collisionMask_ = kAllLayers;
  bool grounded_ = false;
  std::vector<Shape> shapes_;          // scratch of the solids near a move
  std::vector<Footprint> footprints_;  // scratch
};

}  // namespace engine
