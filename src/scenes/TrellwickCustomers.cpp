// The customer templates, one per look, in the store's CustomersPrefabs.
//
// Each instance is a tree on the Customers layer:
//   root     Customer, NavMeshAgent (the config's speed, stopping distance
//            and radius), Animator with the float parameters "Blend",
//            "excersice" and "idle", IdleAnimationHandler on that animator
//   Body     SkinnedMeshRenderer (a capsule of kBodySize) wearing the look's own clothes; the work
//            outfit (gymOutfit) is the same hi-vis material for every look
//   Head     the skin
//   Jecket, Helmet, Garbage_item   optional: some looks come without one
// The root stands on the floor at its origin. A template makes fresh
// materials per instance, so one customer's outfit swap never shows on
// another.
#include <array>
#include <memory>
#include <string>

#include "core/Layers.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "scenes/ShapeFactory.h"
#include "scenes/TrellwickBuilder.h"
#include "store/Customer.h"
#include "store/IdleAnimationHandler.h"
#include "store/Recycling_Manager.h"

namespace game::scenes {

namespace {

using engine::Color;
using engine::Vec3;
using Shapes = ShapeFactory;

struct CustomerLook {
  const char* name;
  Color skin;
  Color clothes;
  Color jacket;  // alpha 0: no jacket
  bool helmet;
  bool junk;
};
constexpr std::array kLooks{
    CustomerLook{
        "CustomerRust", {0.87f, 0.7f, 0.56f, 1}, {0.7f, 0.25f, 0.2f, 1}, {0.2f, 0.25f, 0.35f, 1}, true, true},
    CustomerLook{
        "CustomerDenim", {0.55f, 0.38f, 0.26f, 1}, {0.25f, 0.35f, 0.6f, 1}, {0, 0, 0, 0}, true, true},
    CustomerLook{"CustomerMoss",
                 {0.95f, 0.8f, 0.68f, 1},
                 {0.3f, 0.5f, 0.28f, 1},
                 {0.45f, 0.3f, 0.18f, 1},
                 false,
                 true},
    CustomerLook{
        "CustomerSand", {0.4f, 0.27f, 0.18f, 1}, {0.8f, 0.72f, 0.5f, 1}, {0.3f, 0.3f, 0.3f, 1}, true, false},
};
// The body from the knees' height up to the neck, under the head at 1.62.
constexpr Vec3 kBodySize{0.46f, 1.5f, 0.3f};
constexpr Color kWorkOutfit{1.f, 0.55f, 0.05f, 1};  // hi-vis orange
constexpr Color kHelmet{0.98f, 0.85f, 0.1f, 1};
constexpr Color kJunk{0.45f, 0.42f, 0.38f, 1};

engine::GameObject& Part(const char* name, engine::Transform& parent, engine::MeshShape shape, Vec3 at,
                         Vec3 size, Color color) {
  engine::GameObject& go = Shapes::Shape(name, &parent, shape, at, size, color);
  go.layer(layers::Customers);
  return go;
}

engine::Prefab Template(const CustomerLook& look, const CustomersConfig& agentConfig) {
  return {look.name, [look, agentConfig]() -> engine::GameObject& {
            engine::GameObject& root = engine::CreateObject(look.name);
            root.layer(layers::Customers);
            engine::Transform& t = root.transform();

            auto& agent = root.AddComponent<engine::NavMeshAgent>();
            agent.speed(agentConfig.speed);
            agent.acceleration(agentConfig.acceleration);
            agent.angularSpeed(agentConfig.angularSpeed);
            agent.stoppingDistance(agentConfig.stoppingDistance);
            agent.radius(agentConfig.radius);
            auto& animator = root.AddComponent<engine::Animator>();
            for (const char* p : {"Blend", "excersice", "idle"}) animator.SetFloat(p, 0);

            engine::GameObject& body = engine::CreateObject("Body", &t);
            body.layer(layers::Customers);
            body.transform().localPosition({0, 0.85f, 0});
            auto& skin = body.AddComponent<engine::SkinnedMeshRenderer>();
            skin.size(kBodySize);
            std::shared_ptr<engine::Material> own =
                Shapes::Material(std::string(look.name) + "Clothes", look.clothes);
            skin.material(own);
            Part("Head", t, engine::MeshShape::Sphere, {0, 1.62f, 0}, {0.24f, 0.26f, 0.24f}, look.skin);

            auto& customer = root.AddComponent<Customer>();
            customer.skinnedMeshRenderer = &skin;
            customer.backupOutfit = own;
            customer.gymOutfit = Shapes::Material("WorkOutfit", kWorkOutfit);
            if (look.jacket.a > 0)
              customer.Jecket =
                  &Part("Jecket", t, engine::MeshShape::Box, {0, 1.2f, 0}, {0.5f, 0.6f, 0.3f}, look.jacket);
            if (look.helmet)
              customer.Helmet =
                  &Part("Helmet", t, engine::MeshShape::Sphere, {0, 1.72f, 0}, {0.3f, 0.18f, 0.3f}, kHelmet);
            if (look.junk)
              customer.Garbage_item = &Part("Garbage_item", t, engine::MeshShape::Box, {0.32f, 0.75f, 0.15f},
                                            {0.3f, 0.35f, 0.25f}, kJunk);

            auto& idle = root.AddComponent<IdleAnimationHandler>();
            idle.animator = &animator;
            return root;
          }};
}

}  // namespace

void TrellwickBuilder::Customers() {
  Recycling_Manager& store = *ctx_.store;
  store.CustomersPrefabs.clear();
  for (const CustomerLook& look : kLooks)
    store.CustomersPrefabs.push_back(Template(look, ctx_.config.customers));
}

}  // namespace game::scenes
