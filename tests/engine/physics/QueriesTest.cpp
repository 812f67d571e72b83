/*
 * Checks what physics queries report: the nearest ray hit, the world bounds of a collider, and the
 * colliders that meet a sphere or a box. Each test places colliders through the fixture's helpers,
 * asks the query and compares the answer with distances worked out by hand. Table-driven tests
 * that place colliders for each case remove them before the next one, since a leftover would show
 * up in the next query.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

constexpr float kTol = 1e-4f;

void ExpectVec(const Vec3& actual, const Vec3& expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Starts at the origin along +z with unit length, so a hit distance is simply the z of the face
// that was hit.
const Ray kForward(Vec3(0, 0, 0), Vec3(0, 0, 1));

}  // namespace

class Raycast : public physics_test::PhysicsTest {};

TEST_F(Raycast, ReportsTheNearestColliderWhateverTheRegistrationOrder) {
  // Made out of order; each is removed once hit, so every step of the
  // ordering is checked.
  auto& far = Box("far", {0, 0, 9}, {1, 1, 1});
  auto& near = Box("near", {0, 0, 3}, {1, 1, 1});
  auto& mid = Box("mid", {0, 0, 6}, {1, 1, 1});
  auto& ball = Sphere("ball", {0, 0, 4.5f}, 0.5f);
  struct Expected {
    Collider* collider;
    float distance;
  };
  // Each distance is the centre's z minus half the edge or the radius: 3 - 0.5 = 2.5 for near, 4.5
  // - 0.5 = 4 for ball.
  const std::vector<Expected> order{{&near, 2.5f}, {&ball, 4.f}, {&mid, 5.5f}, {&far, 8.5f}};
  for (const Expected& e : order) {
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast(kForward, hit, 100.f)) << e.collider->gameObject().name();
    EXPECT_EQ(hit.collider, e.collider) << "got " << hit.gameObject().name();
    EXPECT_NEAR(hit.distance, e.distance, kTol);
    ExpectVec(hit.point, {0, 0, e.distance});
    ExpectVec(hit.normal, {0, 0, -1});
    EXPECT_EQ(&hit.gameObject(), &e.collider->gameObject());
    // Takes the nearest collider out so that the next cast must find the one behind it. After the
    // fourth there is nothing left to hit.
    e.collider->enabled(false);
  }
  RaycastHit none;
  EXPECT_FALSE(physics().Raycast(kForward, none, 100.f));
}

TEST_F(Raycast, MaskSelectsLayers) {
  auto& low = Box("low", {0, 0, 2}, {1, 1, 1}, false, 3);
  auto& high = Box("high", {0, 0, 5}, {1, 1, 1}, false, 8);
  struct Case {
    LayerMask mask;
    Collider* expected;
  };
  // Layer n is bit n of the mask, so low answers to bit 3 and high to bit 8. An extra bit for an
  // unused layer changes nothing, and an empty mask matches nothing.
  const std::vector<Case> cases{{kAllLayers, &low}, {1u << 3, &low},
                                {1u << 8, &high},   {(1u << 8) | (1u << 31), &high},
                                {1u << 0, nullptr}, {0u, nullptr}};
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool any = physics().Raycast(kForward, hit, 100.f, c.mask);
    EXPECT_EQ(any, c.expected != nullptr) << "mask " << c.mask;
    // The hit is read only after a success; a miss makes no promise about its content.
    if (any) {
      EXPECT_EQ(hit.collider, c.expected) << "mask " << c.mask;
    }
  }
}

TEST_F(Raycast, HitsOnlyWithinTheMaximumDistance) {
  Box("box", {0, 0, 5}, {1, 1, 1});  // front face at 4.5
  struct Case {
    float maxDistance;
    bool hit;
  };
  // Lengths just short of and just past the face at 4.5, then a huge and an infinite one, which
  // must work as a plain upper limit.
  for (const Case& c : {Case{0.f, false}, Case{4.49f, false}, Case{4.51f, true}, Case{1e6f, true},
                        Case{std::numeric_limits<float>::infinity(), true}}) {
    RaycastHit hit;
    EXPECT_EQ(physics().Raycast(kForward, hit, c.maxDistance), c.hit) << c.maxDistance;
  }
}

TEST_F(Raycast, HitsTriggersByDefaultAndSkipsThemOnRequest) {
  auto& zone = Box("zone", {0, 0, 2}, {1, 1, 1}, true);
  auto& wall = Box("wall", {0, 0, 5}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(kForward, hit, 100.f));
  EXPECT_EQ(hit.collider, &zone);
  // The last argument leaves triggers out, so the ray passes the zone at 1.5 and reaches the wall
  // at 4.5.
  ASSERT_TRUE(physics().Raycast(kForward, hit, 100.f, kAllLayers, false));
  EXPECT_EQ(hit.collider, &wall);
}

TEST_F(Raycast, IgnoresCollidersThatContainTheOrigin) {
  Box("room", {0, 0, 0}, {4, 4, 4});
  // Spans z from -1 to 3 and so holds the origin, as the room does. Neither may be reported, not
  // even where the ray leaves it.
  Sphere("aura", {0, 0, 1}, 2.f);
  auto& target = Box("target", {0, 0, 6}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(kForward, hit, 100.f));
  EXPECT_EQ(hit.collider, &target);
  EXPECT_NEAR(hit.distance, 5.5f, kTol);
  // From outside, the same room is hit at its wall.
  ASSERT_TRUE(physics().Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit, 100.f));
  EXPECT_EQ(hit.gameObject().name(), "room");
  // From z = -10 to the room's face at z = -2. The sphere begins only at z = -1, so the room is
  // nearer.
  EXPECT_NEAR(hit.distance, 8.f, kTol);
}

TEST_F(Raycast, NeverSeesInactiveDisabledOrDestroyedColliders) {
  struct Case {
    const char* name;
    // Makes the collider invisible to queries; show undoes it. Both get the box made for the
    // current case.
    std::function<void(BoxCollider&)> hide;
    std::function<void(BoxCollider&)> show;  // empty when the collider is gone for good
  };
  const std::vector<Case> cases{
      {"object deactivated", [](BoxCollider& c) { c.gameObject().SetActive(false); },
       [](BoxCollider& c) { c.gameObject().SetActive(true); }},
      {"collider disabled", [](BoxCollider& c) { c.enabled(false); },
       [](BoxCollider& c) { c.enabled(true); }},
      {"parent deactivated",
       [this](BoxCollider& c) {
         auto& parent = world().CreateObject("parent");
         c.transform().SetParent(&parent.transform());
         parent.SetActive(false);
       },
       [](BoxCollider& c) { c.transform().parent()->gameObject().SetActive(true); }},
      {"object destroyed", [this](BoxCollider& c) { world().Destroy(c.gameObject()); }, nullptr},
      {"collider destroyed", [this](BoxCollider& c) { world().Destroy(c); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& box = Box("box", {0, 0, 3}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast(kForward, hit, 100.f));
    c.hide(box);
    // Destroy takes effect at the end of a frame, so the two destroy cases need this step before
    // the cast.
    Frames(1);
    EXPECT_FALSE(physics().Raycast(kForward, hit, 100.f));
    // An empty function tests false. The box reference is dangling in the destroy cases, so it
    // must not be used outside this branch.
    if (c.show) {
      c.show(box);
      ASSERT_TRUE(physics().Raycast(kForward, hit, 100.f));
      EXPECT_EQ(hit.collider, &box);
      // The root, because in the parent case the box hangs under another object, which has to go
      // as well.
      world().Destroy(box.transform().root().gameObject());
      Frames(1);
    }
    // Counts registrations rather than hits, so a destroyed collider that stayed registered would
    // be caught even if no ray met it.
    EXPECT_EQ(physics().colliderCount(), 0u);
  }
}

TEST_F(Raycast, ColliderOnAnObjectMadeInactiveIsNeverRegistered) {
  auto& go = world().CreateObject("late");
  // Switched off before the collider is added, so its first registration can come only from the
  // activation below, which must work without a frame in between.
  go.SetActive(false);
  go.transform().position({0, 0, 3});
  go.AddComponent<BoxCollider>();
  RaycastHit hit;
  EXPECT_FALSE(physics().Raycast(kForward, hit, 100.f));
  go.SetActive(true);
  EXPECT_TRUE(physics().Raycast(kForward, hit, 100.f));
}

TEST_F(Raycast, SeesAMoveMadeInTheSameFrame) {
  auto& box = Box("box", {10, 0, 3}, {1, 1, 1});
  RaycastHit hit;
  EXPECT_FALSE(physics().Raycast(kForward, hit, 100.f));
  // The cast before this may have left cached bounds for the old place. The next one has to see
  // the new place with no frame run.
  box.transform().position({0, 0, 3});
  EXPECT_TRUE(physics().Raycast(kForward, hit, 100.f));
}

TEST_F(Raycast, TestsARotatedBoxAsAnOrientedBox) {
  // A 2 m cube turned 45 degrees about y: its faces lie 1 m from the centre
  // along the diagonals, its world bounds reach sqrt(2) along x and z.
  auto& box = Box("diamond", {0, 0, 0}, {2, 2, 2});
  box.transform().eulerAngles({0, 45, 0});
  const Vec3 along = glm::normalize(Vec3(1, 0, 1));
  const Vec3 across = glm::normalize(Vec3(1, 0, -1));
  RaycastHit hit;
  // 1.2 m to the side: inside the world bounds, outside the box.
  EXPECT_FALSE(physics().Raycast(Ray(across * 1.2f - along * 5.f, along), hit, 100.f));
  // 0.8 m to the side is within the half width of 1. The ray starts 5 m before the centre plane
  // and the face lies 1 m before it, so the distance is 4.
  ASSERT_TRUE(physics().Raycast(Ray(across * 0.8f - along * 5.f, along), hit, 100.f));
  EXPECT_NEAR(hit.distance, 4.f, kTol);
  ExpectVec(hit.normal, -along);
}

TEST_F(Raycast, HitsAChildColliderWhereItsParentsPutIt) {
  auto& parent = world().CreateObject("parent");
  parent.transform().position({0, 0, 10});
  parent.transform().localScale({2, 2, 2});
  auto& child = world().CreateObject("child", &parent.transform());
  child.transform().localPosition({0, 0, -2});  // world z = 10 - 4 = 6
  auto& c = child.AddComponent<SphereCollider>();
  c.radius(0.5f);  // world radius 1
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(kForward, hit, 100.f));
  EXPECT_EQ(hit.collider, &c);
  // The centre is at z = 6 and the parent's scale doubles the radius to 1, which puts the near
  // side at 5.
  EXPECT_NEAR(hit.distance, 5.f, kTol);
  ExpectVec(hit.normal, {0, 0, -1});
}

class ColliderBounds : public physics_test::PhysicsTest {};

TEST_F(ColliderBounds, FollowPositionRotationScaleAndParents) {
  struct Case {
    const char* name;
    std::function<Collider&()> make;
    // Expected world-space values; extents are half the edge lengths.
    Vec3 center, extents;
  };
  const float r2 = std::sqrt(2.f);
  const std::vector<Case> cases{
      {"offset centre",
       [this]() -> Collider& {
         auto& b = Box("b", {1, 2, 3}, {2, 4, 6});
         b.center({0, 1, 0});
         return b;
       },
       {1, 3, 3},
       {1, 2, 3}},
      {"quarter turn about y",
       [this]() -> Collider& {
         // The quarter turn swaps x and z: half sizes 1, 2, 3 become 3, 2, 1.
         auto& b = Box("b", {0, 0, 0}, {2, 4, 6});
         b.transform().eulerAngles({0, 90, 0});
         return b;
       },
       {0, 0, 0},
       {3, 2, 1}},
      {"eighth turn about y",
       [this]() -> Collider& {
         // Each half size of 1 in x and z adds cos 45 + sin 45 degrees = sqrt(2) to the reach; y
         // is untouched by the turn.
         auto& b = Box("b", {0, 0, 0}, {2, 2, 2});
         b.transform().eulerAngles({0, 45, 0});
         return b;
       },
       {0, 0, 0},
       {r2, 1, r2}},
      {"scaled, with the centre scaled too",
       [this]() -> Collider& {
         // The scale applies to the offset as well: 1 * 2 = 2 in x. The half sizes become 0.5 *
         // (2, 1, 3).
         auto& b = Box("b", {0, 0, 0}, {1, 1, 1});
         b.center({1, 0, 0});
         b.transform().localScale({2, 1, 3});
         return b;
       },
       {2, 0, 0},
       {1, 0.5f, 1.5f}},
      {"negative scale",
       [this]() -> Collider& {
         // Extents must stay positive under a mirrored scale: 0.5 * |-2| = 1.
         auto& b = Box("b", {0, 0, 0}, {1, 1, 1});
         b.transform().localScale({-2, 1, 1});
         return b;
       },
       {0, 0, 0},
       {1, 0.5f, 0.5f}},
      {"child of a turned, scaled parent",
       [this]() -> Collider& {
         auto& parent = world().CreateObject("p");
         parent.transform().position({10, 0, 0});
         parent.transform().eulerAngles({0, 90, 0});
         parent.transform().localScale({2, 2, 2});
         auto& child = world().CreateObject("c", &parent.transform());
         child.transform().localPosition({1, 0, 0});  // +x turns to -z, doubled
         // Half sizes 0.5, 1, 1.5 are doubled to 1, 2, 3, and the parent's quarter turn then swaps
         // x and z.
         auto& b = child.AddComponent<BoxCollider>();
         b.size({1, 2, 3});
         return b;
       },
       {10, 0, -2},
       {3, 2, 1}},
      {"sphere takes the largest scale",
       [this]() -> Collider& {
         // A sphere stays a sphere under uneven scale: the largest factor, 3, gives 0.5 * 3 = 1.5
         // on every axis.
         auto& s = Sphere("s", {0, 1, 0}, 0.5f);
         s.transform().localScale({1, 3, 2});
         return s;
       },
       {0, 1, 0},
       {1.5f, 1.5f, 1.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collider& col = c.make();
    const Bounds b = col.bounds();
    ExpectVec(b.center, c.center);
    ExpectVec(b.extents, c.extents);
    // Removes the parent too in the child case, and at once, as no frame runs in this loop.
    world().DestroyImmediate(col.transform().root().gameObject());
  }
}

class Overlap : public physics_test::PhysicsTest {
 protected:
  // Sorted, so the checks do not depend on the order in which a query fills its list.
  std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<Collider*> found{nullptr, nullptr};  // stale content must be cleared
};

TEST_F(Overlap, SphereFindsExactlyTheVolumesItMeets) {
  Box("face in", {1.4f, 0, 0}, {1, 1, 1});          // near face at 0.9
  Box("face out", {-1.6f, 0, 0}, {1, 1, 1});        // near face at 1.1
  Box("corner in", {1.2f, 0, 1.2f}, {1, 1, 1});     // nearest corner 0.99 away
  Box("corner out", {-1.3f, 0, -1.3f}, {1, 1, 1});  // 1.13 away; its bounds meet the sphere's
  // Two spheres of radius 1 meet when their centres are less than 2 apart: 1.9 is in, 2.1 below is
  // out.
  Sphere("ball in", {0, 1.9f, 0}, 1.f);
  Sphere("ball out", {0, -2.1f, 0}, 1.f);
  Sphere("zone", {0, 0, 1.5f}, 1.f, true);
  Sphere("far layer", {0, 0, -1.5f}, 1.f, false, 5);
  EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 1.f, found), 5u);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"ball in", "corner in", "face in", "far layer", "zone"}));
  // The mask drops layer 5 and the last argument drops the trigger, leaving three of the five.
  physics().OverlapSphere({0, 0, 0}, 1.f, found, ~(1u << 5), false);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"ball in", "corner in", "face in"}));
  EXPECT_EQ(physics().OverlapSphere({0, 50, 0}, 1.f, found), 0u);
  EXPECT_TRUE(found.empty());
}

TEST_F(Overlap, BoxHonoursItsOrientation) {
  Box("near x", {1.3f, 0, 0}, {0.2f, 0.2f, 0.2f});  // spans x 1.2..1.4
  Sphere("off corner", {1.6f, 1.6f, 0}, 0.6f);      // 0.85 from the corner
  Sphere("beside", {1.5f, 0, 0}, 0.6f);
  Box("turned", {0, 0, 1.9f}, {1, 1, 1}).transform().eulerAngles({0, 45, 0});  // reaches z 1.19
  // The query takes half sizes, so this is a 2 m cube reaching 1 on each axis. Only beside gets
  // that close, at 1.5 - 0.6 = 0.9.
  EXPECT_EQ(physics().OverlapBox({0, 0, 0}, {1, 1, 1}, found), 1u);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"beside"}));
  // Turned 45 degrees about y, the query reaches sqrt(2) along x and z.
  physics().OverlapBox({0, 0, 0}, {1, 1, 1}, found, math::Euler(0, 45, 0));
  // off corner is still missed: the query's edge at x = 1.41, y = 1 lies about 0.63 from its
  // centre, just more than its radius of 0.6.
  EXPECT_EQ(Names(found), (std::vector<std::string>{"beside", "near x", "turned"}));
}

TEST_F(Overlap, TurnedBoxesMeetOnlyWhenTheirVolumesDo) {
  // A 2 m cube turned 45 degrees about y, moved along the diagonal towards a
  // corner of an upright 2 m cube: their bounds meet up to 1 + sqrt(2) on each
  // axis, their volumes only up to (sqrt(2) + 1) / sqrt(2) = 1.71.
  struct Case {
    float offset;  // along x and along z
    bool meets;
  };
  // At 1.6 the centres are 2.26 apart along the diagonal; less the turned cube's half width of 1
  // that is 1.26, short of the upright corner at 1.41, so they meet. At 1.8 it is 1.55 and they do
  // not.
  for (const Case& c : {Case{1.6f, true}, Case{1.8f, false}, Case{2.3f, false}}) {
    SCOPED_TRACE(c.offset);
    auto& b = Box("b", {c.offset, 0, c.offset}, {2, 2, 2});
    b.transform().eulerAngles({0, 45, 0});
    // Holds in all three cases, so a query that compared bounds alone would wrongly report the
    // last two.
    EXPECT_TRUE(b.bounds().Intersects(Bounds({0, 0, 0}, {2, 2, 2})));
    EXPECT_EQ(physics().OverlapBox({0, 0, 0}, {1, 1, 1}, found) == 1, c.meets);
    world().DestroyImmediate(b.gameObject());
  }
}
