// The ambient passers-by: a closed SplinePath on the street outside the
// fence, a SplineFollower ("Walkers") carrying a small group of figures
// with Animators, and NPCsManager, which starts their walk. The last figure
// pushes a scrap cart: its IKMovement pins its hands to the cart's handle,
// which travels with the group. They are scenery: no navigation agents, no
// colliders.
#include <array>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/SplinePath.h"
#include "scenes/ShapeFactory.h"
#include "scenes/TrellwickBuilder.h"
#include "store/IKMovement.h"
#include "store/NPCsManager.h"

namespace game::scenes {

namespace {

using engine::Color;
using engine::Vec3;
using Shapes = ShapeFactory;

constexpr std::array kCoats{Color{0.35f, 0.3f, 0.5f, 1},  Color{0.6f, 0.5f, 0.25f, 1},
                            Color{0.25f, 0.45f, 0.4f, 1}, Color{0.55f, 0.25f, 0.3f, 1},
                            Color{0.3f, 0.3f, 0.32f, 1},  Color{0.5f, 0.4f, 0.35f, 1}};
// Place i of a group of n, in the follower's local space (it faces along the
// path, +Z): the others walk in pairs, the cart's pusher goes last, in the
// middle, with room for the cart ahead of it.
Vec3 Place(std::size_t i, std::size_t n) {
  const float row = static_cast<float>(i / 2);
  if (i + 1 < n || n == 1) return {(i % 2 ? 0.35f : -0.35f), 0, 0.6f - 0.8f * row};
  const float lastRow = static_cast<float>((n - 2) / 2);
  return {0, 0, 0.6f - 0.8f * lastRow - 1.9f};
}
constexpr float kCartAhead = 0.9f;  // metres from the pusher to the cart's middle

engine::Animator& Walker(TrellwickContext& ctx, engine::Transform& group, std::size_t i, std::size_t n) {
  engine::GameObject& w = ctx.Keep(Shapes::Point("Walker" + std::to_string(i), &group, Place(i, n)));
  Shapes::Shape("Body", &w.transform(), engine::MeshShape::Capsule, {0, 0.85f, 0}, {0.45f, 1.7f, 0.3f},
                kCoats[i % kCoats.size()]);
  auto& animator = w.AddComponent<engine::Animator>();
  animator.SetFloat("Blend", 0);
  return animator;
}

}  // namespace

void TrellwickBuilder::PassersBy() {
  const PassersByConfig& c = ctx_.config.passersBy;
  engine::GameObject& root = ctx_.Keep(engine::CreateObject("PassersBy"));
  auto& path = root.AddComponent<engine::SplinePath>();
  path.points(c.path);  // the object stays at the origin: local is world
  path.closed(true);

  engine::GameObject& group = ctx_.Keep(Shapes::Point("Walkers", &root.transform(), c.path.front()));
  auto& follower = group.AddComponent<engine::SplineFollower>();
  follower.path(engine::Ref<engine::SplinePath>(path));
  follower.speed(c.speed);
  follower.loop(true);

  auto& npcs = root.AddComponent<NPCsManager>();
  npcs.paths = &path;
  npcs.NPCs = &follower;
  npcs.NPCsAnimators.clear();
  const auto walkers = static_cast<std::size_t>(c.walkers);
  for (std::size_t i = 0; i < walkers; ++i)
    npcs.NPCsAnimators.push_back(&Walker(ctx_, group.transform(), i, walkers));
  ctx_.passersBy = &npcs;

  // The cart goes ahead of the last walker, its handle at the walker's hands.
  engine::GameObject& pusher = npcs.NPCsAnimators.back()->gameObject();
  const Vec3 at = Place(walkers - 1, walkers);
  engine::GameObject& cart =
      ctx_.Keep(Shapes::Point("ScrapCart", &group.transform(), at + Vec3{0, 0, kCartAhead}));
  Shapes::Box("Bed", &cart.transform(), {0, 0.6f, 0}, {0.6f, 0.45f, 0.9f}, {0.5f, 0.5f, 0.55f, 1});
  engine::Transform& right = Shapes::Point("RightGrip", &cart.transform(), {0.2f, 1.0f, -0.55f}).transform();
  engine::Transform& left = Shapes::Point("LeftGrip", &cart.transform(), {-0.2f, 1.0f, -0.55f}).transform();
  auto& ik = pusher.AddComponent<IKMovement>();
  ik.rightHandTarget = &right;
  ik.leftHandTarget = &left;
}

}  // namespace game::scenes
