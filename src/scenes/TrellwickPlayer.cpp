// The player: a body at the player start, walked on the floor and turned by
// the controls, with a camera at eye height that only pitches.
//
//   Player         tag "Player", layer Player; the store's PlayerObject.
//                  CharacterController (stands on the floor, slides along
//                  solid colliders; small junk on the Mess layer does not
//                  stop it), a trigger of the body's size (zones that react
//                  to the player find it by the tag), FirstPersonController,
//                  TouchLook (turns this body, pitches the camera),
//                  CameraRaycast, PlayerManager
//     PlayerCamera engine::Camera tagged "MainCamera", at eye height
//       GarbageCan   the hand-held can, hidden until the first pick-up
//       Garbagepoint the middle of the pick-up arc, above the line of sight
//       PickupPoint  where a carried package sits
// Nothing on the body has a collider on a layer the look ray sees, so the
// ray never stops at the player's own parts.
//
// On the player canvas (the HUD's FPController group): the joystick gets its
// VirtualJoystick, the look pad (the right half of the screen) a clear
// raycast-target image and the TrackPad, and two widgets are added: the
// sprint hold button and CamBlock, a clear overlay over the look pad that
// blocks the look while shown (hidden; the tutorial's camera guidance shows it).
#include "core/Layers.h"
#include "engine/input/FirstPersonController.h"
#include "engine/input/TouchLook.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "player/CameraRaycast.h"
#include "player/PlayerManager.h"
#include "player/TrackPad.h"
#include "scenes/ShapeFactory.h"
#include "scenes/TrellwickBuilder.h"
#include "scenes/UiFactory.h"
#include "store/Recycling_Manager.h"
#include "ui/UIManager.h"

namespace game::scenes {

namespace {

using engine::Color;
using engine::Vec3;
using Shapes = ShapeFactory;
using UI = UiFactory;

// Camera-local places of what the hands hold (metres; +Z ahead, +Y up).
constexpr Vec3 kCanAt{0.35f, -0.45f, 0.75f};
constexpr Vec3 kCanSize{0.3f, 0.4f, 0.3f};
constexpr Vec3 kArcTopAt{0.15f, 0.1f, 1.0f};
constexpr Vec3 kPackageAt{0, -0.35f, 0.9f};
constexpr float kCameraNear = 0.05f;  // metres: the can and the tools are held close

// What the walking body bumps into: everything solid but the player's own
// parts, the interface and the small junk lying on the floor.
constexpr engine::LayerMask kWalkBlockers =
    engine::kAllLayers & ~(layers::Bit(layers::Player) | layers::Bit(layers::UI) | layers::Bit(layers::Mess));

engine::GameObject& Body(TrellwickContext& ctx) {
  const PlayerConfig& p = ctx.config.player;
  const PointConfig& start = ctx.config.points.playerStart;
  engine::GameObject& body = ctx.Keep(Shapes::Point("Player", nullptr, start.position, start.yaw));
  body.tag("Player");
  body.layer(layers::Player);

  auto& walker = body.AddComponent<engine::CharacterController>();
  walker.radius(p.radius);
  walker.height(p.height);
  walker.center({0, p.height / 2, 0});  // the body's origin stays on the floor
  walker.collisionMask(kWalkBlockers);
  Shapes::AddBoxCollider(body, {2 * p.radius, p.height, 2 * p.radius}, {0, p.height / 2, 0}).isTrigger(true);
  return body;
}

engine::Camera& EyeCamera(TrellwickContext& ctx, engine::GameObject& body) {
  engine::GameObject& eye =
      ctx.Keep(Shapes::Point("PlayerCamera", &body.transform(), {0, ctx.config.player.eyeHeight, 0}));
  eye.tag("MainCamera");
  eye.layer(layers::Player);
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.nearClipPlane(kCameraNear);
  camera.depth(camera_depth::Player);
  return camera;
}

void Hands(TrellwickContext& ctx, PlayerManager& hands, engine::Transform& eye) {
  engine::GameObject& can = ctx.Keep(Shapes::Shape("GarbageCan", &eye, engine::MeshShape::Cylinder, kCanAt,
                                                   kCanSize, {0.25f, 0.45f, 0.3f, 1}));
  can.layer(layers::Player);
  can.SetActive(false);
  hands.GarbageCan = &can;
  hands.Garbagepoint = &ctx.Keep(Shapes::Point("Garbagepoint", &eye, kArcTopAt)).transform();
  hands.PickupPoint = &ctx.Keep(Shapes::Point("PickupPoint", &eye, kPackageAt)).transform();
}

// The controls on the HUD's FPController group.
void Controls(TrellwickContext& ctx, engine::FirstPersonController& walk, engine::TouchLook& look) {
  SceneIndex& index = *ctx.index;
  engine::GameObject& controls = *index.Find("FPController");

  engine::GameObject& stick = *index.Find("Joystick");
  stick.GetComponent<engine::Image>()->raycastTarget(true);
  walk.joystick = &stick.AddComponent<engine::VirtualJoystick>();

  engine::GameObject& pad = *index.Find("TouchLook");
  auto& padImage = pad.AddComponent<engine::Image>();
  padImage.color(Color::Clear());
  padImage.raycastTarget(true);
  pad.AddComponent<TrackPad>();

  engine::Button& sprint = ctx.Keep(UI::Button("SprintButton", controls.transform(),
                                               Layout::At(anchor::BottomLeft, {420, 80}, {160, 110}), "Run"));
  walk.sprintButton = &sprint;

  const engine::Rect& padRect = *pad.GetComponent<engine::Rect>();
  const Layout overPad{padRect.anchorMin(), padRect.anchorMax(), padRect.pivot(), padRect.anchoredPosition(),
                       padRect.sizeDelta()};
  engine::Image& block = ctx.Keep(UI::Panel("CamBlock", controls.transform(), overPad, Color::Clear()));
  block.gameObject().SetActive(false);
  look.blocker = &block.gameObject();
}

}  // namespace

void TrellwickBuilder::Player() {
  const PlayerConfig& p = ctx_.config.player;
  engine::GameObject& body = Body(ctx_);
  engine::Camera& camera = EyeCamera(ctx_, body);
  ctx_.player = &body;
  ctx_.playerCamera = &camera;

  auto& walk = body.AddComponent<engine::FirstPersonController>();
  walk.walkSpeed = p.walkSpeed;
  walk.sprintMultiplier = p.sprintMultiplier;
  auto& look = body.AddComponent<engine::TouchLook>();
  look.camera(&camera.transform());
  walk.look = &look;

  auto& ray = body.AddComponent<CameraRaycast>();
  ray.rayDistance = p.rayDistance;
  ray.mainCamera = &camera;
  ray.interactableLayer = layers::Bit(layers::Interactable) | layers::Bit(layers::Mess);

  auto& hands = body.AddComponent<PlayerManager>();
  hands.cameraLook = &look;
  Hands(ctx_, hands, camera.transform());

  Controls(ctx_, walk, look);
  ctx_.store->PlayerObject = &body;
}

}  // namespace game::scenes
