// What the player deals with in the yard besides the mess and the stations,
// all on the Interactable layer so the look ray finds them:
//   GarbageContainers  the containers, tagged "Garbage" (throwing a carried
//                      item away): GarbageContainer0, 1, ...
//   GymForSale         the tutorial's sale board by the entrance; the ray
//                      knows it by this name (hidden until the tutorial
//                      shows it)
//   YardBroom, YardSpray, YardWrench  the tools lying in the yard, tagged
//                      "Broom", "Spray", "Wrench" (hidden: the tutorial shows
//                      them one by one)
// Each has one solid collider on its root (the object the ray reports) and
// its look on children. They are not part of the navigation mesh: their
// places lie off the customers' ways (see assets/trellwick.json).
#include <string>
#include <utility>

#include "core/Layers.h"
#include "scenes/ShapeFactory.h"
#include "scenes/TrellwickBuilder.h"

namespace game::scenes {

namespace {

using engine::Color;
using engine::Vec3;
using Shapes = ShapeFactory;

constexpr Vec3 kContainerSize{1.f, 1.1f, 0.8f};  // metres
constexpr Vec3 kBoardSize{1.4f, 2.f, 0.15f};     // posts and board, metres

engine::GameObject& Prop(TrellwickContext& ctx, std::string name, engine::Transform* parent,
                         const PointConfig& at, const char* tag, Vec3 size) {
  engine::GameObject& go = ctx.Keep(Shapes::Point(std::move(name), parent, at.position, at.yaw));
  go.layer(layers::Interactable);
  if (tag) go.tag(tag);
  Shapes::AddBoxCollider(go, size, {0, size.y / 2, 0});
  return go;
}

void Container(TrellwickContext& ctx, engine::Transform& parent, std::size_t i, const PointConfig& at) {
  engine::GameObject& bin =
      Prop(ctx, "GarbageContainer" + std::to_string(i), &parent, at, "Garbage", kContainerSize);
  const Vec3 s = kContainerSize;
  Shapes::Box("Bin", &bin.transform(), {0, s.y * 0.45f, 0}, {s.x, s.y * 0.9f, s.z}, {0.2f, 0.45f, 0.25f, 1});
  Shapes::Box("Lid", &bin.transform(), {0, s.y * 0.95f, 0}, {s.x * 1.04f, s.y * 0.1f, s.z * 1.04f},
              {0.15f, 0.32f, 0.18f, 1});
}

void SaleBoard(TrellwickContext& ctx) {
  engine::GameObject& board =
      Prop(ctx, "GymForSale", &ctx.yard->transform(), ctx.config.props.saleBoard, nullptr, kBoardSize);
  const Vec3 s = kBoardSize;
  const Color wood{0.45f, 0.32f, 0.2f, 1};
  for (float side : {-1.f, 1.f})
    Shapes::Box(side < 0 ? "PostLeft" : "PostRight", &board.transform(),
                {side * (s.x / 2 - 0.05f), s.y / 2, 0}, {0.08f, s.y, 0.08f}, wood);
  Shapes::Box("Board", &board.transform(), {0, s.y * 0.72f, 0.05f}, {s.x, s.y * 0.45f, 0.04f},
              {0.95f, 0.9f, 0.75f, 1});
  Shapes::Box("Banner", &board.transform(), {0, s.y * 0.72f, 0.08f}, {s.x * 0.8f, s.y * 0.12f, 0.01f},
              {0.8f, 0.15f, 0.15f, 1});
  board.SetActive(false);
}

struct YardTool {
  const char* name;
  const char* tag;
  Vec3 size;  // the collider, metres
  Color color;
};

void ToolInYard(TrellwickContext& ctx, const YardTool& t, const PointConfig& at) {
  engine::GameObject& tool = Prop(ctx, t.name, &ctx.yard->transform(), at, t.tag, t.size);
  Shapes::Box("Model", &tool.transform(), {0, t.size.y / 2, 0}, t.size * 0.8f, t.color);
  tool.SetActive(false);
}

}  // namespace

void TrellwickBuilder::Props() {
  const PropsConfig& c = ctx_.config.props;
  engine::Transform& containers = ctx_.Keep(engine::CreateObject("GarbageContainers")).transform();
  for (std::size_t i = 0; i < c.garbageContainers.size(); ++i)
    Container(ctx_, containers, i, c.garbageContainers[i]);

  SaleBoard(ctx_);

  // Lying on the floor; each big enough to look at from where the player stands.
  ToolInYard(ctx_, {"YardBroom", "Broom", {0.3f, 0.15f, 1.1f}, {0.6f, 0.45f, 0.25f, 1}}, c.broom);
  ToolInYard(ctx_, {"YardSpray", "Spray", {0.25f, 0.3f, 0.25f}, {0.2f, 0.6f, 0.85f, 1}}, c.spray);
  ToolInYard(ctx_, {"YardWrench", "Wrench", {0.3f, 0.1f, 0.45f}, {0.55f, 0.56f, 0.6f, 1}}, c.wrench);
}

}  // namespace game::scenes
