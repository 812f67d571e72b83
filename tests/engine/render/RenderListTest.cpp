/*
 * Sets up small scenes and checks what BuildRenderList gathers from them for one frame: the
 * camera, opaque instances grouped by shape, blended ones in drawing order, lights, sky, fog,
 * sprites and emitters. A list is a snapshot, so each test changes the world first and then builds
 * again to see the effect. Most tests take a new list from Build(), while the last one fills the
 * same list twice to check that its storage is reused.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Render.h"
#include "engine/render/RenderList.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

using namespace engine;

class RenderListBuild : public testing_support::EngineTest {
 protected:
  Camera& MakeCamera(const char* name, float depth, Vec3 at = {0, 0, 0}) {
    auto& go = world().CreateObject(name);
    go.transform().position(at);
    auto& cam = go.AddComponent<Camera>();
    cam.depth(depth);
    return cam;
  }
  MeshRenderer& Shape(const char* name, MeshShape shape, Vec3 at, Color color) {
    auto& go = world().CreateObject(name);
    go.transform().position(at);
    auto& mesh = go.AddComponent<MeshRenderer>();
    mesh.shape(shape);
    // Each shape gets a material of its own, so its colour can be set without touching the others.
    // The colour's alpha decides where the shape goes: 1 is opaque, 0 is left out, and anything
    // between is blended.
    mesh.material(std::make_shared<Material>(name));
    mesh.material()->color(color);
    return mesh;
  }
  Light& Directional(const char* name, Vec3 euler) {
    auto& go = world().CreateObject(name);
    go.transform().eulerAngles(euler);
    auto& l = go.AddComponent<Light>();
    l.type(LightType::Directional);
    return l;
  }
  // Returns a new list on each call, so a list kept from before a change still shows the old
  // state.
  RenderList Build() { return BuildRenderList(world(), screen_); }

  Vec2 screen_{1920, 1080};
};

TEST_F(RenderListBuild, SkipsInvisibleVolumesAndSortsTheBlendedOnesFarToNear) {
  MakeCamera("cam", 0);
  Shape("solid", MeshShape::Box, {0, 0, 4}, {1, 0, 0, 1});
  Shape("volume", MeshShape::Box, {0, 0, 6}, {1, 1, 1, 0});
  Shape("glassNear", MeshShape::Sphere, {0, 0, 5}, {0, 1, 0, 0.5f});
  Shape("glassFar", MeshShape::Box, {0, 0, 20}, {0, 0, 1, 0.35f});
  Shape("glassMiddle", MeshShape::Cylinder, {3, 0, 8}, {1, 1, 0, 0.9f});

  const RenderList list = Build();
  ASSERT_TRUE(list.camera.present);
  EXPECT_EQ(list.Opaque(MeshShape::Box).size(), 1u);  // the volume is not among them
  // One opaque box and three blended shapes; the volume with alpha 0 is dropped altogether.
  EXPECT_EQ(list.instanceCount(), 4u);
  ASSERT_EQ(list.blended.size(), 3u);
  EXPECT_EQ(list.blended[0].shape, MeshShape::Box);
  // Blending needs whatever lies behind to be drawn first, so the farthest comes first. The camera
  // sits at the origin, which makes the box at z = 20 exactly 20 away.
  EXPECT_FLOAT_EQ(list.blended[0].distance, 20.f);
  EXPECT_EQ(list.blended[1].shape, MeshShape::Cylinder);
  EXPECT_EQ(list.blended[2].shape, MeshShape::Sphere);
  EXPECT_FLOAT_EQ(list.blended[2].instance.color.a, 0.5f);
}

TEST_F(RenderListBuild, InstancesCarryTheirWorldMatrixAndTheShapesBox) {
  MakeCamera("cam", 0);
  MeshRenderer& plane = Shape("floor", MeshShape::Plane, {1, 0, 2}, {0.5f, 0.5f, 0.5f, 1});
  plane.size({10, 3, 8});
  // The scale must stay out of the instance's size, which is expected as 10 x 0 x 8; it reaches
  // the list through the world matrix alone.
  plane.transform().localScale({2, 1, 2});
  auto& body = world().CreateObject("Body");
  body.transform().position({4, 0.85f, 1});
  auto& skin = body.AddComponent<SkinnedMeshRenderer>();
  skin.size({0.46f, 1.5f, 0.3f});

  const RenderList list = Build();
  ASSERT_EQ(list.Opaque(MeshShape::Plane).size(), 1u);
  const RenderInstance& floor = list.Opaque(MeshShape::Plane)[0];
  EXPECT_EQ(floor.size, Vec3(10, 0, 8));  // a plane's height is ignored
  EXPECT_EQ(floor.world, plane.transform().localToWorldMatrix());
  ASSERT_EQ(list.Opaque(MeshShape::Capsule).size(), 1u);  // the body, white without a material
  EXPECT_EQ(list.Opaque(MeshShape::Capsule)[0].size, Vec3(0.46f, 1.5f, 0.3f));
  EXPECT_EQ(list.Opaque(MeshShape::Capsule)[0].color, Color::White());
}

TEST_F(RenderListBuild, DrawsTheActiveCameraWithTheHighestDepthTheLaterOnATie) {
  Camera& player = MakeCamera("player", 0, {1, 1.6f, 0});
  Camera& counter = MakeCamera("register", 10, {5, 2, 5});
  // Its depth of 10 would win over the player's 0, so this shows that an inactive camera does not
  // compete at all.
  counter.gameObject().SetActive(false);
  EXPECT_EQ(Camera::Drawn(world()), &player);
  EXPECT_EQ(Build().camera.position, player.transform().position());

  counter.gameObject().SetActive(true);  // the register is in use
  EXPECT_EQ(Camera::Drawn(world()), &counter);
  const RenderList list = Build();
  EXPECT_EQ(list.camera.position, counter.transform().position());
  EXPECT_EQ(list.camera.view, counter.viewMatrix());

  // Ties with the register at depth 10, and the one created later wins.
  Camera& later = MakeCamera("zoom", 10);
  EXPECT_EQ(Camera::Drawn(world()), &later);
  later.enabled(false);
  EXPECT_EQ(Camera::Drawn(world()), &counter);

  // The zoom camera is still disabled, so with these two off no camera is left to draw.
  counter.gameObject().SetActive(false);
  player.enabled(false);
  EXPECT_EQ(Camera::Drawn(world()), nullptr);
  // Would be listed if there were a camera; without one the list holds no instances, even with
  // something to show.
  Shape("box", MeshShape::Box, {0, 0, 3}, Color::White());
  const RenderList none = Build();
  EXPECT_FALSE(none.camera.present);
  EXPECT_EQ(none.instanceCount(), 0u);
}

TEST_F(RenderListBuild, TakesTwoDirectionalLightsAndShadowsOnlyWhereTheQualityAllows) {
  MakeCamera("cam", 0);
  Light& sun = Directional("sun", {50, -30, 0});
  sun.shadows(LightShadows::Hard);
  sun.shadowStrength(0.6f);
  auto& lamp = world().CreateObject("lamp").AddComponent<Light>();  // a point light: not drawn
  lamp.type(LightType::Point);
  Light& moon = Directional("moon", {-50, 150, 0});
  moon.intensity(0.3f);
  // One directional light more than the list takes: the count stays at two, with the sun first and
  // the moon second.
  Directional("third", {90, 0, 0});

  RenderList list = Build();
  ASSERT_EQ(list.lightCount, 2u);
  EXPECT_TRUE(list.lights[0].shadows);
  EXPECT_FLOAT_EQ(list.lights[0].shadowStrength, 0.6f);
  // The length of the difference covers all three components at once and allows for rounding; the
  // light shines along its transform's forward.
  const Vec3 d = list.lights[0].direction - sun.transform().forward();
  EXPECT_LT(glm::length(d), 1e-5f);
  EXPECT_FALSE(list.lights[1].shadows);
  EXPECT_FLOAT_EQ(list.lights[1].intensity, 0.3f);

  world().platform().quality().shadowDistance(20);
  list = Build();
  EXPECT_TRUE(list.lights[0].shadows);
  EXPECT_FLOAT_EQ(list.shadowDistance, 20.f);
  world().platform().quality().shadowDistance(0);  // nothing is near enough to cast one
  list = Build();
  EXPECT_FALSE(list.lights[0].shadows);

  // The distance is put back first, so that only the quality switch can be what turns the shadows
  // off.
  world().platform().quality().shadowDistance(20);
  world().platform().quality().shadows(ShadowQuality::Disable);
  list = Build();
  EXPECT_FALSE(list.lights[0].shadows);
}

TEST_F(RenderListBuild, SkyMixesTowardNightByTheNamedParameterAndFogOffHasNoDensity) {
  MakeCamera("cam", 0);
  Render& r = world().render();
  auto sky = std::make_shared<Material>("Sky");
  sky->color({0.4f, 0.6f, 1.f, 1});
  sky->SetFloat("_NightAmount", 0.5f);
  r.skybox(sky);
  r.nightSkyColor({0, 0, 0.2f, 1});
  r.fog(false);

  RenderList list = Build();
  // The material already holds _NightAmount at 0.5, but the value has no effect until the renderer
  // is told which parameter to read.
  EXPECT_EQ(list.sky, sky->color());  // no parameter named yet: daylight
  EXPECT_EQ(list.fogDensity, 0.f);

  r.skyNightParameter("_NightAmount");
  r.fog(true);
  r.fogDensity(0.02f);
  list = Build();
  // Halfway between day and night: red 0.4 and 0 give 0.2, green 0.6 and 0 give 0.3, blue 1 and
  // 0.2 give 0.6.
  EXPECT_NEAR(list.sky.r, 0.2f, 1e-6f);
  EXPECT_NEAR(list.sky.g, 0.3f, 1e-6f);
  EXPECT_NEAR(list.sky.b, 0.6f, 1e-6f);
  EXPECT_FLOAT_EQ(list.fogDensity, 0.02f);
  // Without the clamp the mix would overshoot the night colour: red would come to 0.4 - 7 * 0.4 =
  // -2.4.
  sky->SetFloat("_NightAmount", 7.f);  // clamped: full night
  EXPECT_EQ(Build().sky, r.nightSkyColor());
}

TEST_F(RenderListBuild, ListsSpritesThatShowAndEveryLiveEmitter) {
  MakeCamera("cam", 0);
  auto& dirt = world().CreateObject("dirt");
  dirt.transform().position({0, 0.01f, 3});
  auto& stain = dirt.AddComponent<SpriteRenderer>();
  stain.sprite("Dirt");
  stain.color({0.4f, 0.3f, 0.2f, 0.8f});
  auto& faded = world().CreateObject("swept").AddComponent<SpriteRenderer>();
  // Alpha 0 shows nothing, so this sprite must not reach the list.
  faded.color({1, 1, 1, 0});
  auto& smell = world().CreateObject("smell");
  auto& puff = smell.AddComponent<ParticleSystem>();
  // The emitter runs for a frame before it is stopped, so the build meets one that has been
  // playing.
  Frames(1);
  puff.Stop();

  const RenderList list = Build();
  ASSERT_EQ(list.sprites.size(), 1u);
  EXPECT_EQ(*list.sprites[0].sprite, "Dirt");
  ASSERT_EQ(list.emitters.size(), 1u);
  EXPECT_FALSE(list.emitters[0].playing);  // stopped, still listed so its puffs can fade
  // The id is that of the particle component, not of the object carrying it.
  EXPECT_EQ(list.emitters[0].id, puff.instanceId());
}

TEST_F(RenderListBuild, ASteadyFrameBuildsItsListWithoutAllocating) {
  MakeCamera("cam", 0);
  for (int i = 0; i < 40; ++i)
    Shape("box", i % 3 ? MeshShape::Box : MeshShape::Sphere, {0, 0, static_cast<float>(i)},
          {1, 1, 1, i % 4 ? 1.f : 0.5f});
  Directional("sun", {50, 0, 0});
  RenderList list;
  BuildRenderList(world(), screen_, list);  // the first frame grows the lists
  // Must come after the first build, whose allocations are expected and would otherwise be
  // counted.
  testing_support::AllocationCounter counter;
  // Has to be given the same list: Build() would start from an empty one and allocate again.
  BuildRenderList(world(), screen_, list);
  EXPECT_EQ(counter.count(), 0u);
  // Shows that the second build replaced the contents: appending would give 80.
  EXPECT_EQ(list.instanceCount(), 40u);
}
