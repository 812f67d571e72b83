/*
 * Build samples the curve into points and running lengths, and the distance queries then search
 * those lengths. Positions are interpolated along the straight pieces, whereas tangents come from
 * the curve's own derivative at the matching parameter. Build must run again after any change to
 * the control points.
 */
#include "engine/anim/CatmullRomCurve.h"

#include <algorithm>

namespace engine {

void CatmullRomCurve::Build(std::span<const Vec3> points, bool closed, int samplesPerSegment) {
  points_.assign(points.begin(), points.end());
  closed_ = closed;
  // At least 1, since the step below and the tangent lookup divide by it.
  samplesPerSegment_ = std::max(samplesPerSegment, 1);
  samples_.clear();
  lengths_.clear();
  if (points_.empty()) return;
  const std::size_t segments = segmentCount();
  // Three open points at 4 samples make 2 segments, so 2 * 4 + 1 = 9 samples.
  samples_.reserve(segments * static_cast<std::size_t>(samplesPerSegment_) + 1);
  lengths_.reserve(samples_.capacity());
  const float step = 1.f / static_cast<float>(samplesPerSegment_);
  for (std::size_t s = 0; s < segments; ++s) {
    // The knot is copied rather than evaluated, so rounding cannot shift it.
    samples_.push_back(points_[s]);
    for (int j = 1; j < samplesPerSegment_; ++j) samples_.push_back(Point(s, static_cast<float>(j) * step));
  }
  samples_.push_back(closed_ && segments > 0 ? points_.front() : points_.back());
  float total = 0;
  lengths_.push_back(0);
  for (std::size_t i = 1; i < samples_.size(); ++i) {
    total += glm::length(samples_[i] - samples_[i - 1]);
    lengths_.push_back(total);
  }
}

std::size_t CatmullRomCurve::segmentCount() const {
  const std::size_t n = points_.size();
  // A single point has no segment, even when closed; Build then stores one sample and length 0.
  if (n < 2) return 0;
  return closed_ ? n : n - 1;
}

void CatmullRomCurve::Neighbours(std::size_t segment, Vec3& p0, Vec3& p1, Vec3& p2, Vec3& p3) const {
  const std::size_t n = points_.size();
  if (closed_) {
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: with 4
    // points, segment 0 takes point 3.
    p0 = points_[(segment + n - 1) % n];
    p1 = points_[segment % n];
    p2 = points_[(segment + 1) % n];
    p3 = points_[(segment + 2) % n];
    return;
  }
  p1 = points_[segment];
  p2 = points_[std::min(segment + 1, n - 1)];
  p0 = segment > 0 ? points_[segment - 1] : p1;
  p3 = segment + 2 < n ? points_[segment + 2] : p2;
}

Vec3 CatmullRomCurve::Point(std::size_t segment, float t) const {
  Vec3 p0, p1, p2, p3;
  Neighbours(segment, p0, p1, p2, p3);
  return math::CatmullRom(p0, p1, p2, p3, t);
}

Vec3 CatmullRomCurve::Derivative(std::size_t segment, float t) const {
  Vec3 p0, p1, p2, p3;
  Neighbours(segment, p0, p1, p2, p3);
  return 0.5f * ((-p0 + p2) + 2.f * t * (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) +
                 3.f * t * t * (-p0 + 3.f * p1 - 3.f * p2 + p3));
}

std::size_t CatmullRomCurve::Locate(float d, float& fraction) const {
  fraction = 0;
  if (samples_.size() < 2) return 0;
  // Finds the last sample at or before d. With lengths 0, 1, 3, 6 and d = 2, that is sample 1, and
  // the fraction is (2 - 1) / 2 = 0.5.
  auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
  std::size_t i = it == lengths_.begin() ? 0 : static_cast<std::size_t>(it - lengths_.begin()) - 1;
  // At the full length the search lands on the final sample, which starts no piece; the last piece
  // with fraction 1 is used instead.
  i = std::min(i, samples_.size() - 2);
  const float piece = lengths_[i + 1] - lengths_[i];
  fraction = piece > 0 ? std::clamp((d - lengths_[i]) / piece, 0.f, 1.f) : 0.f;
  return i;
}

Vec3 CatmullRomCurve::PointAtDistance(float distance) const {
  if (samples_.empty()) return Vec3(0.f);
  if (distance <= 0) return samples_.front();
  if (distance >= length()) return samples_.back();
  float f = 0;
  const std::size_t i = Locate(distance, f);
  return samples_[i] + (samples_[i + 1] - samples_[i]) * f;
}

Vec3 CatmullRomCurve::TangentAtDistance(float distance) const {
  if (samples_.size() < 2) return Vec3(0.f);
  float f = 0;
  const std::size_t i = Locate(std::clamp(distance, 0.f, length()), f);
  const auto res = static_cast<std::size_t>(samplesPerSegment_);
  // Sample index back to curve parameter: with 8 samples per segment, i = 10 and f = 0.5 give
  // segment 1, t = 2.5 / 8 = 0.3125.
  const float t = (static_cast<float>(i % res) + f) / static_cast<float>(res);
  Vec3 d = Derivative(i / res, t);
  // Coincident control points can make the derivative vanish; the polyline piece still gives a
  // direction.
  if (glm::length(d) < 1e-6f) d = samples_[i + 1] - samples_[i];
  const float len = glm::length(d);
  return len > 1e-9f ? d / len : Vec3(0.f);
}

float CatmullRomCurve::DistanceAtPoint(std::size_t i) const {
  if (i >= points_.size() || lengths_.empty()) return length();
  // Each knot sits at a multiple of the sample count, so point 2 at 4 samples reads lengths_[8].
  const std::size_t k = i * static_cast<std::size_t>(samplesPerSegment_);
  return k < lengths_.size() ? lengths_[k] : length();
}

}  // namespace engine
