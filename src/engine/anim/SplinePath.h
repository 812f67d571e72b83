#pragma once
// A Catmull-Rom path through control points given in its object's local
// space, and a follower that travels along it.
//
// SplinePath contract:
//  1. The curve passes through every control point; a closed path joins the
//     last point back to the first.
//  2. Distances are world metres along the curve, measured on the world
//     positions of the control points: moving, turning or scaling the path's
//     object (or a parent) moves and stretches the curve with it.
//  3. PointAtDistance and DirectionAtDistance take any distance: a closed
//     path wraps it around, an open one clamps it to [0, length()].
//  4. The curve is rebuilt lazily when the points or the object's placement
//     changed; queries on an unchanged path do not allocate.
//
// SplineFollower contract:
//  1. Each Update it travels speed x the frame's game seconds along its
//     path and puts its own transform there, facing along the curve; its
//     children move with it.
//  2. With loop (the default) the distance wraps at either end, on closed
//     and open paths alike (an open path starts over at its first point);
//     without loop it stops at the end (or at the start, going backwards).
//  3. Without a path, or with one that no longer exists, it stays put.
#include <cstddef>
#include <vector>

#include "engine/anim/CatmullRomCurve.h"
#include "engine/math/Math.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {

class SplinePath : public Component {
 public:
  const std::vector<Vec3>& points() const { return points_; }
  void points(std::vector<Vec3> localPoints);
  void AddPoint(const Vec3& localPoint);
  bool closed() const { return closed_; }
  void closed(bool on);
  int resolution() const { return resolution_; }
  void resolution(int samplesPerSegment);

  float length() const;                            // world metres
  Vec3 PointAtDistance(float distance) const;      // world space
  Vec3 DirectionAtDistance(float distance) const;  // world space, unit; forward for a path without length
  // World metres from the start to control point i.
  float DistanceAtPoint(std::size_t i) const;

 private:
  const CatmullRomCurve& Curve() const;
  float Wrap(float distance) const;

  std::vector<Vec3> points_;  // local space
  bool closed_ = false;
  int resolution_ = 16;  // samples per segment
  mutable CatmullRomCurve curve_;
  mutable std::vector<Vec3> worldPoints_;
  mutable Mat4 builtFor_{0.f};  // the local-to-world matrix the curve was built for
  mutable bool dirty_ = true;
};

class SplineFollower : public Component {
 public:
  const Ref<SplinePath>& path() const { return path_; }
  void path(Ref<SplinePath> p) { path_ = std::move(p); }
  float speed() const { return speed_; }
  void speed(float metresPerSecond) { speed_ = metresPerSecond; }
  bool loop() const { return loop_; }
  void loop(bool on) { loop_ = on; }
  float distance() const { return distance_; }
  // Places the follower at a distance along the path on its next Update.
  void distance(float metres) { distance_ = metres; }

  void Update() override;

 private:
  Ref<SplinePath> path_;
  float speed_ = 1;     // metres per game second
  float distance_ = 0;  // metres along the path
  bool loop_ = true;
};

}  // namespace engine
