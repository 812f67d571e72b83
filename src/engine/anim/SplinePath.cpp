/*
 * Places a local-space curve in the world and moves objects along it. Setters only mark the path
 * dirty; every query goes through Curve, which rebuilds when needed. The follower advances a
 * distance each frame, then asks the path for position and heading there.
 */
#include "engine/anim/SplinePath.h"

#include <algorithm>

#include "engine/object/World.h"

namespace engine {

// ------------------------------------------------------------ SplinePath ---

void SplinePath::points(std::vector<Vec3> localPoints) {
  points_ = std::move(localPoints);
  dirty_ = true;
}

void SplinePath::AddPoint(const Vec3& localPoint) {
  points_.push_back(localPoint);
  dirty_ = true;
}

void SplinePath::closed(bool on) {
  closed_ = on;
  dirty_ = true;
}

void SplinePath::resolution(int samplesPerSegment) {
  resolution_ = std::max(samplesPerSegment, 1);
  dirty_ = true;
}

const CatmullRomCurve& SplinePath::Curve() const {
  const Mat4 m = transform().localToWorldMatrix();
  // The matrix is compared on each query, so moving, turning or scaling the object triggers a
  // rebuild without any notification.
  if (dirty_ || m != builtFor_) {
    // A Catmull-Rom point is an affine blend of its control points, so the
    // curve through the world points is the world image of the local curve.
    worldPoints_.resize(points_.size());
    for (std::size_t i = 0; i < points_.size(); ++i) worldPoints_[i] = Vec3(m * Vec4(points_[i], 1.f));
    // Built from world points, so lengths and distances include the object's scale.
    curve_.Build(worldPoints_, closed_, resolution_);
    builtFor_ = m;
    dirty_ = false;
  }
  return curve_;
}

float SplinePath::length() const { return Curve().length(); }

float SplinePath::Wrap(float distance) const {
  const CatmullRomCurve& c = Curve();
  // Open paths pass the distance on unchanged, as the curve clamps it; a zero length must not
  // reach Repeat.
  if (!closed_ || c.length() <= 0) return distance;
  return math::Repeat(distance, c.length());
}

Vec3 SplinePath::PointAtDistance(float distance) const {
  const CatmullRomCurve& c = Curve();
  if (c.pointCount() == 0) return transform().position();
  return c.PointAtDistance(Wrap(distance));
}

Vec3 SplinePath::DirectionAtDistance(float distance) const {
  const Vec3 d = Curve().TangentAtDistance(Wrap(distance));
  // A path without length has no tangent, so the object's own forward stands in.
  return glm::length(d) > 0 ? d : transform().forward();
}

float SplinePath::DistanceAtPoint(std::size_t i) const { return Curve().DistanceAtPoint(i); }

// -------------------------------------------------------- SplineFollower ---

void SplineFollower::Update() {
  const SplinePath* p = path_.get();
  if (!p) return;
  const float length = p->length();
  distance_ += speed_ * gameObject().world().time().deltaTime();
  // With length 10, a step from 9.5 to 10.5 gives 0.5 when looping and 10 otherwise. Storing the
  // bounded value keeps a stopped follower from building up distance it would have to undo on
  // reversing.
  if (length <= 0)
    distance_ = 0;
  else if (loop_)
    distance_ = math::Repeat(distance_, length);
  else
    distance_ = std::clamp(distance_, 0.f, length);
  Transform& t = transform();
  t.position(p->PointAtDistance(distance_));
  t.rotation(math::LookRotation(p->DirectionAtDistance(distance_)));
}

}  // namespace engine
