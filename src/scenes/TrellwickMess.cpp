// The mess field: GarbageHandler on the manager object, its floor areas and
// the templates of the three kinds of mess.
//
// Areas are level planes whose renderers are switched off: only their world
// bounds are used, to draw where garbage and dirt land.
//
// Templates (every piece on the Mess layer, its root at floor level):
//   garbage  root tagged "GarbageItem" with a BoxCollider and a Rigidbody
//            (it can be picked up, carried and thrown), its look on a child
//   dirt     root tagged "dirt" with a trigger BoxCollider; the decal's
//            SpriteRenderer on a direct child, lying flat (the broom fades
//            it and then removes the sprite's parent)
//   smell    root tagged "smell" with a trigger SphereCollider; the
//            ParticleSystem on a direct child (the spray lowers its
//            maxParticles and then removes the emitter's parent)
#include <array>
#include <string>

#include "core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "player/GarbageHandler.h"
#include "scenes/ShapeFactory.h"
#include "scenes/TrellwickBuilder.h"

namespace game::scenes {

namespace {

using engine::Color;
using engine::Vec3;
using Shapes = ShapeFactory;

struct GarbageArt {
  const char* name;
  engine::MeshShape shape;
  Vec3 size;  // metres
  Color color;
};
constexpr std::array kGarbage{
    GarbageArt{"CrushedCan", engine::MeshShape::Cylinder, {0.12f, 0.1f, 0.12f}, {0.7f, 0.72f, 0.75f, 1}},
    GarbageArt{"Cardboard", engine::MeshShape::Box, {0.45f, 0.3f, 0.35f}, {0.62f, 0.47f, 0.3f, 1}},
    GarbageArt{"Bottle", engine::MeshShape::Capsule, {0.1f, 0.3f, 0.1f}, {0.3f, 0.7f, 0.45f, 0.8f}},
    GarbageArt{"ScrapBag", engine::MeshShape::Sphere, {0.45f, 0.4f, 0.45f}, {0.12f, 0.12f, 0.13f, 1}},
};

struct DecalArt {
  const char* name;
  const char* sprite;
  engine::Vec2 size;  // metres
  Color color;
};
constexpr std::array kDirt{
    DecalArt{"Mud", "Mud", {1.1f, 0.9f}, {0.36f, 0.25f, 0.14f, 1}},
    DecalArt{"OilStain", "OilStain", {0.8f, 0.8f}, {0.08f, 0.08f, 0.1f, 1}},
};

struct SmellArt {
  const char* name;
  Color color;
};
constexpr std::array kSmells{
    SmellArt{"Stench", {0.55f, 0.7f, 0.2f, 0.6f}},
    SmellArt{"Fumes", {0.6f, 0.55f, 0.35f, 0.6f}},
};

engine::GameObject& MessRoot(const char* name, const char* tag) {
  engine::GameObject& root = engine::CreateObject(name);
  root.tag(tag);
  root.layer(layers::Mess);
  return root;
}

engine::Prefab GarbageTemplate(const GarbageArt& art) {
  return {art.name, [art]() -> engine::GameObject& {
            engine::GameObject& root = MessRoot(art.name, "GarbageItem");
            Shapes::AddBoxCollider(root, art.size, {0, art.size.y / 2, 0});
            root.AddComponent<engine::Rigidbody>();
            Shapes::Shape("Model", &root.transform(), art.shape, {0, art.size.y / 2, 0}, art.size, art.color)
                .layer(layers::Mess);
            return root;
          }};
}

engine::Prefab DirtTemplate(const DecalArt& art) {
  return {art.name, [art]() -> engine::GameObject& {
            engine::GameObject& root = MessRoot(art.name, "dirt");
            Shapes::AddBoxCollider(root, {art.size.x, 0.2f, art.size.y}, {0, 0.1f, 0}).isTrigger(true);
            engine::GameObject& decal = Shapes::Point("Decal", &root.transform(), {0, 0.01f, 0});
            decal.layer(layers::Mess);
            decal.transform().localEulerAngles({90, 0, 0});  // flat on the floor, facing up
            auto& sprite = decal.AddComponent<engine::SpriteRenderer>();
            sprite.sprite(art.sprite);
            sprite.color(art.color);
            sprite.size(art.size);
            return root;
          }};
}

engine::Prefab SmellTemplate(const SmellArt& art, int maxParticles) {
  return {art.name, [art, maxParticles]() -> engine::GameObject& {
            engine::GameObject& root = MessRoot(art.name, "smell");
            auto& zone = root.AddComponent<engine::SphereCollider>();
            zone.radius(0.6f);
            zone.isTrigger(true);
            engine::GameObject& cloud = Shapes::Point("Particles", &root.transform(), {0, 0, 0});
            cloud.layer(layers::Mess);
            auto& particles = cloud.AddComponent<engine::ParticleSystem>();
            particles.maxParticles(maxParticles);
            particles.emissionRate(15);
            particles.startColor(art.color);
            return root;
          }};
}

}  // namespace

void TrellwickBuilder::MessField() {
  const MessConfig& c = ctx_.config.mess;
  auto& mess = ctx_.managers->AddComponent<GarbageHandler>();
  ctx_.mess = &mess;

  engine::Transform* parent = &ctx_.Keep(engine::CreateObject("MessAreas")).transform();
  mess.areas.clear();
  for (std::size_t i = 0; i < c.areas.size(); ++i) {
    const FloorAreaConfig& a = c.areas[i];
    engine::GameObject& area = ctx_.Keep(Shapes::Floor("MessArea" + std::to_string(i), parent,
                                                       {a.center.x, 0, a.center.y}, a.size, Color::Clear()));
    area.GetComponent<engine::MeshRenderer>()->enabled(false);
    mess.areas.push_back(&area);
  }

  mess.garbagePrefabs.clear();
  for (const GarbageArt& art : kGarbage) mess.garbagePrefabs.push_back(GarbageTemplate(art));
  mess.dirtPrefabs.clear();
  for (const DecalArt& art : kDirt) mess.dirtPrefabs.push_back(DirtTemplate(art));
  mess.smellPrefabs.clear();
  for (const SmellArt& art : kSmells) mess.smellPrefabs.push_back(SmellTemplate(art, c.smellParticles));
}

}  // namespace game::scenes
