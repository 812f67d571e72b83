// The player's part of the gameplay scene: the body, its camera, controls,
// ray and hands, the tools and the tool belt, the tablet, the garbage
// containers, the sale board and the tools lying in the yard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Layers.h"
#include "core/Types.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/FirstPersonController.h"
#include "engine/input/TouchLook.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UI.h"
#include "player/CameraRaycast.h"
#include "player/GarbageHandler.h"
#include "player/PlayerManager.h"
#include "player/SprayHandler.h"
#include "player/TabletHandler.h"
#include "player/ToolHandler.h"
#include "player/TrackPad.h"
#include "player/WrenchHandler.h"
#include "player/broomHandler.h"
#include "scenes/SceneFixture.h"
#include "scenes/TrellwickConfig.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "ui/UIManager.h"

using namespace game;
using engine::Vec2;
using engine::Vec3;
using scenes::TrellwickConfig;

namespace {

// The tests' copy of the ray's layer filter, one bit per layer joined with OR. The wiring test
// compares it with the ray's own interactableLayer, so a raycast made by hand here meets the same
// layers as the game's ray.
constexpr engine::LayerMask kRayMask = layers::Bit(layers::Interactable) | layers::Bit(layers::Mess);

using scenes_test::ShippedConfig;

// Asks about the whole chain of parents, so an active widget under a hidden panel counts as not
// shown. The start-state table uses activeSelf() instead, because it checks an object's own flag.
bool Shown(const engine::GameObject& go) { return go.activeInHierarchy(); }

// Yaw in degrees of a horizontal direction (0 = +Z, 90 = +X).
float YawOf(Vec3 d) { return std::atan2(d.x, d.z) * engine::math::kRad2Deg; }

}  // namespace

// Fixture for the tests that run the loaded scene. The accessors look objects up by name or
// through the singletons at the time of the call, so a test has to call Load() before it uses
// them. Stand() and Drag() then place and aim the player, and Choose() picks a tool through the
// HUD.
class TrellwickPlayer : public scenes_test::SceneTest {
 protected:
  // A game past the tutorial at noon (no hour event due), started, with the
  // loading cover gone.
  void Load() {
    // Both prefs are written before LoadTrellwick(), so that the scene finds them when it starts.
    // A test that needs more saved state, such as purchased machines, likewise writes it before
    // calling Load().
    world().prefs().SetInt("IsTutorial", 1);
    world().prefs().SetFloat("Time", 12.f);
    LoadTrellwick();
    Frames(2);
  }

  // Returns the root object of the player, which carries the walking body. The camera and the
  // tools are its children, so moving or turning it takes them along.
  engine::GameObject& Body() { return Obj("Player"); }
  engine::TouchLook& Look() { return Get<engine::TouchLook>("Player"); }
  UIManager& hud() { return *UIManager::instance; }
  CameraRaycast& ray() { return *CameraRaycast::instance; }
  PlayerManager& hands() { return *PlayerManager::instance; }
  WrenchHandler& wrench() { return Get<WrenchHandler>("Wrench"); }

  // Puts the body at `at` facing `yaw` degrees, the view level.
  void Stand(Vec3 at, float yaw) {
    // The body is placed first and the look reset after it, so pitch left by earlier drags is
    // gone. Drag() turns relative to the current view, and callers that pass a fixed pitch such as
    // -45 count on starting level.
    Body().transform().SetPositionAndRotation(at, engine::math::Euler({0, yaw, 0}));
    Look().ResetRotation();
  }
  // One drag on the look pad that turns by `yaw` and pitches by `pitch`
  // degrees (up positive); the view turns at the end of the next frame and
  // the ray looks along it in the frame after.
  void Drag(float yaw, float pitch) {
    // Works the look formula backwards: the pixels to drag are the angle divided by sensitivity
    // times degrees per pixel. With a sensitivity of 2 and 0.1 degrees per pixel, for example, a
    // 40 degree turn takes 200 pixels. Dividing by the live sensitivity keeps the angles right
    // when the setting changes.
    const float perPixel = engine::TouchLook::kDegreesPerPixel;
    Get<TrackPad>("TouchLook")
        .OnDrag({{960, 360},
                 {yaw / (Look().sensitivityX * perPixel), pitch / (Look().sensitivityY * perPixel)},
                 1});
    Frames(2);
  }
  // The tool belt through the HUD: the tools button, then a tool's button on the belt.
  void Choose(const char* toolButton) {
    // Both clicks are asserted to have been accepted, so a hidden or disabled button shows up
    // here. A failed ASSERT leaves Choose() and not the calling test, which goes on with its next
    // line.
    ASSERT_TRUE(hud().ToolsButton->Click());
    ASSERT_TRUE(Get<engine::Button>(toolButton).Click());
  }
};

// Walks through the scene's references in one pass: first that they are set, then that they point
// at the intended objects, and last that the widgets have a rectangle, a canvas and, where needed,
// a pointer target. Expected numbers come from the shipped config, so retuning the config does not
// break the test.
TEST_F(TrellwickPlayer, EverySlotIsSetAndEveryFieldWired) {
  const TrellwickConfig config = ShippedConfig();
  Load();
  ASSERT_NE(CameraRaycast::instance, nullptr);
  ASSERT_NE(PlayerManager::instance, nullptr);
  ASSERT_NE(ToolHandler::Instance, nullptr);
  engine::GameObject& body = Body();
  const ToolHandler& belt = *ToolHandler::Instance;
  const broomHandler& broom = Get<broomHandler>("Broom");
  const SprayHandler& spray = Get<SprayHandler>("Spray");
  const WrenchHandler& w = wrench();
  const TabletHandler& tablet = Get<TabletHandler>("HUD");
  const auto& walk = Get<engine::FirstPersonController>("Player");
  const engine::TouchLook& look = Look();
  const PlayerManager& h = hands();
  const Recycling_Manager& store = *Recycling_Manager::instance;

  // The fields have many unrelated types, so they are gathered as const void* under a printable
  // name. Members held through a reference wrapper give up their pointer with get().
  const std::vector<std::pair<const char*, const void*>> fields{
      {"store.PlayerObject", store.PlayerObject},
      {"ray.mainCamera", ray().mainCamera.get()},
      {"hands.GarbageCan", h.GarbageCan},
      {"hands.cameraLook", h.cameraLook},
      {"hands.Garbagepoint", h.Garbagepoint},
      {"hands.PickupPoint", h.PickupPoint},
      {"belt.ToolsPanel", belt.ToolsPanel},
      {"belt.broomHandler", belt.broomHandler},
      {"belt.sprayHandler", belt.sprayHandler},
      {"belt.wrenchHandler", belt.wrenchHandler},
      {"broom.Broom", broom.Broom},
      {"broom.BroomAnim", broom.BroomAnim},
      {"broom.Particles", broom.Particles},
      {"spray.Spray", spray.Spray},
      {"spray.Particles", spray.Particles},
      {"spray.spraySound", spray.spraySound},
      {"wrench.Wrench", w.Wrench},
      {"wrench.WrenchAnim", w.WrenchAnim},
      {"wrench.RepairFill", w.RepairFill},
      {"wrench.sound", w.sound},
      {"tablet.Tablet", tablet.Tablet},
      {"tablet.bg", tablet.bg},
      {"walk.joystick", walk.joystick.get()},
      {"walk.look", walk.look.get()},
      {"walk.sprintButton", walk.sprintButton.get()},
      {"look.blocker", look.blocker.get()},
      {"look.camera", look.camera()},
  };
  // EXPECT lets the loop run on, so one run names all the unset fields. It comes before the checks
  // below, which follow these pointers.
  for (const auto& [name, p] : fields) EXPECT_NE(p, nullptr) << name;

  // The body: the store's player, at the player start, walking at the set speed.
  EXPECT_EQ(store.PlayerObject, &body);
  // With no parent, the body's position and yaw are world values and can be compared with the
  // player start directly.
  EXPECT_EQ(body.transform().parent(), nullptr);
  EXPECT_LT(glm::distance(body.transform().position(), config.points.playerStart.position), 1e-4f);
  EXPECT_NEAR(YawOf(body.transform().forward()), config.points.playerStart.yaw, 1e-3f);
  const auto& walker = Get<engine::CharacterController>("Player");
  EXPECT_FLOAT_EQ(walker.radius(), config.player.radius);
  EXPECT_FLOAT_EQ(walker.height(), config.player.height);
  // Masking with a single bit checks that layer alone, so the body may collide with further layers
  // without failing. Default and Interactable have to be in the mask, the second because the props
  // on that layer carry solid colliders.
  EXPECT_EQ(walker.collisionMask() & layers::Bit(layers::Default), layers::Bit(layers::Default));
  EXPECT_EQ(walker.collisionMask() & layers::Bit(layers::Interactable), layers::Bit(layers::Interactable));
  EXPECT_FLOAT_EQ(walk.walkSpeed, config.player.walkSpeed);
  EXPECT_FLOAT_EQ(walk.sprintMultiplier, config.player.sprintMultiplier);

  // The camera: the scene's main camera, at eye height on the body; the look
  // turns the body and pitches the camera; the ray starts from it.
  engine::Camera& camera = Get<engine::Camera>("PlayerCamera");
  EXPECT_EQ(engine::Camera::main(), &camera);
  EXPECT_EQ(camera.gameObject().tag(), "MainCamera");
  EXPECT_EQ(camera.transform().parent(), &body.transform());
  // The camera is a child of the body, so its local y is the height of the eyes above the body's
  // origin, wherever the body stands.
  EXPECT_FLOAT_EQ(camera.transform().localPosition().y, config.player.eyeHeight);
  EXPECT_EQ(ray().mainCamera.get(), &camera);
  EXPECT_EQ(ray().rayDistance, config.player.rayDistance);
  EXPECT_EQ(ray().interactableLayer, kRayMask);
  EXPECT_EQ(&ray().gameObject(), &body) << "the tutorial's guidance turns the ray's object";
  EXPECT_EQ(look.body(), &body.transform());
  EXPECT_EQ(look.camera(), &camera.transform());
  EXPECT_EQ(look.blocker.get(), &Obj("CamBlock"));
  EXPECT_EQ(walk.look.get(), &look);
  EXPECT_EQ(walk.joystick.get(), &Get<engine::VirtualJoystick>("Joystick"));
  EXPECT_EQ(walk.sprintButton.get(), &Get<engine::Button>("SprintButton"));

  // The hands: the look control, and the can and both points in front of the camera.
  EXPECT_EQ(h.cameraLook, &look);
  EXPECT_EQ(&h.gameObject(), &body);
  // The three must be children of the camera so that what is held follows the view in pitch as
  // well as yaw. A positive local z puts them ahead of the lens, not behind it.
  for (const engine::Transform* t : {&h.GarbageCan->transform(), h.Garbagepoint, h.PickupPoint}) {
    EXPECT_EQ(t->parent(), &camera.transform()) << t->gameObject().name();
    EXPECT_GT(t->localPosition().z, 0.f) << t->gameObject().name();
  }

  // The tools: each handler on its own object, which is the model it shows,
  // with its animator, effect and sound on it.
  EXPECT_EQ(&belt.gameObject(), &body);
  EXPECT_EQ(belt.broomHandler, &broom);
  EXPECT_EQ(belt.sprayHandler, &spray);
  EXPECT_EQ(belt.wrenchHandler, &w);
  EXPECT_EQ(broom.Broom, &broom.gameObject());
  EXPECT_EQ(spray.Spray, &spray.gameObject());
  EXPECT_EQ(w.Wrench, &w.gameObject());
  // The list type is spelled out because the three pointers have different classes, and a bare
  // braced list could not settle on one element type. The tools hang on the body and not on the
  // camera, so looking up or down does not tilt them.
  for (const engine::Component* tool : std::initializer_list<const engine::Component*>{&broom, &spray, &w})
    EXPECT_EQ(tool->transform().parent(), &body.transform()) << tool->gameObject().name();
  EXPECT_EQ(&broom.BroomAnim->gameObject(), broom.Broom);
  EXPECT_EQ(&w.WrenchAnim->gameObject(), w.Wrench);
  // As a child of the model, the effect disappears with it when the tool is put away, whatever its
  // own active flag says.
  EXPECT_EQ(broom.Particles->transform().parent(), &broom.Broom->transform());
  EXPECT_EQ(spray.Particles->transform().parent(), &spray.Spray->transform());
  EXPECT_NE(broom.Particles->GetComponent<engine::ParticleSystem>(), nullptr);
  EXPECT_NE(spray.Particles->GetComponent<engine::ParticleSystem>(), nullptr);
  for (const engine::AudioSource* sound : {spray.spraySound, w.sound}) {
    EXPECT_NE(sound->clip(), nullptr);
    EXPECT_TRUE(sound->loop()) << "played for as long as the button is held";
  }
  // A Filled image can be drawn in part, which is how it shows progress. It must not be a raycast
  // target, or it could take the pointer from a button underneath it.
  EXPECT_EQ(w.RepairFill->type(), engine::ImageType::Filled);
  EXPECT_FALSE(w.RepairFill->raycastTarget());

  // The tool belt's panel, with one button per tool number.
  EXPECT_EQ(belt.ToolsPanel, &Obj("ToolsPanel"));
  // IsChildOf() accepts any depth, so the buttons may sit in a layout group inside the panel.
  for (const char* b : {"NoToolButton", "BroomToolButton", "SprayToolButton", "WrenchToolButton"})
    EXPECT_TRUE(Obj(b).transform().IsChildOf(belt.ToolsPanel->transform())) << b;

  // The tablet: the HUD's panel over its backdrop, the screens and tabs in order.
  EXPECT_EQ(tablet.Tablet, &Obj("Tablet"));
  EXPECT_EQ(tablet.bg, &Obj("TabletBackdrop"));
  // The order matters: a tab and its screen are matched by index, and index 0 is the screen that
  // is open at the start. Moving an entry in one list without the other would pair a tab with the
  // wrong screen.
  const std::vector<std::string> screens{"TabletCatalogueScreen", "TabletAdvertsScreen", "TabletBillsScreen",
                                         "TabletSettingsScreen", "TabletStatsScreen"};
  const std::vector<std::string> tabs{"TabletCatalogueTab", "TabletAdvertsTab", "TabletBillsTab",
                                      "TabletSettingsTab", "TabletStatsTab"};
  // The sizes are asserted, not just expected, because the loop below indexes both vectors up to
  // this length.
  ASSERT_EQ(tablet.Screens.size(), screens.size());
  ASSERT_EQ(tablet.HeaderButtons.size(), tabs.size());
  for (std::size_t i = 0; i < screens.size(); ++i) {
    EXPECT_EQ(tablet.Screens[i], &Obj(screens[i])) << i;
    EXPECT_EQ(tablet.HeaderButtons[i], &Get<engine::Button>(tabs[i])) << i;
    EXPECT_TRUE(tablet.Screens[i]->transform().IsChildOf(tablet.Tablet->transform())) << screens[i];
  }
  EXPECT_TRUE(engine::DrawnAbove(*tablet.Tablet, *tablet.bg)) << "the backdrop is behind the tablet";

  // Widgets the window draws and the pointer reaches: the joystick and the
  // look pad take the pointer; the pad and CamBlock cover the right half.
  std::vector<const engine::GameObject*> widgets{
      belt.ToolsPanel,   &w.RepairFill->gameObject(), &Obj("Joystick"),
      &Obj("TouchLook"), &Obj("SprintButton"),        &Obj("CamBlock"),
      tablet.bg,         &Obj("TabletCloseButton")};
  for (const engine::GameObject* s : tablet.Screens) widgets.push_back(s);
  for (const engine::Button* t : tablet.HeaderButtons) widgets.push_back(&t->gameObject());
  // A widget needs a Rect to have a place on the screen, and must sit under the main or the player
  // canvas. Either one will do, since the tablet has to stay visible while the player canvas is
  // hidden.
  for (const engine::GameObject* widget : widgets) {
    EXPECT_NE(widget->GetComponent<engine::Rect>(), nullptr) << widget->name();
    EXPECT_TRUE(widget->transform().IsChildOf(hud().MainCanvas->transform()) ||
                widget->transform().IsChildOf(hud().PlayerCanvas->transform()))
        << widget->name();
  }
  for (const char* pointerTarget : {"Joystick", "TouchLook"}) {
    const auto* image = Obj(pointerTarget).GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr) << pointerTarget;
    EXPECT_TRUE(image->raycastTarget()) << pointerTarget;
  }
  EXPECT_NE(Obj("TouchLook").GetComponent<TrackPad>(), nullptr);
  // The expected area is built from the current screen size: on a 1280 by 720 screen it runs from
  // x 640 to 1280 over the full height. The look pad and CamBlock are compared with the same
  // rectangle, so the blocker covers exactly the area that turns the view.
  const engine::Screen& screen = engine::platform().screen();
  const Vec2 size(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
  const engine::PixelRect rightHalf{{size.x / 2, 0}, size};
  EXPECT_EQ(Get<engine::Rect>("TouchLook").ScreenRect(size), rightHalf);
  EXPECT_EQ(Get<engine::Rect>("CamBlock").ScreenRect(size), rightHalf);
}

TEST_F(TrellwickPlayer, ThePlayersPartsStartShownOrHiddenAsTheGameStartsThem) {
  Load();
  // Lists each object's own flag, not its visibility: the catalogue screen is on while the tablet
  // above it is off, so opening the tablet brings it up at once. Paths such as Broom/Particles
  // tell apart children that share a name.
  const std::vector<std::pair<const char*, bool>> shown{
      {"Player", true},
      {"PlayerCamera", true},
      {"GarbageCan", false},
      {"Broom", false},
      {"Spray", false},
      {"Wrench", false},
      {"Broom/Particles", false},
      {"Spray/Particles", false},
      {"RepairFill", false},
      {"ToolsPanel", false},
      {"SprintButton", true},
      {"CamBlock", false},
      {"Joystick", true},
      {"TouchLook", true},
      {"TabletBackdrop", false},
      {"Tablet", false},
      {"TabletCatalogueScreen", true},
      {"TabletAdvertsScreen", false},
      {"TabletBillsScreen", false},
      {"TabletSettingsScreen", false},
      {"TabletStatsScreen", false},
      {"GarbageContainer0", true},
      {"GarbageContainer1", true},
      {"GymForSale", false},
      {"YardBroom", false},
      {"YardSpray", false},
      {"YardWrench", false},
  };
  for (const auto& [name, on] : shown) EXPECT_EQ(Obj(name).activeSelf(), on) << name;
  const TabletHandler& tablet = Get<TabletHandler>("HUD");
  // Index 0 is the catalogue tab, whose screen is the one left on in the table above, so that
  // button alone is expected to be disabled.
  for (std::size_t i = 0; i < tablet.HeaderButtons.size(); ++i)
    EXPECT_EQ(tablet.HeaderButtons[i]->interactable(), i != 0) << "the open tab cannot be pressed again";
  EXPECT_EQ(hands().EquipedTool, 0);
  EXPECT_FALSE(hands().HoldingSomthing);
}

// One expected row: the object's name, its layer number and its exact tag. Untagged is a real
// expected value here and not a gap in the table.
struct LayerCase {
  const char* object;
  int layer;
  const char* tag;
};

// The ray filters by layer and then tells objects apart by tag or name, so a prop with the wrong
// layer or tag would not react. The test checks the named objects first, then the colliders of the
// player and the props, and then the whole interactable layer.
TEST_F(TrellwickPlayer, LayersAndTagsAreTheOnesTheRayAndTheZonesLookFor) {
  Load();
  const std::vector<LayerCase> cases{
      {"Player", layers::Player, "Player"},
      {"PlayerCamera", layers::Player, "MainCamera"},
      {"Broom", layers::Player, "Untagged"},
      {"Spray", layers::Player, "Untagged"},
      {"Wrench", layers::Player, "Untagged"},
      {"GarbageContainer0", layers::Interactable, "Garbage"},
      {"GarbageContainer1", layers::Interactable, "Garbage"},
      {"GymForSale", layers::Interactable, "Untagged"},  // the ray knows it by its name
      {"YardBroom", layers::Interactable, "Broom"},
      {"YardSpray", layers::Interactable, "Spray"},
      {"YardWrench", layers::Interactable, "Wrench"},
  };
  for (const LayerCase& c : cases) {
    EXPECT_EQ(Obj(c.object).layer(), c.layer) << c.object;
    EXPECT_EQ(Obj(c.object).tag(), c.tag) << c.object;
  }

  // Nothing of the player is on a layer the look ray sees, and all of it but
  // the walking body lets things pass (triggers only).
  for (const engine::Collider* c : Body().GetComponentsInChildren<engine::Collider>(true)) {
    EXPECT_EQ(kRayMask & layers::Bit(c->gameObject().layer()), 0u) << c->gameObject().name();
    EXPECT_TRUE(c->isTrigger()) << c->gameObject().name();
  }
  // Each tool's own collider is its one trigger, reaching ahead of the body.
  const float reach = ShippedConfig().player.toolReach;
  // Reach is measured at the box's far face, which is its centre plus half its depth. A centre at
  // z 0.9 with a depth of 1.2 reaches 1.5. In the same way, a centre at y 0.75 with a height of
  // 1.5 has its bottom face at 0, just low enough to pass.
  for (const char* tool : {"Broom", "Spray", "Wrench"}) {
    const auto colliders = Obj(tool).GetComponents<engine::Collider>();
    ASSERT_EQ(colliders.size(), 1u) << tool;
    const auto* box = dynamic_cast<const engine::BoxCollider*>(colliders[0]);
    ASSERT_NE(box, nullptr) << tool;
    EXPECT_NEAR(box->center().z + box->size().z / 2, reach, 1e-4f) << tool;
    EXPECT_LE(box->center().y - box->size().y / 2, 0.f) << tool << " reaches down to the floor";
  }
  // The props: one solid collider on the object the ray reports.
  for (const char* prop :
       {"GarbageContainer0", "GarbageContainer1", "GymForSale", "YardBroom", "YardSpray", "YardWrench"}) {
    // The search covers children too, so a stray collider on a child would raise the count. The
    // single collider must sit on the prop itself, because a hit reports the object that owns the
    // collider and the tag and name are on the prop.
    const auto colliders = Obj(prop).GetComponentsInChildren<engine::Collider>(true);
    ASSERT_EQ(colliders.size(), 1u) << prop;
    EXPECT_EQ(&colliders[0]->gameObject(), &Obj(prop));
    EXPECT_FALSE(colliders[0]->isTrigger()) << prop;
  }

  // Everything on the interactable layer is something the ray has a rule for.
  const std::set<std::string> known{"CashCounter", "Garbage", "Broom", "Spray", "Wrench", "door"};
  // Goes through the whole world, inactive objects included, so things shown later in the game are
  // checked as well.
  for (const engine::Collider* c : world().FindObjectsOfType<engine::Collider>(true)) {
    const engine::GameObject& go = c->gameObject();
    if (go.layer() != layers::Interactable) continue;
    EXPECT_TRUE(known.count(go.tag()) || go.name() == "GymForSale") << go.name() << " tagged " << go.tag();
  }
}

// A new game should not open with a button or crosshair already on screen. The view is swept once
// level and once looking 50 degrees down, so objects low on the ground are covered too.
TEST_F(TrellwickPlayer, FromThePlayerStartTheLookRayFindsNothingAllAround) {
  Load();
  for (float pitch : {0.f, -50.f}) {
    Drag(0, pitch);
    // Twelve turns of 30 degrees make a full circle, so the second sweep begins at the same
    // heading as the first.
    for (int heading = 0; heading < 12; ++heading) {
      Drag(30, 0);
      SCOPED_TRACE(::testing::Message() << "pitch " << pitch << ", heading " << heading * 30);
      EXPECT_EQ(ray().lastHighlightedObject.get(), nullptr);
      EXPECT_FALSE(Shown(hud().interactButton->gameObject()));
      EXPECT_FALSE(Shown(hud().PickupButton->gameObject()));
      EXPECT_FALSE(Shown(*hud().Animated_CrossHair));
    }
    // Undoes the pitch of this sweep, because Drag() adds to the current view. The check after the
    // loop shows that the view really came back to level.
    Drag(0, -pitch);
  }
  EXPECT_NEAR(Look().vertical(), 0.f, 1e-3f);
}

// The tool triggers reach out in front of the body, right where the player looks. This test shows
// they do not hide a prop, first with the game's own ray and then with a raycast cast through the
// whole body.
TEST_F(TrellwickPlayer, ToolsInHandDoNotStopTheLookRay) {
  Load();
  // In front of the container by the machines, looking down at its front.
  engine::GameObject& bin = Obj("GarbageContainer1");
  const Vec3 binAt = bin.transform().position();
  // The body stands 1.2 short of the container on the -Z side and faces +Z at yaw 0, so the
  // container is straight ahead.
  Stand(binAt - Vec3{0, 0, 1.2f}, 0);
  Drag(0, -45);
  // Proves that the ray finds the container with empty hands. Without this, a miss in the loop
  // could come from the aim and not from the tool.
  ASSERT_EQ(ray().lastHighlightedObject.get(), &bin);

  for (const char* tool : {"BroomToolButton", "SprayToolButton", "WrenchToolButton"}) {
    Choose(tool);
    Frames(2);
    // Without the reset, the value left from the look above would satisfy the check even if the
    // ray no longer reached the container.
    ray().lastHighlightedObject = nullptr;  // look again, through the tool's trigger
    Frames(1);
    EXPECT_EQ(ray().lastHighlightedObject.get(), &bin) << tool;
  }
  // A look from behind the player through its body and tool reaches the container.
  const Vec3 behind = Body().transform().position() + Vec3{0, 1.f, -1.5f};
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::physics().Raycast({behind, {0, 0, 1}}, hit, 5.f, kRayMask));
  EXPECT_EQ(&hit.gameObject(), &bin);
}

// Runs a full repair on each working machine from its own standing point, which ties together the
// standing points, the length of the wrench's trigger and the repair button. A machine moved too
// far from its point fails under its own name.
TEST_F(TrellwickPlayer, TheWrenchReachesEveryBrokenMachineFromWhereItsUserStands) {
  const TrellwickConfig config = ShippedConfig();
  // Every machine owned, so each one stands in the yard with its look.
  for (const auto& s : config.stations)
    world().prefs().SetInt(s.type + "_purchased_" + std::to_string(s.Id), 1);
  Load();
  LevelUpManager& levels = *LevelUpManager::instance;
  int machines = 0;
  for (Recycling_Mechine* m : Recycling_Manager::instance->Machines) {
    // Some entries in Machines are not working machines and have nothing to repair, so they are
    // passed over and not counted.
    if (!IsWorkingMachine(m->type)) continue;
    ++machines;
    SCOPED_TRACE(m->gameObject().name());
    // Health 0 is what makes the machine broken. It is set before the wrench is chosen, so the
    // wrench meets a machine that already needs repair.
    m->health(0);
    ASSERT_FALSE(m->isRepaired);
    Stand(m->pos->position(), YawOf(m->pos->forward()));
    Choose("WrenchToolButton");
    // Gives the wrench's trigger time to meet the machine after the body has jumped there and the
    // tool has been shown.
    Frames(2);
    EXPECT_EQ(wrench().machTemp.get(), m);
    ASSERT_TRUE(Shown(hud().RepairButton->gameObject()));

    levels.Xp(0);  // so that no repair in the row completes a level
    const int xp = levels.Xp();
    ASSERT_TRUE(hud().RepairButton->PointerDown());
    // The button is held down for the whole time, since repair goes on while it is pressed. The
    // hold of 3.1 seconds is long enough to bring health from 0 to the full 3, with a little to
    // spare.
    Seconds(3.1);
    hud().RepairButton->PointerUp();
    EXPECT_EQ(m->health(), 3);
    EXPECT_TRUE(m->isRepaired);
    EXPECT_EQ(levels.Xp(), xp + 10);
    EXPECT_FALSE(Shown(hud().RepairButton->gameObject()));
    // Puts the wrench away before the body jumps to the next machine, so that it is taken out anew
    // there and starts from its own trigger contact.
    Choose("NoToolButton");
  }
  // Guards against an empty pass: if the filter skipped everything, the loop would check nothing
  // and the test would still succeed.
  EXPECT_GE(machines, 6);
}

// Checks that a player standing 1.5 away on the +Z side can pick out each prop. It covers the
// ray's length, the collider's place and the free space between the two.
TEST_F(TrellwickPlayer, EachPropIsFoundByTheLookRayFromInFrontOfIt) {
  Load();
  for (const char* name :
       {"GarbageContainer0", "GarbageContainer1", "GymForSale", "YardBroom", "YardSpray", "YardWrench"}) {
    SCOPED_TRACE(name);
    engine::GameObject& prop = Obj(name);
    prop.SetActive(true);  // the tutorial shows the board and the tools
    const Vec3 at = prop.transform().position();
    // Yaw 180 faces -Z, back towards the prop. The turn is not corrected afterwards, so the prop's
    // collider has to lie straight ahead from this spot.
    Stand(at + Vec3{0, 0, 1.5f}, 180);
    // Taken after Stand(), because the camera moves with the body. The target is the centre of the
    // collider and not the prop's origin, which may be at floor level.
    const Vec3 aim = prop.GetComponent<engine::Collider>()->bounds().center -
                     Get<engine::Camera>("PlayerCamera").transform().position();
    // The pitch is the angle of the height difference over the horizontal distance. A centre 1
    // below the eyes and 1.5 away gives atan2(-1, 1.5), about -33.7 degrees, so the view tilts
    // down.
    Drag(0, std::atan2(aim.y, glm::length(Vec2{aim.x, aim.z})) * engine::math::kRad2Deg);
    EXPECT_EQ(ray().lastHighlightedObject.get(), &prop);
  }
}

// Follows junk from the hands into a container through the interact button, then checks the four
// results: the object is gone, the hands are free, the mess meter drops by one step and the points
// are paid.
TEST_F(TrellwickPlayer, AContainerTakesAPackageCarriedToIt) {
  Load();
  // A piece of junk lifted into the hands, as a package is.
  GarbageHandler& mess = *GarbageHandler::Instance;
  engine::GameObject& junk =
      engine::Instantiate(mess.garbagePrefabs.at(0), {4.5f, 0, 0.5f}, engine::math::Identity());
  // Adds this piece's share to the meter, since the junk was created directly. The reading is
  // taken after it, so the later drop of one step is measured from a meter that has a step to
  // lose.
  mess.AddGarbage(GarbageHandler::kStep);
  const float meter = mess.Fill();
  const int xp = LevelUpManager::instance->Xp();
  Frames(1);
  hands().PickUpPackage(&junk);
  Seconds(0.6);

  engine::GameObject& bin = Obj("GarbageContainer1");
  Stand(bin.transform().position() - Vec3{0, 0, 1.2f}, 0);
  Drag(0, -45);
  EXPECT_EQ(ray().lastHighlightedObject.get(), &bin) << "the package in the hands does not stop the ray";
  ASSERT_TRUE(Shown(hud().interactButton->gameObject()));
  // The plain reference to junk cannot be used once the object is destroyed. This handle can still
  // be tested then, and turns false when its object is gone.
  engine::Ref<engine::GameObject> carried = &junk;
  ASSERT_TRUE(hud().interactButton->Click());
  Frames(1);
  EXPECT_FALSE(carried);
  EXPECT_FALSE(hands().HoldingSomthing);
  EXPECT_NEAR(mess.Fill(), meter - GarbageHandler::kStep, 1e-4f);
  EXPECT_EQ(LevelUpManager::instance->Xp(), xp + GarbageHandler::kCleanPoints);
}

// The counter is used from behind, so the player is put on the till side and not where the
// customers queue.
TEST_F(TrellwickPlayer, TheCounterIsInReachFromTheTillSide) {
  Load();
  engine::GameObject& counter = Obj("Counter");
  const Vec3 size = ShippedConfig().counter.size;
  // Where the register's own view stands: behind the desk, facing the line.
  const Vec3 till = counter.transform().TransformPoint({0, 0, -size.z / 2 - 0.6f});
  // The height is set to 0 to put the feet on the floor, whatever height the counter's origin has.
  Stand({till.x, 0, till.z}, YawOf(counter.transform().forward()));
  Drag(0, -45);
  EXPECT_EQ(ray().lastHighlightedObject.get(), &counter);
  ASSERT_TRUE(Shown(hud().interactButton->gameObject()));
  EXPECT_TRUE(Shown(*hud().Animated_CrossHair));
  ASSERT_TRUE(hud().interactButton->Click());
  Frames(1);
  EXPECT_TRUE(Shown(hud().LeaveCounter->gameObject())) << "the register is in use";
}

// Goes through the tools and the tablet as one session, since each step starts from what the last
// one left. It shows that changing tools hides the old one and that the tablet takes over from
// whatever is in hand.
TEST_F(TrellwickPlayer, TheHudButtonsReachTheToolsAndTheTablet) {
  Load();
  const broomHandler& broom = Get<broomHandler>("Broom");
  const SprayHandler& spray = Get<SprayHandler>("Spray");
  engine::GameObject& panel = Obj("ToolsPanel");

  ASSERT_TRUE(hud().ToolsButton->Click());
  EXPECT_TRUE(Shown(panel));
  ASSERT_TRUE(Get<engine::Button>("BroomToolButton").Click());
  EXPECT_FALSE(Shown(panel));
  EXPECT_EQ(hands().EquipedTool, 1);
  EXPECT_TRUE(Shown(Obj("Broom")));
  // Press and release are checked apart: the sweeping state, its animation and its particles have
  // to start with the press, and the state and particles have to stop with the release.
  ASSERT_TRUE(hud().BroomButton->PointerDown());
  EXPECT_TRUE(broom.brooming);
  EXPECT_TRUE(broom.BroomAnim->GetBool("clean"));
  EXPECT_TRUE(Shown(*broom.Particles));
  ASSERT_TRUE(hud().BroomButton->PointerUp());
  EXPECT_FALSE(broom.brooming);
  EXPECT_FALSE(Shown(*broom.Particles));

  Choose("SprayToolButton");
  EXPECT_EQ(hands().EquipedTool, 2);
  EXPECT_FALSE(Shown(Obj("Broom")));
  EXPECT_TRUE(Shown(Obj("Spray")));
  ASSERT_TRUE(hud().SprayButton->PointerDown());
  EXPECT_TRUE(spray.spraying);
  EXPECT_TRUE(spray.spraySound->isPlaying());
  ASSERT_TRUE(hud().SprayButton->PointerUp());
  EXPECT_FALSE(spray.spraying);
  EXPECT_FALSE(spray.spraySound->isPlaying());

  Choose("WrenchToolButton");
  EXPECT_EQ(hands().EquipedTool, 3);
  EXPECT_TRUE(Shown(Obj("Wrench")));
  // Choosing the wrench is not enough to offer a repair. The button stays hidden until a broken
  // machine is within the trigger.
  EXPECT_FALSE(Shown(hud().RepairButton->gameObject())) << "no broken machine in reach";

  // The tablet puts the tool away, covers the view and hides the HUD at once.
  ASSERT_TRUE(hud().TabletButton->Click());
  EXPECT_EQ(hands().EquipedTool, 0);
  EXPECT_FALSE(Shown(Obj("Wrench")));
  EXPECT_TRUE(Shown(Obj("Tablet")));
  EXPECT_TRUE(Shown(Obj("TabletBackdrop")));
  EXPECT_FALSE(Shown(*hud().PlayerCanvas));
  // Lets the opening slide finish before the middle of the screen is tested, as a tablet still on
  // its way might not be there yet.
  Seconds(0.6);
  const engine::Screen& screen = engine::platform().screen();
  const Vec2 size(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
  // Picks as a real pointer would, so it also shows that neither the backdrop nor another widget
  // lies over the tablet. The hit may be a child, hence IsChildOf().
  const engine::GameObject* atCentre = engine::PickTarget(world(), size / 2.f, size);
  ASSERT_NE(atCentre, nullptr);
  EXPECT_TRUE(atCentre->transform().IsChildOf(Obj("Tablet").transform())) << atCentre->name();

  ASSERT_TRUE(Get<engine::Button>("TabletBillsTab").Click());
  EXPECT_TRUE(Shown(Obj("TabletBillsScreen")));
  EXPECT_FALSE(Shown(Obj("TabletCatalogueScreen")));
  EXPECT_FALSE(Get<engine::Button>("TabletBillsTab").interactable());
  EXPECT_TRUE(Get<engine::Button>("TabletCatalogueTab").interactable());

  ASSERT_TRUE(Get<engine::Button>("TabletCloseButton").Click());
  // The two waits bracket the end of the closing slide: the HUD is still hidden after 0.15 seconds
  // and must be back after 0.30. A slide time changed beyond those limits needs new waits here.
  Seconds(0.15);
  EXPECT_FALSE(Shown(*hud().PlayerCanvas)) << "the HUD comes back when the slide has ended";
  Seconds(0.15);
  EXPECT_TRUE(Shown(*hud().PlayerCanvas));
  EXPECT_FALSE(Shown(Obj("Tablet")));
  EXPECT_FALSE(Shown(Obj("TabletBackdrop")));
}

// Drives the controls with pointer events, not by setting fields, so the path from the screen to
// the body's movement is covered. Distances and angles are compared with the shipped speeds and
// the player start.
TEST_F(TrellwickPlayer, TheJoystickWalksTheLookPadTurnsAndCamBlockStopsTheLook) {
  const TrellwickConfig config = ShippedConfig();
  Load();
  auto& stick = Get<engine::VirtualJoystick>("Joystick");
  const engine::Screen& screen = engine::platform().screen();
  const Vec2 size(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
  const Vec2 centre = Get<engine::Rect>("Joystick").ScreenRect(size).center();
  ASSERT_EQ(engine::PickTarget(world(), centre, size), &Obj("Joystick")) << "the pointer reaches the stick";
  // This is the middle of the right half, for example (960, 360) on a 1280 by 720 screen. CamBlock
  // covers the same area but is hidden at this point, so the pad is the topmost target.
  ASSERT_EQ(engine::PickTarget(world(), {size.x * 0.75f, size.y * 0.5f}, size), &Obj("TouchLook"))
      << "and the look pad";

  // Measures the straight distance between the start and end of the wait. It equals the path
  // walked only while the body keeps its heading and meets nothing.
  auto walkedIn = [&](double seconds) {
    const Vec3 from = Body().transform().position();
    Seconds(seconds);
    return glm::distance(from, Body().transform().position());
  };
  ASSERT_TRUE(stick.OnPointerDown({centre, {0, 0}, 1}));
  // A drag of one full radius straight up is full deflection, so the distance walked in one second
  // equals the walk speed. The tolerance leaves room for the frames at the start and end.
  stick.OnDrag({centre + Vec2{0, stick.radiusPixels()}, {0, stick.radiusPixels()}, 1});
  const float walking = walkedIn(1.0);
  EXPECT_NEAR(walking, config.player.walkSpeed, 0.15f);
  ASSERT_TRUE(Get<engine::Button>("SprintButton").PointerDown());
  EXPECT_NEAR(walkedIn(1.0), config.player.walkSpeed * config.player.sprintMultiplier, 0.3f);
  Get<engine::Button>("SprintButton").PointerUp();
  stick.OnPointerUp({centre, {0, 0}, 1});
  // With the stick released the body must stop, with no glide left over from the sprint.
  EXPECT_LT(walkedIn(0.5), 1e-4f);
  // Checking x alone is enough because the start faces along the Z axis. A player start with a
  // sideways heading would need another check here.
  EXPECT_NEAR(Body().transform().position().x, config.points.playerStart.position.x, 1e-3f)
      << "straight ahead";

  Drag(40, 0);
  // YawOf() returns -180 to 180 degrees, so the start yaw plus 40 has to stay within that range
  // for this comparison to hold.
  EXPECT_NEAR(YawOf(Body().transform().forward()), config.points.playerStart.yaw + 40, 0.01f);
  Obj("CamBlock").SetActive(true);
  // The same drag as before, so the yaw would be 80 past the start if it got through. The expected
  // value stays at 40.
  Drag(40, 0);
  EXPECT_NEAR(YawOf(Body().transform().forward()), config.points.playerStart.yaw + 40, 0.01f)
      << "blocked while CamBlock is shown";
}

// One row of the table: a name for the test, a change that spoils a default config, and the text
// to look for in the message. The change is a plain function pointer, so the lambdas in the table
// cannot capture anything.
struct BadPlayerConfig {
  const char* what;
  void (*spoil)(TrellwickConfig&);
  const char* expected;  // part of one message
};
// GoogleTest finds this by argument lookup and prints the row's name. Without it, a failure would
// show the struct as raw bytes.
void PrintTo(const BadPlayerConfig& c, std::ostream* os) { *os << c.what; }

// Validation needs no world, so this suite does not use the scene fixture and runs without loading
// anything.
class TrellwickPlayerConfig : public ::testing::TestWithParam<BadPlayerConfig> {};

// Starts from a default config, which must itself be valid, and spoils one thing. Asking for
// exactly one error shows that the rule fires and that no other rule complains about the same
// change.
TEST_P(TrellwickPlayerConfig, IsRefusedNamingTheMember) {
  TrellwickConfig config;
  GetParam().spoil(config);
  const std::vector<std::string> errors = scenes::Validate(config);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
}

// The last argument names the tests after the rows, so each what must be unique and made of
// letters, digits or underscores, as GoogleTest requires of test names.
INSTANTIATE_TEST_SUITE_P(
    Table, TrellwickPlayerConfig,
    ::testing::Values(
        BadPlayerConfig{"ThinBody", [](TrellwickConfig& c) { c.player.radius = 0.01f; }, "player.radius"},
        BadPlayerConfig{"ShortBody",
                        [](TrellwickConfig& c) {
                          // The eyes are lowered along with the body. With the height alone cut to
                          // 0.5, the default eye height could end up above the head and add a
                          // second error, while the test accepts one.
                          c.player.height = 0.5f;
                          c.player.eyeHeight = 0.4f;
                        },
                        "player.height"},
        BadPlayerConfig{"EyesAboveTheHead", [](TrellwickConfig& c) { c.player.eyeHeight = 2.5f; },
                        "player.eyeHeight"},
        BadPlayerConfig{"StandingStill", [](TrellwickConfig& c) { c.player.walkSpeed = 0; },
                        "player.walkSpeed"},
        BadPlayerConfig{"SlowSprint", [](TrellwickConfig& c) { c.player.sprintMultiplier = 0.5f; },
                        "player.sprintMultiplier"},
        BadPlayerConfig{"BlindRay", [](TrellwickConfig& c) { c.player.rayDistance = 0; },
                        "player.rayDistance"},
        BadPlayerConfig{"ToolsInsideTheBody", [](TrellwickConfig& c) { c.player.toolReach = 0.2f; },
                        "player.toolReach"},
        BadPlayerConfig{"NoContainer", [](TrellwickConfig& c) { c.props.garbageContainers.clear(); },
                        "props.garbageContainers: 0 containers; needs at least 1"},
        BadPlayerConfig{"ContainerOnTheStreet",
                        [](TrellwickConfig& c) {
                          // Index 1 relies on the default config having at least two containers.
                          // The expected text includes the index, so the message has to name the
                          // container that was moved.
                          c.props.garbageContainers[1].position = {0, 0, -15};
                        },
                        "props.garbageContainers[1].position"},
        BadPlayerConfig{"BoardOffTheYard",
                        [](TrellwickConfig& c) {
                          // Only the position changes, so the message has to come from the rule on
                          // where the board may stand.
                          c.props.saleBoard.position = {40, 0, 0};
                        },
                        "props.saleBoard.position"},
        BadPlayerConfig{"WrenchOffTheYard",
                        [](TrellwickConfig& c) {
                          c.props.wrench.position = {0, 0, 30};
                        },
                        "props.wrench.position"}),
    [](const auto& row) { return std::string(row.param.what); });
