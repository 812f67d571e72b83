#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsFixture.h"

namespace {

using engine::Collider;
using engine::Vec3;

constexpr float kTol = 1e-3f;

}  // namespace

class CharacterController : public physics_test::PhysicsTest {
 protected:
  // A body 0.5 m in radius and 2 m tall whose position is its middle.
  engine::CharacterController& Player(const Vec3& at) {
    auto& go = world().CreateObject("player");
    go.transform().position(at);
    player = &go.AddComponent<engine::CharacterController>();
    player->radius(0.5f);
    player->height(2.f);
    return *player;
  }
  Vec3 At() const { return player->transform().position(); }
  // Moves in steps of at most 5 cm; true when any step was blocked.
  bool Walk(const Vec3& total) {
    const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(total) / 0.05f)));
    bool blocked = false;
    for (int i = 0; i < steps; ++i) blocked |= player->Move(total / static_cast<float>(steps));
    return blocked;
  }
  // True when a sphere of the body's radius at its middle meets a solid.
  bool InsideSolid() {
    physics().OverlapSphere(At(), player->radius() - kTol, found, player->collisionMask(), false);
    return !found.empty();
  }

  engine::CharacterController* player = nullptr;
  std::vector<Collider*> found;
};

TEST_F(CharacterController, SlidesAlongAWallUnderADiagonalPush) {
  Box("wall", {2, 1, 0}, {1, 2, 60});  // face at x = 1.5
  // Each push is more than enough to reach the wall.
  for (const Vec3& push : {Vec3(10, 0, 10), Vec3(10, 0, 3), Vec3(4, 0, -12)}) {
    SCOPED_TRACE(push.z);
    Player({0, 1, 0});
    EXPECT_TRUE(Walk(push));
    // Against the wall, and the whole part of the push along it kept.
    EXPECT_NEAR(At().x, 1.f, kTol);
    EXPECT_NEAR(At().z, push.z, 0.01f);
    EXPECT_FALSE(InsideSolid());
    world().DestroyImmediate(player->gameObject());
  }
}

TEST_F(CharacterController, SlidesAlongATurnedWall) {
  auto& wall = Box("wall", {0, 1, 3}, {40, 2, 1});
  wall.transform().eulerAngles({0, 30, 0});
  const Vec3 along = wall.transform().right();      // the wall's length
  const Vec3 normal = -wall.transform().forward();  // facing the player
  Player({0, 1, 0});
  EXPECT_TRUE(Walk(-normal * 6.f + along * 4.f));
  const Vec3 offset = At() - Vec3(0, 1, 3);
  EXPECT_NEAR(glm::dot(offset, normal), 0.5f + 0.5f, kTol);  // half the wall's thickness plus the radius
  // Along the wall: where the slide started plus the whole push along it.
  EXPECT_NEAR(glm::dot(At(), along), 4.f, 0.01f);
  EXPECT_FALSE(InsideSolid());
}

TEST_F(CharacterController, StopsInAnInsideCorner) {
  Box("east", {2, 1, 0}, {1, 2, 20});   // face at x = 1.5
  Box("north", {0, 1, 3}, {20, 2, 1});  // face at z = 2.5
  for (const Vec3& push : {Vec3(10, 0, 10), Vec3(10, 0, 2), Vec3(1, 0, 10)}) {
    SCOPED_TRACE(push.x);
    Player({0, 1, 0});
    Walk(push);
    Walk(push);  // pressing on changes nothing
    EXPECT_NEAR(At().x, 1.f, kTol);
    EXPECT_NEAR(At().z, 2.f, kTol);
    EXPECT_FALSE(InsideSolid());
    world().DestroyImmediate(player->gameObject());
  }
}

TEST_F(CharacterController, StopsInANarrowCorner) {
  // Two walls whose faces meet at (0, 5) in a V 60 degrees wide, open
  // towards the player: the body ends on the V's axis touching both faces,
  // r / sin(30 degrees) = 1 m short of the apex.
  const Vec3 apex(0, 1, 5);
  for (const float yaw : {60.f, -60.f}) {
    const engine::Quat q = engine::math::Euler(0, yaw, 0);
    auto& wall = Box("wall", apex + q * Vec3(0, 0, 0.5f), {40, 2, 1});
    wall.transform().rotation(q);
  }
  Player({0, 1, 0});
  Walk({0, 0, 10});
  EXPECT_NEAR(At().x, 0.f, kTol);
  EXPECT_NEAR(At().z, 4.f, 2 * kTol);
  EXPECT_FALSE(InsideSolid());
}

TEST_F(CharacterController, ALongMoveDoesNotPassThroughAThinWall) {
  Box("screen", {2, 1, 0}, {0.05f, 2, 10});
  Player({0, 1, 0});
  EXPECT_TRUE(player->Move({10, 0, 0}));
  EXPECT_NEAR(At().x, 2.f - 0.025f - 0.5f, kTol);
  EXPECT_FALSE(InsideSolid());
}

TEST_F(CharacterController, DoesNotSqueezeThroughAGapNarrowerThanItself) {
  struct Case {
    float gap;
    bool passes;
  };
  for (const Case& c : {Case{0.8f, false}, Case{1.2f, true}}) {
    SCOPED_TRACE(c.gap);
    Box("left", {2, 1, c.gap / 2 + 0.5f}, {1, 2, 1});
    Box("right", {2, 1, -c.gap / 2 - 0.5f}, {1, 2, 1});
    Player({0, 1, 0});
    Walk({4, 0, 0});
    if (c.passes) {
      EXPECT_NEAR(At().x, 4.f, kTol);
    } else {
      EXPECT_LT(At().x, 1.21f);  // where the body touches both corners
      EXPECT_GT(At().x, 1.f);
    }
    EXPECT_FALSE(InsideSolid());
    for (const char* name : {"left", "right", "player"}) world().DestroyImmediate(*world().Find(name));
  }
}

TEST_F(CharacterController, IsPushedOutOfABoxItWasPlacedIn) {
  Box("crate", {0, 1, 0}, {2, 2, 2});
  Player({0.8f, 1, 0.3f});
  EXPECT_TRUE(player->Move({0, 0, 0}));
  EXPECT_NEAR(At().x, 1.5f, kTol);
  EXPECT_NEAR(At().z, 0.3f, kTol);
  EXPECT_FALSE(InsideSolid());
}

TEST_F(CharacterController, StandsOnTheFloorPlaneAndNeverLeavesIt) {
  physics().floorHeight(0.5f);
  auto& c = Player({0, 7, 0});
  c.height(1.8f);
  c.center({0, 0.9f, 0});  // the position is at the feet
  EXPECT_FALSE(c.isGrounded());
  EXPECT_FALSE(c.Move({1, 5, 0}));
  EXPECT_TRUE(c.isGrounded());
  EXPECT_NEAR(At().x, 1.f, kTol);
  EXPECT_NEAR(At().y, 0.5f, kTol);
  c.Move({0, -3, 2});
  EXPECT_NEAR(At().y, 0.5f, kTol);
  EXPECT_NEAR(At().z, 2.f, kTol);
  c.enabled(false);
  EXPECT_FALSE(c.Move({5, 0, 0}));
  EXPECT_NEAR(At().x, 1.f, kTol);
}

TEST_F(CharacterController, IsBlockedOnlyBySolidsOnItsMaskAtItsHeight) {
  // Something across the path at x = 2; the body walks 4 m along x.
  struct Case {
    const char* name;
    bool sphere;  // a sphere of radius size.x, else a box of size
    Vec3 at, size;
    float tilt;  // degrees about x
    bool trigger;
    int layer;
    bool blocks;
  };
  const std::vector<Case> cases{
      {"a solid box", false, {2, 1, 0}, {1, 2, 4}, 0, false, 0, true},
      {"a solid sphere", true, {2, 1, 0}, {0.5f, 0, 0}, 0, false, 0, true},
      {"a tilted box", false, {2, 1, 0}, {1, 2, 4}, 20, false, 0, true},
      {"a low step", false, {2, 0.05f, 0}, {1, 0.1f, 4}, 0, false, 0, true},
      {"a trigger", false, {2, 1, 0}, {1, 2, 4}, 0, true, 0, false},
      {"a box on a layer off the mask", false, {2, 1, 0}, {1, 2, 4}, 0, false, 9, false},
      {"a shelf above the head", false, {2, 2.5f, 0}, {1, 0.8f, 4}, 0, false, 0, false},
      {"a plate level with the floor", false, {2, -0.4995f, 0}, {1, 1, 4}, 0, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player({0, 1, 0}).collisionMask(~(1u << 9));
    Collider& thing = c.sphere ? static_cast<Collider&>(Sphere("thing", c.at, c.size.x, c.trigger, c.layer))
                               : Box("thing", c.at, c.size, c.trigger, c.layer);
    thing.transform().eulerAngles({c.tilt, 0, 0});
    EXPECT_EQ(Walk({4, 0, 0}), c.blocks);
    EXPECT_NEAR(At().x, c.blocks ? 1.f : 4.f, c.blocks ? 0.05f : kTol);
    EXPECT_FALSE(InsideSolid());
    world().DestroyImmediate(thing.gameObject());
    world().DestroyImmediate(player->gameObject());
  }
}

TEST_F(CharacterController, IsNotBlockedByItsOwnChildren) {
  Player({0, 1, 0});
  auto& held = world().CreateObject("held", &player->transform());
  held.transform().localPosition({1, 0, 0});
  held.AddComponent<engine::BoxCollider>();
  EXPECT_FALSE(Walk({4, 0, 0}));
  EXPECT_NEAR(At().x, 4.f, kTol);
}

// Random walks through a cluttered yard: whatever the moves, no Move may end
// inside a solid, and the body still gets around.
TEST_F(CharacterController, NeverEndsAMoveInsideASolid) {
  engine::Random& r = world().random();
  for (int i = 0; i < 40; ++i) {
    Vec3 p(r.Range(-12.f, 12.f), 1, r.Range(-12.f, 12.f));
    if (glm::length(Vec3(p.x, 0, p.z)) < 5) p.x += p.x < 0 ? -5.f : 5.f;  // a clear start
    const int kind = r.Range(0, 4);
    if (kind == 0) {
      Sphere("rock", p, r.Range(0.2f, 1.2f));
    } else {
      auto& b = Box("box", p, {r.Range(0.05f, 4.f), r.Range(2.f, 3.f), r.Range(0.05f, 4.f)});
      b.transform().eulerAngles({kind == 3 ? 15.f : 0.f, r.Range(0.f, 360.f), 0});
    }
  }
  Box("fence", {0, 1, 14}, {30, 2, 0.1f});
  Box("fence", {0, 1, -14}, {30, 2, 0.1f});
  Box("fence", {14, 1, 0}, {0.1f, 2, 30});
  Box("fence", {-14, 1, 0}, {0.1f, 2, 30});
  auto& c = Player({0, 1, 0});
  c.radius(0.4f);
  float requested = 0, travelled = 0;
  Vec3 heading(1, 0, 0);
  for (int i = 0; i < 3000; ++i) {
    if (r.Range(0, 20) == 0) {
      const Vec3 h(r.Range(-1.f, 1.f), 0, r.Range(-1.f, 1.f));
      if (glm::length(h) > 0.1f) heading = glm::normalize(h);
    }
    const float length = r.Range(0, 30) == 0 ? r.Range(1.f, 6.f) : r.Range(0.01f, 0.15f);
    const Vec3 before = At();
    c.Move(heading * length);
    requested += length;
    travelled += glm::length(At() - before);
    ASSERT_FALSE(InsideSolid()) << "move " << i << " ended inside " << found[0]->gameObject().name();
    ASSERT_LT(std::abs(At().x), 14.f);
    ASSERT_LT(std::abs(At().z), 14.f);
  }
  EXPECT_GT(travelled, 0.3f * requested);
}
