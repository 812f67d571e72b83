// The grounds: floor and street, the fence with its entrance and doors, the
// open/closed signs, the clouds and the walled-off expansion area.
//
// The expansion area: GymWall (solid, one box across the yard), the junk
// piles of ExpansionGarbage (solid) and GymExpansionTimeline, hidden until
// the level-up shows it, with its Timeline and the ExpansionCutScene that
// plays from it. The cut-scene object stands on the wall's line and holds
//   WallPiece<i>     a stand-in of the wall in expansion.wallPieces pieces,
//                    not solid, which replaces the wall on the frame the
//                    level-up hides it and sinks into the ground, piece by
//                    piece from the middle outwards
//   CutScenePath     the camera's path (expansion.cameraPath, world points;
//                    on the yard, outside the cut-scene object)
//   CutSceneCamera   drawn over the player's view (depth above the counter's
//                    cameras), not the main camera, so the look ray and the
//                    player's controls keep their own camera
#include <cmath>
#include <string>

#include "core/Layers.h"
#include "engine/anim/SplinePath.h"
#include "engine/anim/Timeline.h"
#include "engine/render/Camera.h"
#include "scenes/ExpansionCutScene.h"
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

constexpr float kPieceGap = 0.02f;  // metres between neighbouring wall pieces
constexpr float kSinkBelow = 0.1f;  // metres a sunk piece's top ends below the floor
// Fractions of the cut-scene: the first piece starts sinking at kFirstDrop,
// the last at kLastDrop, each takes kDropSpan, so all are down by 0.9.
constexpr float kFirstDrop = 0.05f, kLastDrop = 0.5f, kDropSpan = 0.4f;

void CutScene(TrellwickContext& ctx, engine::GameObject& cutScene) {
  const YardConfig& y = ctx.config.yard;
  const ExpansionConfig& x = ctx.config.expansion;
  auto& timeline = cutScene.AddComponent<engine::Timeline>();
  timeline.duration(x.timelineSeconds);
  auto& play = cutScene.AddComponent<ExpansionCutScene>();
  play.timeline = &timeline;

  const float h = y.fenceHeight, t = y.fenceThickness;
  const float wallWidth = y.size.x - t;
  const int n = x.wallPieces;
  const float width = wallWidth / static_cast<float>(n);
  const float middle = static_cast<float>(n - 1) / 2;
  for (int i = 0; i < n; ++i) {
    const Vec3 rest{-wallWidth / 2 + width * (static_cast<float>(i) + 0.5f), h / 2, 0};
    engine::GameObject& piece = ctx.Keep(Shapes::Box("WallPiece" + std::to_string(i), &cutScene.transform(),
                                                     rest, {width - kPieceGap, h, t}, x.wallColor));
    // Rank 0 (the middle) sinks first, the two ends last.
    const float rank = middle > 0 ? std::abs(static_cast<float>(i) - middle) / middle : 0.f;
    const float start = kFirstDrop + (kLastDrop - kFirstDrop) * rank;
    play.tracks.push_back(
        {&piece, rest, rest - Vec3{0, h + kSinkBelow, 0}, start, start + kDropSpan, engine::Ease::InQuad});
  }

  // At the origin of the unmoved yard, so its points are world points.
  engine::GameObject& pathObject = ctx.Keep(Shapes::Point("CutScenePath", &ctx.yard->transform(), {0, 0, 0}));
  auto& path = pathObject.AddComponent<engine::SplinePath>();
  path.points(x.cameraPath);
  play.cameraPath = &path;

  engine::GameObject& camera = ctx.Keep(Shapes::Point("CutSceneCamera", &cutScene.transform(), {0, 0, 0}));
  camera.AddComponent<engine::Camera>().depth(camera_depth::CutScene);
  play.camera = &camera;
  play.focus = x.cameraFocus;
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
  // Each pile: a solid heap with a tyre and a bent sheet of scrap on it
  // (inside the heap's footprint, so only the heap is an obstacle).
  for (std::size_t i = 0; i < x.garbage.size(); ++i) {
    engine::GameObject& pile =
        Shapes::Box("JunkPile" + std::to_string(i), &junk.transform(), x.garbage[i] + Vec3{0, 0.5f, 0},
                    {2.2f, 1, 1.6f}, {0.35f, 0.3f, 0.25f, 1}, Solid::Yes, 25.f * static_cast<float>(i));
    Shapes::Shape("Tyre", &pile.transform(), engine::MeshShape::Cylinder, {-0.4f, 0.6f, 0.2f},
                  {0.8f, 0.25f, 0.8f}, {0.08f, 0.08f, 0.09f, 1});
    Shapes::Box("Scrap", &pile.transform(), {0.5f, 0.58f, -0.2f}, {0.9f, 0.08f, 0.6f}, {0.55f, 0.4f, 0.3f, 1},
                Solid::No, 30);
  }
  store.ExpansionGarbage = &junk;

  engine::GameObject& cutScene = ctx_.Keep(Shapes::Point("GymExpansionTimeline", yard, {0, 0, hz}));
  CutScene(ctx_, cutScene);
  cutScene.SetActive(false);
  store.GymExpansionTimeline = &cutScene;
}

}  // namespace game::scenes
