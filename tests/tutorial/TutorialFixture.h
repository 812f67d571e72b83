#pragma once
// A small store with every object the tutorial's steps reach, each a plain
// object or widget, wired inside one build scope the way the scene builder
// does: the store, the clock (with a lighting preset, so it would run), the
// HUD with its meter and the buttons the steps switch, the mess field, the
// level manager, the tool belt, the catalogue (three stations; row 0 sells
// the first MetalMachine), the bills list, the player (carrying the ray)
// with the look pad and the joystick, and the tutorial last. The save lives
// in a shared memory table, so Restart() is a new run on the same save.
//
// Start states: the objects a step shows start hidden, the ones the first
// steps hide start shown (kShownAtStart), so every row's effect is a change
// a test can see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clock/TimeManager.h"
#include "engine/anim/Animator.h"
#include "engine/input/TouchLook.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "player/CameraRaycast.h"
#include "player/GarbageHandler.h"
#include "player/ToolHandler.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "support/EngineFixture.h"
#include "tutorial/TutorialManager.h"
#include "ui/BillItem.h"
#include "ui/BillsHandler.h"
#include "ui/ShopItem.h"
#include "ui/ShopManager.h"
#include "ui/UIManager.h"

namespace tutorial_test {

namespace e = engine;
using game::TutorialBinding;

// The joystick's square on the default 1280 x 720 screen.
inline constexpr e::Vec2 kStickCentre{200, 200};
inline constexpr float kStickHalf = 100.f;  // pixels
inline constexpr float kEps = 1e-4f;

inline const std::vector<std::string> kShownAtStart = {"SprintButton", "Broom",      "Spray",    "OpenSign",
                                                       "DoorPointer",  "DoorFinger", "DoorLeft", "DoorRight"};

using ObjectField = e::GameObject* game::TutorialManager::*;
struct NamedField {
  ObjectField field;
  const char* name;
};
// Every plain-object field of the tutorial but the joystick (the player's).
inline const std::vector<NamedField> kObjectFields = {
    {&game::TutorialManager::DoorLeft, "DoorLeft"},
    {&game::TutorialManager::DoorRight, "DoorRight"},
    {&game::TutorialManager::OpenSign, "OpenSign"},
    {&game::TutorialManager::CloseSign, "CloseSign"},
    {&game::TutorialManager::ForSaleBoard, "ForSaleBoard"},
    {&game::TutorialManager::TrashBags, "TrashBags"},
    {&game::TutorialManager::DummyTrashBags, "DummyTrashBags"},
    {&game::TutorialManager::Footprints, "Footprints"},
    {&game::TutorialManager::DummyFootprints, "DummyFootprints"},
    {&game::TutorialManager::Smell, "Smell"},
    {&game::TutorialManager::Broom, "Broom"},
    {&game::TutorialManager::Spray, "Spray"},
    {&game::TutorialManager::Wrench, "Wrench"},
    {&game::TutorialManager::RepairMachineIndicator, "RepairMachineIndicator"},
    {&game::TutorialManager::SaleBoardPointer, "SaleBoardPointer"},
    {&game::TutorialManager::DoorPointer, "DoorPointer"},
    {&game::TutorialManager::CounterPointer, "CounterPointer"},
    {&game::TutorialManager::GarbagePointer, "GarbagePointer"},
    {&game::TutorialManager::GarbageOutline, "GarbageOutline"},
    {&game::TutorialManager::interactFinger, "interactFinger"},
    {&game::TutorialManager::membershipFinger, "membershipFinger"},
    {&game::TutorialManager::itemFinger, "itemFinger"},
    {&game::TutorialManager::ADItemFinger, "ADItemFinger"},
    {&game::TutorialManager::RentItemFinger, "RentItemFinger"},
    {&game::TutorialManager::PurchaseFinger, "PurchaseFinger"},
    {&game::TutorialManager::DoorFinger, "DoorFinger"},
    {&game::TutorialManager::StoreFinger, "StoreFinger"},
    {&game::TutorialManager::AdsFinger, "AdsFinger"},
    {&game::TutorialManager::RentFinger, "RentFinger"},
    {&game::TutorialManager::toolsBtnFinger, "toolsBtnFinger"},
    {&game::TutorialManager::BroomButtonFinger, "BroomButtonFinger"},
    {&game::TutorialManager::SprayButtonFinger, "SprayButtonFinger"},
    {&game::TutorialManager::WrenchButtonFinger, "WrenchButtonFinger"},
    {&game::TutorialManager::CamTutorial, "CamTutorial"},
    {&game::TutorialManager::MoveTutorial, "MoveTutorial"},
    {&game::TutorialManager::SprintButton, "SprintButton"},
};

// What a test changes before the objects wake up.
struct SceneOptions {
  bool storeVariant = true;
  bool tutorialCreatedFirst = false;  // the tutorial made before the store and the mess field
  bool messCanRefill = false;         // the mess field gets a floor area and a garbage template
};

class TutorialScene : public testing_support::EngineTest {
 protected:
  // Not the base set-up: this world's save is the shared table.
  void SetUp() override { NewWorld(); }

  // Builds the scene and runs its first frame.
  void Build(const SceneOptions& s = {}) {
    {
      e::World::BuildScope scope(world());
      if (s.tutorialCreatedFirst) MakeTutorial(s);
      MakeStore();
      MakeHud();
      MakeManagers(s);
      MakePlayer();
      if (!s.tutorialCreatedFirst) MakeTutorial(s);
      WireTutorial();
    }
    Frames(1);
  }

  // Ends this run (its save flushed to the shared table) and begins a new
  // one on the same save; Build() makes the scene again.
  void Restart() {
    ResetPointers();
    world_.reset();
    NewWorld();
  }
  // A new run on an empty save (a fresh install).
  void FreshInstall() {
    ResetPointers();
    world_.reset();
    table_.reset();
    NewWorld();
  }

  // The catalogue's rows are made 2 s after start-up.
  void BuildCatalogue() { Seconds(2.1); }

  e::GameObject& Obj(const std::string& name, e::GameObject* parent = nullptr, bool active = true) {
    e::GameObject& go = world().CreateObject(name, parent ? &parent->transform() : nullptr);
    go.SetActive(active);
    return go;
  }
  template <class W>
  W& Widget(const std::string& name, e::GameObject* parent = nullptr, bool active = true) {
    return Obj(name, parent, active).AddComponent<W>();
  }
  // A tutorial object, hidden unless a first step hides it.
  e::GameObject* Prop(const std::string& name) {
    const bool shown = std::find(kShownAtStart.begin(), kShownAtStart.end(), name) != kShownAtStart.end();
    return &Obj(name, nullptr, shown);
  }
  e::Button* PropButton(const std::string& name) { return &Widget<e::Button>(name, hud); }

  void MakeStore() {
    store = &Obj("Store").AddComponent<game::Recycling_Manager>();
    metal0 = &Station("MetalMachine0", game::MachineType::MetalMachine, 0, false);
    weight0 = &Station("Weight0", game::MachineType::Weight, 0, false);
    world().prefs().SetInt("Treadmill5_Health", 3);
    practice = &Station("PracticeMachine", game::MachineType::Treadmill, 5, true);
    store->Machines = {metal0, weight0, practice};

    clock = &Obj("Clock").AddComponent<game::TimeManager>();
    clock->Preset = std::make_shared<game::LightingPreset>();
  }

  game::Recycling_Mechine& Station(const std::string& name, game::MachineType type, int id, bool owned) {
    auto& m = Obj(name).AddComponent<game::Recycling_Mechine>();
    m.type = type;
    m.Id = id;
    m.isPurchased = owned;
    return m;
  }

  void MakeHud() {
    ui = &Obj("UI").AddComponent<game::UIManager>();
    hud = &Obj("MainCanvas");
    ui->MainCanvas = hud;
    ui->PlayerCanvas = &Obj("PlayerCanvas", hud);
    ui->CashBarText = &Widget<e::Text>("CashBar", hud);
    ui->HygieneMeter = &Obj("HygieneMeter", hud);
    meter = &Widget<e::Image>("GarbageFill", ui->HygieneMeter);
    meter->type(e::ImageType::Filled);
    meter->fillAmount(0);
    ui->GarbageFill = meter;
    ui->interactButton = &Widget<e::Button>("Interact", hud);
    ui->DoorButton = &Widget<e::Button>("DoorButton", hud, false);
    ui->LeaveCounter = &Widget<e::Button>("LeaveCounter", hud);
    ui->ToolsButton = &Widget<e::Button>("ToolsButton", hud);
    ui->TabletButton = &Widget<e::Button>("TabletButton", hud);
    ui->FPController = &Obj("FPController", hud);
    ui->pauseButton = &Obj("PauseButton", hud);
    ui->ChangePanel = &Obj("ChangePanel", hud, false);
    ui->RenameCam = &Obj("RenameCam", nullptr, false);
  }

  void MakeManagers(const SceneOptions& s) {
    mess = &Obj("Mess").AddComponent<game::GarbageHandler>();
    if (s.messCanRefill) {
      e::GameObject& floor = Obj("YardFloor");
      auto& mesh = floor.AddComponent<e::MeshRenderer>();
      mesh.shape(e::MeshShape::Plane);
      mesh.size({20, 0, 20});
      mess->areas = {&floor};
      mess->garbagePrefabs = {{"Garbage", []() -> e::GameObject& {
                                 e::GameObject& go = e::CreateObject("Garbage");
                                 go.tag("GarbageItem");
                                 return go;
                               }}};
      mess->dirtPrefabs = mess->garbagePrefabs;
      mess->smellPrefabs = mess->garbagePrefabs;
    }
    levels = &Obj("Levels").AddComponent<game::LevelUpManager>();
    levels->LevelXp = {1000};
    belt = &Obj("ToolBelt").AddComponent<game::ToolHandler>();

    shop = &Obj("Shop").AddComponent<game::ShopManager>();
    shop->Grid = &Obj("ShopGrid", hud).transform();
    shop->ItemPrefab = {"ShopRow", [this]() -> e::GameObject& {
                          e::GameObject& root = world().CreateObject("ShopRow");
                          auto& row = root.AddComponent<game::ShopItem>();
                          row.button = &Widget<e::Button>("Buy", &root);
                          row.purchased = &Obj("Purchased", &root, false);
                          row.LevelLock = &Obj("LevelLock", &root, false);
                          return root;
                        }};

    bills = &Obj("Bills").AddComponent<game::BillsHandler>();
    bills->Grid = &Obj("BillGrid", hud).transform();
    bills->ItemPrefab = {"BillRow", [this]() -> e::GameObject& {
                           e::GameObject& root = world().CreateObject("BillRow");
                           auto& row = root.AddComponent<game::BillItem>();
                           row.button = &Widget<e::Button>("Pay", &root);
                           row.paid = &Obj("Paid", &root, false);
                           return root;
                         }};
  }

  // The body at the origin looking along +z, the ray on it, a camera child,
  // the look pad turning the body (blocked while CamBlock is shown, as the
  // scene wires it) and the joystick widget.
  void MakePlayer() {
    player = &Obj("Player");
    camera = &Obj("Camera", player);
    camera->transform().localPosition({0, 0.7f, 0});
    ray = &player->AddComponent<game::CameraRaycast>();
    camBlock = &Obj("CamBlock", hud, false);
    look = &Widget<e::TouchLook>("LookPad", hud);
    look->body(&player->transform());
    look->camera(&camera->transform());
    look->blocker = camBlock;

    joystick = &Obj("Joystick");
    auto& rect = joystick->AddComponent<e::Rect>();
    rect.anchorMin({0, 0});
    rect.anchorMax({0, 0});
    rect.anchoredPosition(kStickCentre);
    rect.sizeDelta({2 * kStickHalf, 2 * kStickHalf});
    stick = &joystick->AddComponent<e::VirtualJoystick>();
  }

  void MakeTutorial(const SceneOptions& s) {
    auto* t = &Obj("Tutorial").AddComponent<game::TutorialManager>();
    tutorial = t;
    t->isTurtorial_1 = s.storeVariant;
    t->objective = &Obj("Objective", nullptr, false);
    banner = &t->objective->AddComponent<e::Animator>();
    t->objText = &Widget<e::Text>("ObjText", t->objective);
    for (const NamedField& f : kObjectFields) t->*(f.field) = Prop(f.name);
    // Left ajar, so closing them at once is a change.
    t->DoorLeft->transform().localEulerAngles({0, 40, 0});
    t->DoorRight->transform().localEulerAngles({0, -40, 0});

    t->SkipBtn = PropButton("SkipBtn");
    t->StoreButton = PropButton("StoreButton");
    t->AdsButton = PropButton("AdsButton");
    t->RentButton = PropButton("RentButton");
    t->BroomButton = PropButton("BroomButton");
    t->SprayButton = PropButton("SprayButton");
    t->WrenchButton = PropButton("WrenchButton");
    t->adItemButton = PropButton("adItemButton");
    // The panel buttons' own listeners, which the steps' bindings must leave alone.
    t->StoreButton->onClick.AddListener([this] { ++storePanelOpened; });
    t->adItemButton->onClick.AddListener([this] { ++adOffersOpened; });
    t->buttonsTodisable = {PropButton("Disable0"), nullptr, PropButton("Disable1")};
    t->otherButtons = {PropButton("Other0"), PropButton("Other1")};
    t->StoreScroll = &Widget<e::ScrollRect>("StoreScroll", hud);
    t->AdScroll = &Widget<e::ScrollRect>("AdScroll", hud);
    for (int i = 0; i < 2; ++i) {
      auto& group = Widget<e::CanvasGroup>("AdItem" + std::to_string(i), hud);
      group.enabled(false);
      t->adItems.push_back(&group);
    }
    t->adItems.push_back(nullptr);
  }

  // The fields that point into the rest of the scene.
  void WireTutorial() {
    tutorial->Joystick = joystick;
    tutorial->RepairMachine = practice;
    tutorial->CamBlock = camBlock;
    tutorial->cameraLook = look;
  }

  // Input as the window sends it.
  void LookDrag(e::Vec2 delta) { look->OnDrag({{640, 360}, delta, 1}); }
  void StickDrag(e::Vec2 offset) {
    ASSERT_TRUE(stick->OnPointerDown({kStickCentre, {}, 2}));
    stick->OnDrag({kStickCentre + offset, offset, 2});
    stick->OnPointerUp({kStickCentre + offset, {}, 2});
  }

  // Runs Continue until the tutorial's step reaches n.
  void ContinueTo(int n) {
    while (tutorial->step < n) tutorial->Continue();
  }
  void ContinueTo(game::TutorialStep s) { ContinueTo(static_cast<int>(s)); }

  float Cash() const { return world_->prefs().GetFloat("GymCash", -1.f); }
  int DoneKey() const { return world_->prefs().GetInt("IsTutorial", -1); }
  const std::string& Instruction() const { return tutorial->objText->text(); }
  std::size_t BannerPlays() const { return banner->playHistory().size(); }
  static bool Shown(const e::GameObject* go) { return go->activeSelf(); }
  static bool Shown(const e::Component* c) { return c->gameObject().activeSelf(); }
  static float YawOf(const e::GameObject* door) { return door->transform().localEulerAngles().y; }

  std::shared_ptr<e::MemoryPrefBackend::Table> table_;
  game::Recycling_Manager* store = nullptr;
  game::Recycling_Mechine* metal0 = nullptr;
  game::Recycling_Mechine* weight0 = nullptr;
  game::Recycling_Mechine* practice = nullptr;
  game::TimeManager* clock = nullptr;
  game::UIManager* ui = nullptr;
  e::GameObject* hud = nullptr;
  e::Image* meter = nullptr;
  game::GarbageHandler* mess = nullptr;
  game::LevelUpManager* levels = nullptr;
  game::ToolHandler* belt = nullptr;
  game::ShopManager* shop = nullptr;
  game::BillsHandler* bills = nullptr;
  e::GameObject* player = nullptr;
  e::GameObject* camera = nullptr;
  game::CameraRaycast* ray = nullptr;
  e::GameObject* camBlock = nullptr;
  e::TouchLook* look = nullptr;
  e::GameObject* joystick = nullptr;
  e::VirtualJoystick* stick = nullptr;
  game::TutorialManager* tutorial = nullptr;
  e::Animator* banner = nullptr;
  int storePanelOpened = 0;
  int adOffersOpened = 0;

 private:
  void NewWorld() {
    if (!table_) table_ = std::make_shared<e::MemoryPrefBackend::Table>();
    e::WorldOptions o;
    o.seed = 1;
    o.prefs = std::make_unique<e::MemoryPrefBackend>(table_);
    world_ = std::make_unique<e::World>(std::move(o));
    world_->log().Capture(true);
  }
  void ResetPointers() {
    store = nullptr;
    metal0 = weight0 = practice = nullptr;
    clock = nullptr;
    ui = nullptr;
    hud = nullptr;
    meter = nullptr;
    mess = nullptr;
    levels = nullptr;
    belt = nullptr;
    shop = nullptr;
    bills = nullptr;
    player = camera = camBlock = joystick = nullptr;
    ray = nullptr;
    look = nullptr;
    stick = nullptr;
    tutorial = nullptr;
    banner = nullptr;
    storePanelOpened = adOffersOpened = 0;
  }
};

}  // namespace tutorial_test
