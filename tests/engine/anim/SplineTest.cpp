/*
 * Checks a curve that runs through control points and a component that moves an object along it.
 * The path fixture builds curves on an object that is moved, turned and scaled, so local points go
 * through its transform before they are compared with query results. The follower fixture inherits
 * that builder and adds a cart; after frames are stepped, the cart's distance is fed back into the
 * path's queries to get the expected position. Expected distances count on 60 frames a second.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/anim/SplinePath.h"
#include "engine/object/World.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

namespace e = engine;
using engine::Vec3;

namespace {
float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
}  // namespace

class SplinePath : public testing_support::EngineTest {
 protected:
  // A path object that is moved, turned and scaled, so local and world differ.
  e::SplinePath& Make(std::vector<Vec3> points, bool closed, float scale = 2.f) {
    auto& go = world().CreateObject("path");
    go.transform().localPosition(Vec3(10, 0, 5));
    go.transform().localRotation(e::math::Euler(0, 90, 0));
    go.transform().localScale(Vec3(scale));
    auto& p = go.AddComponent<e::SplinePath>();
    // Points are local to the object: with the default scale of 2, a 1 m gap between them is 2 m
    // in the world.
    p.points(std::move(points));
    p.closed(closed);
    return p;
  }
};

TEST_F(SplinePath, PassesThroughItsControlPointsInWorldSpace) {
  const std::vector<Vec3> points{{0, 0, 0}, {1, 0, 0}, {1, 0, 2}, {3, 1, 2}};
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    auto& p = Make(points, closed);
    const float length = p.length();
    ASSERT_GT(length, 0.f);
    // Walk the curve densely and look for each control point on it.
    std::vector<float> nearest(points.size(), std::numeric_limits<float>::max());
    const int steps = 4000;
    for (int i = 0; i <= steps; ++i) {
      const Vec3 q = p.PointAtDistance(length * static_cast<float>(i) / steps);
      for (std::size_t k = 0; k < points.size(); ++k)
        nearest[k] = std::min(nearest[k], Distance(q, p.transform().TransformPoint(points[k])));
    }
    // Samples lie length / steps apart along the curve, so a control point on it is at most half a
    // step from the nearest one. For a 16 m path that is 2 mm; the extra 1e-4 is for float
    // rounding.
    const float halfStep = 0.5f * length / steps;
    for (std::size_t k = 0; k < points.size(); ++k) {
      EXPECT_LT(nearest[k], halfStep + 1e-4f) << "point " << k;
      EXPECT_LT(Distance(p.PointAtDistance(p.DistanceAtPoint(k)), p.transform().TransformPoint(points[k])),
                1e-4f);
      // Point 0 has no predecessor, and k - 1 would wrap round because k is unsigned.
      if (k > 0) {
        EXPECT_GT(p.DistanceAtPoint(k), p.DistanceAtPoint(k - 1));
      }
    }
    const Vec3 end = p.transform().TransformPoint(closed ? points.front() : points.back());
    EXPECT_LT(Distance(p.PointAtDistance(length), end), 1e-4f);
    // p dangles from here on; the next pass builds its own path.
    world().DestroyImmediate(p.gameObject());
  }
}

TEST_F(SplinePath, StraightPathIsAsLongAsItsPolylineInWorldMetres) {
  // Unevenly spaced points on a line: 6 m of local length.
  const std::vector<Vec3> points{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {6, 0, 0}};
  auto& unscaled = Make(points, false, 1.f);
  EXPECT_NEAR(unscaled.length(), 6.f, 1e-3f);
  auto& scaled = Make(points, false, 2.f);
  EXPECT_NEAR(scaled.length(), 12.f, 2e-3f);
  // Direction is the line's, in world space.
  const Vec3 along = scaled.transform().TransformDirection(Vec3(1, 0, 0));
  // Scaled by 2 the points sit at 0, 2, 6 and 12 m, so 3 and 7.5 fall inside the second and third
  // spans, and 0 and 12 test the two ends.
  for (float d : {0.f, 3.f, 7.5f, 12.f})
    EXPECT_LT(Distance(scaled.DirectionAtDistance(d), along), 1e-3f) << d;
}

TEST_F(SplinePath, DirectionIsTheCurvesTangent) {
  auto& p = Make({{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {5, 2, 3}}, false);
  const float h = 1e-2f;
  for (float f : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
    const float d = f * p.length();
    // The chord runs from 1 cm before d to 1 cm after it. The fractions keep both samples inside
    // the path; past an end, clamping would make the chord lopsided.
    const Vec3 chord = glm::normalize(p.PointAtDistance(d + h) - p.PointAtDistance(d - h));
    EXPECT_GT(glm::dot(p.DirectionAtDistance(d), chord), 0.999f) << f;
    EXPECT_NEAR(glm::length(p.DirectionAtDistance(d)), 1.f, 1e-4f);
  }
}

TEST_F(SplinePath, ClosedPathsWrapDistancesAndOpenOnesClampThem) {
  const std::vector<Vec3> square{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
  auto& loop = Make(square, true);
  const float l = loop.length();
  // Wrapped distances go through float arithmetic and get a tolerance; the clamped ones below land
  // on the very same distance, so those compare exactly.
  EXPECT_LT(Distance(loop.PointAtDistance(l + 1.f), loop.PointAtDistance(1.f)), 1e-3f);
  EXPECT_LT(Distance(loop.PointAtDistance(-1.f), loop.PointAtDistance(l - 1.f)), 1e-3f);
  auto& open = Make(square, false);
  EXPECT_EQ(open.PointAtDistance(-5.f), open.PointAtDistance(0.f));
  EXPECT_EQ(open.PointAtDistance(open.length() + 5.f), open.PointAtDistance(open.length()));
}

TEST_F(SplinePath, FollowsChangesOfItsPointsAndItsObject) {
  auto& p = Make({{0, 0, 0}, {1, 0, 0}}, false, 1.f);
  EXPECT_NEAR(p.length(), 1.f, 1e-5f);
  // length() has already been read, so a path that kept its old measurements would still answer 1
  // m.
  p.AddPoint(Vec3(3, 0, 0));
  EXPECT_NEAR(p.length(), 3.f, 1e-4f);
  p.transform().localScale(Vec3(3.f));
  EXPECT_NEAR(p.length(), 9.f, 1e-3f);
  p.transform().position(Vec3(-7, 1, 0));
  EXPECT_LT(Distance(p.PointAtDistance(0), Vec3(-7, 1, 0)), 1e-5f);
  // Without points the length is 0 and a query at 2 m gives the object's own position.
  p.points({});
  EXPECT_EQ(p.length(), 0.f);
  EXPECT_EQ(p.PointAtDistance(2.f), Vec3(-7, 1, 0));
}

TEST_F(SplinePath, QueriesAndRebuildsOfTheSameShapeDoNotAllocate) {
  auto& p = Make({{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {5, 2, 3}}, true);
  const float l = p.length();  // first build
  float sum = 0;
  testing_support::AllocationCounter allocations;
  for (int i = 0; i < 100; ++i) {
    const float d = l * static_cast<float>(i) / 100.f;
    sum += p.PointAtDistance(d).x + p.DirectionAtDistance(d).y + p.DistanceAtPoint(2);
    p.transform().position(Vec3(static_cast<float>(i), 0, 0));  // moved: rebuilt on the next query
  }
  EXPECT_EQ(allocations.count(), 0u);
  EXPECT_NE(sum, 0.f);
}

// -------------------------------------------------------------- follower ---

class SplineFollower : public SplinePath {
 protected:
  e::SplineFollower& Follower(e::SplinePath& path, float speed, bool loop) {
    auto& f = world().CreateObject("cart").AddComponent<e::SplineFollower>();
    f.path(&path);
    f.speed(speed);
    f.loop(loop);
    return f;
  }
};

TEST_F(SplineFollower, LoopsAroundAClosedPathFacingAlongItWithItsChildren) {
  auto& p = Make({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true, 1.f);
  const float l = p.length();
  auto& f = Follower(p, 3.f, true);
  auto& rider = world().CreateObject("walker", &f.transform());
  rider.transform().localPosition(Vec3(0, 1, 0));

  float previous = 0;
  int wraps = 0;
  // At 3 m/s and 60 frames a second, an 18 m lap would take 360 frames and one and a half laps
  // 540.
  const int frames = static_cast<int>(1.5f * l / 3.f * 60.f);  // one and a half laps
  for (int i = 0; i < frames; ++i) {
    Frames(1);
    const float d = f.distance();
    ASSERT_GE(d, 0.f);
    ASSERT_LT(d, l);
    if (d < previous) ++wraps;
    previous = d;
    ASSERT_LT(Distance(f.transform().position(), p.PointAtDistance(d)), 1e-4f);
    ASSERT_GT(glm::dot(f.transform().forward(), p.DirectionAtDistance(d)), 0.999f);
    ASSERT_LT(Distance(rider.transform().position(), f.transform().position() + f.transform().up()), 1e-4f);
  }
  EXPECT_EQ(wraps, 1);
  // The cast to int can cut off almost one frame, which is 3 / 60 = 0.05 m of travel.
  EXPECT_NEAR(f.distance(), 0.5f * l, 0.06f);
}

TEST_F(SplineFollower, StopsAtTheEndOfAnOpenPathUnlessItLoops) {
  const std::vector<Vec3> line{{0, 0, 0}, {2, 0, 0}, {6, 0, 0}};
  auto& p = Make(line, false, 1.f);
  auto& stops = Follower(p, 3.f, false);
  auto& loops = Follower(p, 3.f, true);
  Seconds(2.5);  // 7.5 m along a 6 m path
  const Vec3 end = p.transform().TransformPoint(line.back());
  // Exact, because the cart is held at the path's length itself; the looping one keeps the
  // overshoot, 7.5 - 6 = 1.5 m.
  EXPECT_EQ(stops.distance(), p.length());
  EXPECT_LT(Distance(stops.transform().position(), end), 1e-5f);
  EXPECT_NEAR(loops.distance(), 1.5f, 1e-3f);  // started over at the first point
  EXPECT_LT(Distance(loops.transform().position(), p.PointAtDistance(1.5f)), 1e-3f);
  Seconds(1);
  EXPECT_LT(Distance(stops.transform().position(), end), 1e-5f);
}

TEST_F(SplineFollower, StaysPutWithoutAPath) {
  auto& p = Make({{0, 0, 0}, {5, 0, 0}}, false, 1.f);
  auto& f = Follower(p, 1.f, true);
  Frames(30);
  // Taken before the path is destroyed, since p must not be used afterwards.
  const Vec3 start = p.PointAtDistance(0);
  world().Destroy(p.gameObject());
  Frames(1);  // it still moves in this frame's Update; the path goes in the destroy phase
  const Vec3 at = f.transform().position();
  // 30 frames plus the one in which the path is destroyed, at 1 m/s.
  EXPECT_NEAR(Distance(at, start), 31.f / 60.f, 1e-3f);
  Frames(30);
  EXPECT_EQ(f.transform().position(), at);
  EXPECT_FALSE(f.path());
}
