/*
 * Drops bodies in a simulated world and checks where and how they come to rest. The tests build a
 * scene through the fixture, run simulated time with Seconds or Frames, and compare the outcome
 * with values worked out by hand. Crate remembers the collider it made last and Bottom reads the
 * height of that collider's underside, so Crate has to come first. Tests that loop over cases
 * destroy their objects at the end of each round, because a leftover could hold up the next crate.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"

namespace {

using engine::BoxCollider;
using engine::Vec3;

constexpr float kTol = 1e-3f;

}  // namespace

// Inside these tests a plain Rigidbody means this fixture, which hides the engine's component of
// the same name, so the component is written engine::Rigidbody.
class Rigidbody : public physics_test::PhysicsTest {
 protected:
  // A 1 m crate on a body, its centre at position.
  engine::Rigidbody& Crate(const Vec3& position) {
    auto& box = Box("crate", position, {1, 1, 1});
    // Replaced on every call, so Bottom follows the newest crate. Once that crate is destroyed,
    // Bottom must not be called until Crate has run again.
    crate = &box;
    return box.gameObject().AddComponent<engine::Rigidbody>();
  }
  float Bottom() const { return crate->bounds().min().y; }

  BoxCollider* crate = nullptr;
};

TEST_F(Rigidbody, FallsUnderGravityAndLandsOnTheFloorPlane) {
  for (const float floor : {0.f, -2.f, 1.5f}) {
    SCOPED_TRACE(floor);
    physics().floorHeight(floor);
    // The crate is 1 m high, so a centre at floor + 10.5 puts its bottom exactly 10 m above
    // whichever floor is tried.
    auto& body = Crate({3, floor + 10.5f, -1});
    Seconds(0.5);
    // Free fall: about g t^2 / 2 = 1.23 m after half a second (the step adds a little).
    const float fallen = floor + 10.f - Bottom();
    EXPECT_NEAR(fallen, 0.5f * engine::Physics::kGravity * 0.25f, 0.06f);
    EXPECT_NEAR(body.velocity().y, -engine::Physics::kGravity * 0.5f, 0.01f);
    EXPECT_FALSE(body.isResting());
    Seconds(1.5);  // 10 m take 1.43 s
    EXPECT_NEAR(Bottom(), floor, kTol);
    EXPECT_TRUE(body.isResting());
    EXPECT_EQ(body.velocity(), Vec3(0));
    const Vec3 rest = body.transform().position();
    Seconds(1);
    // The comparison is exact: a resting body may not creep at all.
    EXPECT_EQ(body.transform().position(), rest);
    EXPECT_NEAR(rest.x, 3.f, kTol);
    EXPECT_NEAR(rest.z, -1.f, kTol);
    world().DestroyImmediate(body.gameObject());
  }
}

TEST_F(Rigidbody, StopsWhereItLands) {
  auto& body = Crate({0, 2, 0});
  body.velocity({3, 0, -2});  // thrown
  Seconds(1);
  ASSERT_TRUE(body.isResting());
  const Vec3 landed = body.transform().position();
  // The bottom falls 1.5 m in about 0.55 s, which at 3 m/s carries the crate roughly 1.7 m along
  // x.
  EXPECT_GT(landed.x, 1.f);  // it flew before it landed
  Seconds(1);
  EXPECT_EQ(body.transform().position(), landed);
  EXPECT_EQ(body.velocity(), Vec3(0));
}

TEST_F(Rigidbody, LandsOnTheTopOfASolidColliderBelowIt) {
  struct Case {
    const char* name;
    float x;  // crate centre; the table spans x -1..1
    bool tableTrigger;
    float restsAt;  // height of the crate's bottom
  };
  // The crate reaches 0.5 m to each side. At x = 1.4 its left face is at 0.9, so 0.1 m of table
  // holds it; at 1.5 the faces only meet at 1.0, which gives no support.
  const std::vector<Case> cases{
      {"centred", 0.f, false, 1.f},           {"overhanging the edge", 1.4f, false, 1.f},
      {"beside the table", 1.6f, false, 0.f}, {"touching the edge only", 1.5f, false, 0.f},
      {"over a trigger", 0.f, true, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& table = Box("table", {0, 0.5f, 0}, {2, 1, 2}, c.tableTrigger);
    auto& body = Crate({c.x, 4.f, 0});
    Seconds(2);
    EXPECT_NEAR(Bottom(), c.restsAt, kTol);
    EXPECT_TRUE(body.isResting());
    world().DestroyImmediate(body.gameObject());
    world().DestroyImmediate(table.gameObject());
  }
}

TEST_F(Rigidbody, FallsAgainWhenItsSupportGoes) {
  auto& table = Box("table", {0, 0.5f, 0}, {2, 1, 2});
  auto& body = Crate({0, 3, 0});
  Seconds(2);
  ASSERT_NEAR(Bottom(), 1.f, kTol);
  world().Destroy(table.gameObject());
  // Destroy is deferred, so the table is still there when the call returns; five frames cover its
  // removal and a fall well beyond kTol.
  Frames(5);
  EXPECT_LT(Bottom(), 1.f - kTol);
  EXPECT_FALSE(body.isResting());
  Seconds(2);
  EXPECT_NEAR(Bottom(), 0.f, kTol);
}

TEST_F(Rigidbody, AFastBodyDoesNotPassThroughAThinPlate) {
  Box("plate", {0, 1, 0}, {4, 0.02f, 4});  // top at 1.01
  auto& body = Crate({0, 8, 0});
  body.velocity({0, -400, 0});  // 6.7 m per step
  // The bottom starts at 7.5, and one unhindered step would take it to about 0.83, already below
  // the plate's top.
  Frames(2);
  EXPECT_NEAR(Bottom(), 1.01f, kTol);
}

TEST_F(Rigidbody, OnlyNonKinematicBodiesAreMovedByThePhysics) {
  struct Case {
    const char* name;
    std::function<void(engine::Rigidbody&)> setup;
    Vec3 after;  // centre after one second
  };
  const std::vector<Case> cases{
      {"kinematic", [](engine::Rigidbody& b) { b.isKinematic(true); }, {0, 5, 0}},
      {"kinematic ignores its velocity",
       [](engine::Rigidbody& b) {
         b.isKinematic(true);
         b.velocity({2, 0, 0});
       },
       {0, 5, 0}},
      {"no gravity, at rest", [](engine::Rigidbody& b) { b.useGravity(false); }, {0, 5, 0}},
      {"no gravity, drifting",
       [](engine::Rigidbody& b) {
         b.useGravity(false);
         b.velocity({2, 0, -1});
       },
       {2, 5, -1}},
      {"disabled body", [](engine::Rigidbody& b) { b.enabled(false); }, {0, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& body = Crate({0, 5, 0});
    c.setup(body);
    Seconds(1);
    const Vec3 p = body.transform().position();
    EXPECT_NEAR(p.x, c.after.x, kTol);
    EXPECT_NEAR(p.y, c.after.y, kTol);
    EXPECT_NEAR(p.z, c.after.z, kTol);
    world().DestroyImmediate(body.gameObject());
  }
  // Bodies that were kinematic or disabled must be unregistered on destruction like the others.
  EXPECT_EQ(physics().bodyCount(), 0u);
}

TEST_F(Rigidbody, LandsOnTheLowestOfItsCollidersAndIgnoresItsTriggers) {
  // The body sits on an empty root; a solid child hangs 2 m below it and a
  // large trigger child reaches lower still.
  auto& root = world().CreateObject("item");
  root.transform().position({0, 6, 0});
  auto& body = root.AddComponent<engine::Rigidbody>();
  auto& handle = world().CreateObject("handle", &root.transform());
  handle.transform().localPosition({0, -2, 0});
  handle.AddComponent<BoxCollider>().size({0.5f, 0.5f, 0.5f});
  auto& reach = world().CreateObject("reach", &root.transform());
  auto& zone = reach.AddComponent<engine::SphereCollider>();
  zone.radius(5);
  zone.isTrigger(true);
  Seconds(3);
  EXPECT_TRUE(body.isResting());
  // The handle's underside is 2 + 0.25 m below the root, so the root stops at 2.25. Counting the
  // trigger sphere would stop it higher.
  EXPECT_NEAR(root.transform().position().y, 2.25f, kTol);
}

TEST_F(Rigidbody, ABodyWithoutCollidersLandsAtItsPosition) {
  auto& go = world().CreateObject("pebble");
  go.transform().position({0, 3, 0});
  auto& body = go.AddComponent<engine::Rigidbody>();
  Box("table", {0, 0.5f, 0}, {2, 1, 2});
  Seconds(2);
  EXPECT_TRUE(body.isResting());
  // With no collider to measure, the position itself comes to rest on the table's top at 1, not on
  // the floor at 0.
  EXPECT_NEAR(go.transform().position().y, 1.f, kTol);
}
