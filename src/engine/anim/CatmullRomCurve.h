#pragma once
// A uniform Catmull-Rom curve through control points, sampled into a polyline
// with its arc length so that it can be travelled at constant speed. Shared by
// the path tween and the spline path.
//
// Contract:
//  1. The curve passes through every control point in order and starts on the
//     first; an open curve ends on the last, a closed one returns to the first.
//     The polyline holds the control points themselves (bit for bit) at the
//     knots, so travel ends exactly on them.
//  2. An open curve's end tangents come from doubling its end points; a closed
//     curve's neighbours wrap around.
//  3. Distances are measured along the polyline (samplesPerSegment samples per
//     segment) and are clamped to [0, length()]; wrapping a closed curve is up
//     to the caller.
//  4. Build reuses the storage of the previous build: rebuilding a curve with
//     the same number of points does not allocate.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class CatmullRomCurve {
 public:
  void Build(std::span<const Vec3> points, bool closed, int samplesPerSegment);

  std::size_t pointCount() const { return points_.size(); }
  bool closed() const { return closed_; }
  float length() const { return lengths_.empty() ? 0.f : lengths_.back(); }

  Vec3 PointAtDistance(float distance) const;
  // Unit tangent in the direction of travel; zero for a curve without length.
  Vec3 TangentAtDistance(float distance) const;
  // Arc length from the start to control point i, metres. Point 0 is at 0 (a
  // closed curve comes back to it at length()); an index past the end gives
  // length().
  float DistanceAtPoint(std::size_t i) const;

  // Point and derivative on segment `segment` at t in [0, 1] (knot-to-knot).
  Vec3 Point(std::size_t segment, float t) const;
  Vec3 Derivative(std::size_t segment, float t) const;
  std::size_t segmentCount() const;

 private:
  // Control points p0..p3 around segment `segment`.
  void Neighbours(std::size_t segment, Vec3& p0, Vec3& p1, Vec3& p2, Vec3& p3) const;
  // Index of the polyline piece holding distance d, and the fraction within it.
  std::size_t Locate(float d, float& fraction) const;

  std::vector<Vec3> points_;
  std::vector<Vec3> samples_;   // polyline, samplesPerSegment per segment plus the end
  std::vector<float> lengths_;  // arc length from the start to each sample, metres
  int samplesPerSegment_ = 1;
  bool closed_ = false;
};

}  // namespace engine
