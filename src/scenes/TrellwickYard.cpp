// The grounds: floor and street, the fence with its entrance and doors, the
// open/closed signs, the clouds and the walled-off expansion area.
#include <string>

#include "core/Layers.h"
#include "engine/anim/Timeline.h"
#include "scenes/ShapeFactory.h"
#include "scenes/TrellwickBuilder.h"
#include "store/Recycling_Manager.h"

namespace game::scenes {

namespace {

using engine::Vec3;
using Shapes = ShapeFactory;

// A door turns about its hinge, which is the door object's origin on the
// post of the opening; the panel (and its collider) reach `side` (+1 right,
// -1 left) from it. Tag "door" on the Interactable layer is what the look ray
// recognises.
engine::GameObject& Door(TrellwickContext& ctx, const char* name, Vec3 hinge, float side) {
  const EntranceConfig& e = ctx.config.yard.entrance;
  const float width = e.width / 2;
  engine::GameObject& door = ctx.Keep(Shapes::Point(name, &ctx.yard->transform(), hinge));
  door.tag("door");
  door.layer(layers::Interactable);
  const Vec3 centre{side * width / 2, e.doorHeight / 2, 0};
  Shapes::AddBoxCollider(door, {width, e.doorHeight, 0.1f}, centre);
  Shapes::Box("Panel", &door.transform(), centre, {width - 0.04f, e.doorHeight, 0.08f}, e.doorColor);
  return door;
}

}  // namespace

void TrellwickBuilder::Yard() {
  const YardConfig& y = ctx_.config.yard;
  const ExpansionConfig& x = ctx_.config.expansion;
  const float hx = y.size.x / 2, hz = y.size.y / 2;
  const float h = y.fenceHeight, t = y.fenceThickness;
  ctx_.yard = &ctx_.Keep(engine::CreateObject("Yard"));
  engine::Transform* yard = &ctx_.yard->transform();

  ctx_.Keep(Shapes::Floor("Floor", yard, {0, 0, x.depth / 2}, {y.size.x, y.size.y + x.depth}, y.floorColor));
  ctx_.Keep(Shapes::Floor("Street", yard, {0, 0, -hz - y.streetDepth / 2}, {y.size.x, y.streetDepth},
                          y.streetColor));

  // The fence round the yard and the expansion area, open at the entrance.
  const float backZ = hz + x.depth;
  const float gapMin = y.entrance.x - y.entrance.width / 2, gapMax = y.entrance.x + y.entrance.width / 2;
  engine::Transform* fence = &ctx_.Keep(Shapes::Point("Fence", yard, {0, 0, 0})).transform();
  Shapes::Box("FenceBack", fence, {0, h / 2, backZ}, {y.size.x + t, h, t}, y.fenceColor, Solid::Yes);
  Shapes::Box("FenceWest", fence, {-hx, h / 2, x.depth / 2}, {t, h, y.size.y + x.depth}, y.fenceColor,
              Solid::Yes);
  Shapes::Box("FenceEast", fence, {hx, h / 2, x.depth / 2}, {t, h, y.size.y + x.depth}, y.fenceColor,
              Solid::Yes);
  Shapes::Box("FenceFrontWest", fence, {(-hx + gapMin) / 2, h / 2, -hz}, {gapMin + hx, h, t}, y.fenceColor,
              Solid::Yes);
  Shapes::Box("FenceFrontEast", fence, {(gapMax + hx) / 2, h / 2, -hz}, {hx - gapMax, h, t}, y.fenceColor,
              Solid::Yes);

  Recycling_Manager& store = *ctx_.store;
  store.DoorLeft = &Door(ctx_, "DoorLeft", {gapMin, 0, -hz}, 1);
  store.DoorRight = &Door(ctx_, "DoorRight", {gapMax, 0, -hz}, -1);

  // Both variants hang at the same place; the doors start closed.
  const Vec3 signSize{1.6f, 0.6f, 0.08f};
  store.OpenSign = &ctx_.Keep(Shapes::Box("OpenSign", yard, y.signs.position, signSize, {0.2f, 0.8f, 0.3f, 1},
                                          Solid::No, y.signs.yaw));
  store.CloseSign = &ctx_.Keep(Shapes::Box("CloseSign", yard, y.signs.position, signSize,
                                           {0.85f, 0.2f, 0.2f, 1}, Solid::No, y.signs.yaw));
  store.OpenSign->SetActive(false);

  engine::GameObject& clouds = ctx_.Keep(Shapes::Point("clouds", yard, {0, 0, 0}));
  for (std::size_t i = 0; i < y.clouds.puffs.size(); ++i)
    Shapes::Shape("Cloud" + std::to_string(i), &clouds.transform(), engine::MeshShape::Sphere,
                  y.clouds.puffs[i], y.clouds.puffSize, {0.92f, 0.93f, 0.96f, 1});
  store.clouds = &clouds;

  // The expansion area behind the back fence of the main yard.
  store.GymWall =
      &ctx_.Keep(Shapes::Box("GymWall", yard, {0, h / 2, hz}, {y.size.x - t, h, t}, x.wallColor, Solid::Yes));
  engine::GameObject& junk = ctx_.Keep(Shapes::Point("ExpansionGarbage", yard, {0, 0, 0}));
  for (std::size_t i = 0; i < x.garbage.size(); ++i)
    Shapes::Box("JunkPile" + std::to_string(i), &junk.transform(), x.garbage[i] + Vec3{0, 0.5f, 0},
                {2.2f, 1, 1.6f}, {0.35f, 0.3f, 0.25f, 1}, Solid::Yes, 25.f * static_cast<float>(i));
  store.ExpansionGarbage = &junk;

  engine::GameObject& cutScene = ctx_.Keep(Shapes::Point("GymExpansionTimeline", yard, {0, 0, hz}));
  cutScene.AddComponent<engine::Timeline>().duration(x.timelineSeconds);
  cutScene.SetActive(false);
  store.GymExpansionTimeline = &cutScene;
}

}  // namespace game::scenes
