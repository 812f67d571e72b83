#pragma once
// A player in a small yard, wired the way the scene builder does it: the body
// with the ray and the hands, a camera 1.6 m up with the garbage can, the arc's
// middle point and the pickup point under it; the HUD's action buttons, the
// crosshair and the hygiene meter through a UIManager; a store with doors;
// a counter with its register; the mess field and the level manager for the
// points. Everything the ray may hit sits on the interactable layer: fixed
// objects at eye height 1.5 m away in their own direction, loose items (with
// bodies) on the floor. Look(x) turns the camera onto x; LookAway() at
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "player/CameraRaycast.h"
#include "player/GarbageHandler.h"
#include "player/PlayerManager.h"
#include "store/CashCounterManager.h"
#include "store/Customer.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "support/EngineFixture.h"
#include "ui/UIManager.h"

namespace ray_test {

namespace e = engine;

constexpr float kEyeHeight = 1.6f;  // m
constexpr float kEps = 1e-4f;

struct YardOptions {
  bool tutorial = false;
  bool wireCamera = true;  // false: the ray finds the main camera itself
  float meter = 0.5f;      // hygiene meter fill at start
};

class Yard : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Build();
  }

  // A fresh world built with other options.
  void Rebuild(const YardOptions& o) {
    world_.reset();
    EngineTest::SetUp();
    Build(o);
  }

  void Build(const YardOptions& o = {}) {
    world().prefs().SetInt("IsTutorial", o.tutorial ? 0 : 1);
    {
      e::World::BuildScope scope(world());
      MakeStore();
      MakeHud(o.meter);
      levels = &world().CreateObject("Levels").AddComponent<game::LevelUpManager>();
      levels->LevelXp = {1000};
      mess = &world().CreateObject("Mess").AddComponent<game::GarbageHandler>();
      MakePlayer(o.wireCamera);

      counter = &Fixed("Counter", "CashCounter", -60);
      registerOf = &counter->AddComponent<game::CashCounterManager>();
      saleBoard = &Fixed("GymForSale", "Untagged", -40);
      container = &Fixed("Bin", "Garbage", -20);
      broom = &Fixed("Broom", "Broom", 0);
      spray = &Fixed("Spray", "Spray", 20);
      wrench = &Fixed("Wrench", "Wrench", 40);
      door = &Fixed("Door", "door", 60);
      smell = &Fixed("Smell", "smell", 80);
      plain = &Fixed("Crate", "Untagged", 100);
      // Both a counter's tag and the sale board's name: rule 1 first, rule 2
      // when rule 1's condition fails.
      boardOnCounter = &Fixed("GymForSale", "CashCounter", 120);
      behindWall = &Fixed("Lamp", "Untagged", 140);
      behindWall->layer(game::layers::Default);

      garbage = &Loose("Bottle", "GarbageItem", -30);
      package = &Loose("Box", "Untagged", 30);
    }
    // The first look is at an object no rule knows, so nothing but the
    // start-up touches the buttons.
    Look(*plain);
    Frames(1);
  }

  void MakeStore() {
    store = &world().CreateObject("Store").AddComponent<game::Recycling_Manager>();
    store->DoorLeft = &world().CreateObject("DoorLeft");
    store->DoorRight = &world().CreateObject("DoorRight");
    store->OpenSign = &world().CreateObject("OpenSign");
    store->CloseSign = &world().CreateObject("CloseSign");
  }

  e::Button* HudButton(const std::string& name, bool shown) {
    e::GameObject& go = world().CreateObject(name, &canvas->transform());
    go.SetActive(shown);
    return &go.AddComponent<e::Button>();
  }

  void MakeHud(float fill) {
    e::GameObject& hud = world().CreateObject("HUD");
    ui = &hud.AddComponent<game::UIManager>();
    canvas = &world().CreateObject("PlayerCanvas", &hud.transform());
    ui->PlayerCanvas = canvas;
    // Interact starts shown: the ray's start-up hides it.
    ui->interactButton = HudButton("Interact", true);
    ui->PickupButton = HudButton("Pickup", false);
    ui->PlaceButton = HudButton("Place", false);
    ui->DropButton = HudButton("Drop", false);
    ui->LeaveCounter = HudButton("LeaveCounter", false);
    ui->Animated_CrossHair = &world().CreateObject("CrossHair", &canvas->transform());
    ui->Animated_CrossHair->SetActive(false);
    ui->HygieneMeter = &world().CreateObject("HygieneMeter", &canvas->transform());
    meter = &world().CreateObject("GarbageFill", &ui->HygieneMeter->transform()).AddComponent<e::Image>();
    meter->type(e::ImageType::Filled);
    meter->fillAmount(fill);
    ui->GarbageFill = meter;
  }

  void MakePlayer(bool wireCamera) {
    body = &world().CreateObject("Player");
    body->layer(game::layers::Player);
    ray = &body->AddComponent<game::CameraRaycast>();
    hands = &body->AddComponent<game::PlayerManager>();
    e::GameObject& eye = world().CreateObject("Camera", &body->transform());
    eye.tag("MainCamera");
    eye.transform().localPosition({0, kEyeHeight, 0});
    camera = &eye.AddComponent<e::Camera>();
    can = &world().CreateObject("GarbageCan", &eye.transform());
    can->transform().localPosition({0.3f, -0.5f, 0.4f});
    can->SetActive(false);
    arcTop = &world().CreateObject("Garbagepoint", &eye.transform()).transform();
    arcTop->localPosition({0, 0.4f, 0.9f});
    pickupPoint = &world().CreateObject("PickupPoint", &eye.transform()).transform();
    pickupPoint->localPosition({0, -0.3f, 0.7f});

    ray->rayDistance = 2.f;
    ray->interactableLayer = game::layers::Bit(game::layers::Interactable);
    if (wireCamera) ray->mainCamera = camera;
    hands->GarbageCan = can;
    hands->Garbagepoint = arcTop;
    hands->PickupPoint = pickupPoint;
  }

  static e::Vec3 Around(float degrees, float distance, float y) {
    const float a = glm::radians(degrees);
    return {distance * std::sin(a), y, distance * std::cos(a)};
  }

  // A fixed object at eye height, 1.5 m away in the direction `degrees`
  // (clockwise from +z).
  e::GameObject& Fixed(const std::string& name, const std::string& tag, float degrees) {
    e::GameObject& go = world().CreateObject(name);
    go.tag(tag);
    go.layer(game::layers::Interactable);
    go.transform().position(Around(degrees, 1.5f, kEyeHeight));
    go.AddComponent<e::BoxCollider>().size({0.4f, 0.4f, 0.4f});
    return go;
  }

  // A loose item resting on the floor 0.9 m away, with a collider and a body.
  e::GameObject& Loose(const std::string& name, const std::string& tag, float degrees) {
    e::GameObject& go = world().CreateObject(name);
    go.tag(tag);
    go.layer(game::layers::Interactable);
    go.transform().position(Around(degrees, 0.9f, 0.15f));
    go.AddComponent<e::BoxCollider>().size({0.3f, 0.3f, 0.3f});
    go.AddComponent<e::Rigidbody>();
    return go;
  }

  // A floating item (kinematic body) at eye height, `distance` m straight ahead.
  e::GameObject& Floating(const std::string& name, const std::string& tag, float distance) {
    e::GameObject& go = world().CreateObject(name);
    go.tag(tag);
    go.layer(game::layers::Interactable);
    go.transform().position({0, kEyeHeight, distance});
    go.AddComponent<e::BoxCollider>().size({0.2f, 0.2f, 0.2f});
    go.AddComponent<e::Rigidbody>().isKinematic(true);
    return go;
  }

  void Look(const e::GameObject& target) { camera->transform().LookAt(target.transform().position()); }
  void LookAway() { camera->transform().LookAt(camera->transform().position() + e::Vec3(0, 0.2f, -1)); }
  void LookAndFrame(const e::GameObject& target) {
    Look(target);
    Frames(1);
  }

  // A customer standing in the store (it never wakes: only its presence counts).
  void CustomerInside() {
    e::GameObject& go = world().CreateObject("Customer");
    go.SetActive(false);
    store->CustomersSpawned.push_back(&go.AddComponent<game::Customer>());
  }

  std::size_t Lines(std::string_view line) const { return world_->log().CountLevel(line, e::LogLevel::Info); }
  static bool Shown(const e::Button* b) { return b->gameObject().activeSelf(); }
  static bool Shown(const e::GameObject* go) { return go->activeSelf(); }
  bool InteractShown() const { return Shown(ui->interactButton); }
  bool PickupShown() const { return Shown(ui->PickupButton); }
  bool CrosshairShown() const { return Shown(ui->Animated_CrossHair); }
  int Points() const { return levels->Xp(); }

  game::Recycling_Manager* store = nullptr;
  game::UIManager* ui = nullptr;
  e::GameObject* canvas = nullptr;
  e::Image* meter = nullptr;
  game::LevelUpManager* levels = nullptr;
  game::GarbageHandler* mess = nullptr;
  e::GameObject* body = nullptr;
  game::CameraRaycast* ray = nullptr;
  game::PlayerManager* hands = nullptr;
  e::Camera* camera = nullptr;
  e::GameObject* can = nullptr;
  e::Transform* arcTop = nullptr;
  e::Transform* pickupPoint = nullptr;

  e::GameObject* counter = nullptr;
  game::CashCounterManager* registerOf = nullptr;
  e::GameObject* saleBoard = nullptr;
  e::GameObject* container = nullptr;
  e::GameObject* broom = nullptr;
  e::GameObject* spray = nullptr;
  e::GameObject* wrench = nullptr;
  e::GameObject* door = nullptr;
  e::GameObject* smell = nullptr;
  e::GameObject* plain = nullptr;  // interactable, matches no rule
  e::GameObject* boardOnCounter = nullptr;
  e::GameObject* behindWall = nullptr;  // not on the interactable layer
  e::GameObject* garbage = nullptr;
  e::GameObject* package = nullptr;
};

}  // namespace ray_test
