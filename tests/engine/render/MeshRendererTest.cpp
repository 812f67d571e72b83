#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace

class MeshBounds : public testing_support::EngineTest {
 protected:
  MeshRenderer& Make(MeshShape shape, const Vec3& size, const Vec3& position, const Vec3& euler,
                     const Vec3& scale, Transform* parent = nullptr) {
    auto& go = world().CreateObject("mesh", parent);
    go.transform().localPosition(position);
    go.transform().localEulerAngles(euler);
    go.transform().localScale(scale);
    auto& r = go.AddComponent<MeshRenderer>();
    r.shape(shape);
    r.size(size);
    return r;
  }
};

TEST_F(MeshBounds, RotatedScaledChildBoxUnderARotatedScaledParent) {
  // Parent: at (10, 0, 0), turned 90 degrees about Y (local +X points to world
  // -Z), scaled 2. Child: 1 right of the parent, stretched 3 along its Z.
  auto& parent = world().CreateObject("parent");
  parent.transform().position({10, 0, 0});
  parent.transform().eulerAngles({0, 90, 0});
  parent.transform().localScale({2, 2, 2});
  MeshRenderer& box = Make(MeshShape::Box, {1, 2, 1}, {1, 0, 0}, {0, 0, 0}, {1, 1, 3}, &parent.transform());

  // Local box 1 x 2 x 3, doubled to 2 x 4 x 6, turned: X and Z swap.
  const Bounds b = box.bounds();
  ExpectNear(b.center, {10, 0, -2});
  ExpectNear(b.size(), {6, 4, 2});

  // A 45-degree turn of the child about its own Y widens its footprint.
  box.transform().localEulerAngles({0, 45, 0});
  box.transform().localScale({1, 1, 1});
  // The 2 x 2 footprint turned 45 degrees spans 2 * cos45 + 2 * sin45.
  const float diag = 2.f * std::sqrt(2.f);
  ExpectNear(box.bounds().size(), {diag, 4, diag});
  ExpectNear(box.bounds().center, {10, 0, -2});

  // A parent stretched along its X only, holding a child turned 90 degrees:
  // the stretch acts on the child's Z (now along the parent's X). Scaling the
  // child's own axes by its lossy scale would stretch the wrong side.
  parent.transform().eulerAngles({0, 0, 0});
  parent.transform().localScale({2, 1, 1});
  box.transform().localPosition({0, 0, 0});
  box.transform().localEulerAngles({0, 90, 0});
  box.transform().localScale({1, 1, 1});
  box.size({1, 2, 3});
  ExpectNear(box.bounds().size(), {6, 2, 1});
  ExpectNear(box.bounds().center, {10, 0, 0});
}

TEST_F(MeshBounds, FlatShapesAndNonUniformScale) {
  struct Case {
    const char* what;
    MeshShape shape;
    Vec3 size, position, euler, scale;
    Vec3 center, boundsSize;
  };
  const Case cases[] = {
      {"level floor plane",
       MeshShape::Plane,
       {1, 5, 1},
       {0, -1, 4},
       {0, 0, 0},
       {20, 1, 30},
       {0, -1, 4},
       {20, 0, 30}},
      {"plane on its side",
       MeshShape::Plane,
       {2, 0, 4},
       {0, 0, 0},
       {0, 0, 90},
       {1, 1, 1},
       {0, 0, 0},
       {0, 2, 4}},
      {"upright quad", MeshShape::Quad, {2, 3, 9}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 3, 0}},
      {"quad laid flat", MeshShape::Quad, {2, 3, 0}, {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 0, 0}, {2, 0, 3}},
      {"sphere keeps its box",
       MeshShape::Sphere,
       {1, 1, 1},
       {0, 5, 0},
       {0, 0, 0},
       {4, 4, 4},
       {0, 5, 0},
       {4, 4, 4}},
      {"cylinder on its side",
       MeshShape::Cylinder,
       {1, 2, 1},
       {0, 0, 0},
       {0, 0, 90},
       {1, 1, 1},
       {0, 0, 0},
       {2, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshRenderer& r = Make(c.shape, c.size, c.position, c.euler, c.scale);
    const Bounds b = r.bounds();
    ExpectNear(b.center, c.center);
    ExpectNear(b.size(), c.boundsSize);
  }
}

TEST_F(MeshBounds, RandomFloorPointsInsideTheBoundsLieOnTheFloor) {
  // Game code picks spots for litter this way: a random point between the
  // bounds' min and max must be on the floor's surface and inside its edges.
  auto& yard = world().CreateObject("yard");
  yard.transform().position({5, 0.5f, -3});
  yard.transform().localScale({2, 1, 2});
  MeshRenderer& floor =
      Make(MeshShape::Plane, {10, 1, 6}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, &yard.transform());
  const Bounds b = floor.bounds();
  ASSERT_FLOAT_EQ(b.min().y, b.max().y);
  for (int i = 0; i < 100; ++i) {
    const Vec3 p(rng().Range(b.min().x, b.max().x), b.center.y, rng().Range(b.min().z, b.max().z));
    const Vec3 local = floor.transform().InverseTransformPoint(p);
    EXPECT_NEAR(local.y, 0.f, 1e-4f);
    EXPECT_LE(std::abs(local.x), 5.f + 1e-4f);
    EXPECT_LE(std::abs(local.z), 3.f + 1e-4f);
  }
}

class RenderComponents : public testing_support::EngineTest {};

TEST_F(RenderComponents, SharedMaterialParametersAndOutfitSwap) {
  auto outfit = std::make_shared<Material>("overalls");
  outfit->SetFloat("_Wear", 0.25f);
  outfit->SetFloat("_Wear", 0.5f);  // overwrites, does not add a second entry
  EXPECT_EQ(outfit->floatCount(), 1u);
  EXPECT_TRUE(outfit->HasFloat("_Wear"));
  EXPECT_FALSE(outfit->HasFloat("_wear"));
  EXPECT_FLOAT_EQ(outfit->GetFloat("_Wear"), 0.5f);
  EXPECT_FLOAT_EQ(outfit->GetFloat("_Missing", -3.f), -3.f);

  auto& a = world().CreateObject("a").AddComponent<SkinnedMeshRenderer>();
  auto& b = world().CreateObject("b").AddComponent<SkinnedMeshRenderer>();
  a.material(outfit);
  b.material(outfit);
  outfit->color(Color::Red());
  EXPECT_EQ(b.material()->color(), Color::Red());  // shared, not copied

  auto own = std::make_shared<Material>(*outfit);  // a copy for one customer
  own->name("suit");
  own->SetFloat("_Wear", 0.f);
  b.material(own);
  EXPECT_EQ(a.material()->name(), "overalls");
  EXPECT_FLOAT_EQ(a.material()->GetFloat("_Wear"), 0.5f);
  EXPECT_EQ(b.material()->name(), "suit");
}

TEST_F(RenderComponents, ParticleSystemPlaysOnAwakeAndThinsOutToZero) {
  auto& dust = world().CreateObject("dust").AddComponent<ParticleSystem>();
  EXPECT_TRUE(dust.playing());
  dust.Stop();
  EXPECT_FALSE(dust.playing());

  ParticleSystem* idle = nullptr;
  {
    World::BuildScope scope(world());
    idle = &world().CreateObject("idle").AddComponent<ParticleSystem>();
    idle->playOnAwake(false);
  }
  EXPECT_FALSE(idle->playing());
  idle->Play();
  EXPECT_TRUE(idle->playing());

  dust.maxParticles(30);
  for (int frame = 0; frame < 5; ++frame) dust.maxParticles(dust.maxParticles() - 10);
  EXPECT_EQ(dust.maxParticles(), 0);
}
