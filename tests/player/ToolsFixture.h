#pragma once
// The player's tools in a small yard: the HUD widgets they show and hide,
// the hands, the mess meter, the level manager and the sound, and a rig that
// carries the three tools' trigger colliders the way the player's body does.
// Everything is wired inside one build scope; the first frame has run when a
// test starts. Pieces of mess and machines are placed far apart along +x
// (kSpacing), and a test walks the rig onto them with Touch.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "player/GarbageHandler.h"
#include "player/PlayerManager.h"
#include "player/SprayHandler.h"
#include "player/ToolHandler.h"
#include "player/WrenchHandler.h"
#include "player/broomHandler.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Mechine.h"
#include "support/EngineFixture.h"
#include "ui/SfxManager.h"
#include "ui/UIManager.h"

namespace tools_test {

namespace e = engine;

constexpr float kSpacing = 10.f;     // metres between places along +x
constexpr float kMeterStart = 0.5f;  // the hygiene meter's fill at the start
constexpr float kEps = 1e-4f;

class ToolsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    {
      e::World::BuildScope scope(world());
      MakeHud();
      MakeManagers();
      MakeRig();
    }
    Frames(1);
  }

  e::GameObject& Obj(const std::string& name, e::GameObject* parent = nullptr, bool active = true) {
    e::GameObject& go = world().CreateObject(name, parent ? &parent->transform() : nullptr);
    go.SetActive(active);
    return go;
  }
  e::Button& HiddenButton(const std::string& name, e::GameObject* parent) {
    return Obj(name, parent, false).AddComponent<e::Button>();
  }

  void MakeHud() {
    ui = &Obj("UI").AddComponent<game::UIManager>();
    e::GameObject* canvas = &Obj("MainCanvas");
    ui->MainCanvas = canvas;
    ui->PlayerCanvas = &Obj("PlayerCanvas", canvas);
    e::GameObject* player = ui->PlayerCanvas;
    ui->interactButton = &HiddenButton("Interact", player);
    ui->RepairButton = &HiddenButton("Repair", player);
    ui->DropButton = &HiddenButton("Drop", player);
    ui->PickupButton = &HiddenButton("Pickup", player);
    ui->BroomButton = &HiddenButton("BroomButton", player);
    ui->SprayButton = &HiddenButton("SprayButton", player);
    ui->ToolsButton = &Obj("ToolsButton", player).AddComponent<e::Button>();
    ui->TabletButton = &Obj("TabletButton", player).AddComponent<e::Button>();
    ui->pauseButton = &Obj("PauseButton", player);
    ui->Animated_CrossHair = &Obj("CrossHair", player, false);
    ui->HygieneMeter = &Obj("HygieneMeter", canvas);
    meter = &Obj("GarbageFill", ui->HygieneMeter).AddComponent<e::Image>();
    meter->type(e::ImageType::Filled);
    meter->fillAmount(kMeterStart);
    ui->GarbageFill = meter;
  }

  void MakeManagers() {
    e::GameObject& sound = Obj("Sound");
    sfx = &sound.AddComponent<game::SfxManager>();
    sfx->audioSource = &Obj("Effects", &sound).AddComponent<e::AudioSource>();
    sfx->points = e::Synth::Tone("points", 990, 0.2f);
    levels = &Obj("Levels").AddComponent<game::LevelUpManager>();
    levels->LevelXp = {1000};
    mess = &Obj("Mess").AddComponent<game::GarbageHandler>();
  }

  // The player's body at the origin with the hands, the tool models, and one
  // trigger per tool on children of the body (a sphere of kReach).
  void MakeRig() {
    body = &Obj("Player");
    hands = &body->AddComponent<game::PlayerManager>();
    hands->GarbageCan = &Obj("GarbageCan", body, false);
    hands->PickupPoint = &Obj("PickupPoint", body).transform();
    hands->PickupPoint->localPosition({0, 1.2f, 0.5f});
    hands->Garbagepoint = &Obj("Garbagepoint", body).transform();

    e::GameObject& broomRig = Trigger("BroomTrigger");
    broom = &broomRig.AddComponent<game::broomHandler>();
    broom->Broom = &Obj("BroomModel", body, false);
    broom->Particles = &Obj("BroomParticles", body, false);
    broom->BroomAnim = &Obj("BroomAnimator", body).AddComponent<e::Animator>();

    e::GameObject& sprayRig = Trigger("SprayTrigger");
    spray = &sprayRig.AddComponent<game::SprayHandler>();
    spray->Spray = &Obj("SprayModel", body, false);
    spray->Particles = &Obj("SprayParticles", body, false);
    spraySound = &Obj("SpraySound", body).AddComponent<e::AudioSource>();
    spraySound->clip(e::Synth::Tone("spray", 300, 1.f));
    spraySound->loop(true);
    spray->spraySound = spraySound;

    e::GameObject& wrenchRig = Trigger("WrenchTrigger");
    wrench = &wrenchRig.AddComponent<game::WrenchHandler>();
    wrench->Wrench = &Obj("WrenchModel", body, false);
    wrench->WrenchAnim = &Obj("WrenchAnimator", body).AddComponent<e::Animator>();
    repairFill = &Obj("RepairFill", ui->PlayerCanvas, false).AddComponent<e::Image>();
    repairFill->type(e::ImageType::Filled);
    wrench->RepairFill = repairFill;
    repairSound = &Obj("RepairSound", body).AddComponent<e::AudioSource>();
    repairSound->clip(e::Synth::Tone("repair", 200, 1.f));
    repairSound->loop(true);
    wrench->sound = repairSound;

    toolsPanel = &Obj("ToolsPanel", ui->PlayerCanvas, false);
    belt = &Obj("ToolBelt").AddComponent<game::ToolHandler>();
    belt->ToolsPanel = toolsPanel;
    belt->broomHandler = broom;
    belt->sprayHandler = spray;
    belt->wrenchHandler = wrench;

    // The action buttons held down and let go, as the scene binds them.
    ui->BroomButton->onPress.AddListener([b = broom] { b->startBrooming(); });
    ui->BroomButton->onRelease.AddListener([b = broom] { b->stopBrooming(); });
    ui->SprayButton->onPress.AddListener([s = spray] { s->startSpraying(); });
    ui->SprayButton->onRelease.AddListener([s = spray] { s->stopSpraying(); });
    ui->RepairButton->onPress.AddListener([w = wrench] { w->startRepairing(); });
    ui->RepairButton->onRelease.AddListener([w = wrench] { w->stopRepairing(); });
  }

  static constexpr float kReach = 0.3f;  // radius of a tool's trigger, metres

  e::GameObject& Trigger(const std::string& name) {
    e::GameObject& go = Obj(name, body);
    go.AddComponent<e::SphereCollider>().radius(kReach);
    go.GetComponent<e::SphereCollider>()->isTrigger(true);
    return go;
  }

  // A dirt decal as the mess field's templates make it: a tagged root with a
  // trigger, the sprite on a child. Made after start-up, like placed mess.
  e::GameObject& Decal(int place, float alpha = 1.f, float dx = 0.f) {
    e::GameObject& root = world().CreateObject("Dirt" + std::to_string(place));
    root.tag("dirt");
    root.transform().position({static_cast<float>(place) * kSpacing + dx, 0, 0});
    root.AddComponent<e::BoxCollider>().isTrigger(true);
    auto& sprite = world().CreateObject("Sprite", &root.transform()).AddComponent<e::SpriteRenderer>();
    sprite.color({0.4f, 0.3f, 0.2f, alpha});
    return root;
  }
  static e::SpriteRenderer& SpriteOf(e::GameObject& decal) {
    return *decal.GetComponentInChildren<e::SpriteRenderer>();
  }

  e::GameObject& Smell(int place, int particles, float dx = 0.f) {
    e::GameObject& root = world().CreateObject("Smell" + std::to_string(place));
    root.tag("smell");
    root.transform().position({static_cast<float>(place) * kSpacing + dx, 0, 0});
    root.AddComponent<e::SphereCollider>().isTrigger(true);
    auto& emitter = world().CreateObject("Particles", &root.transform()).AddComponent<e::ParticleSystem>();
    emitter.maxParticles(particles);
    return root;
  }
  static e::ParticleSystem& EmitterOf(e::GameObject& smell) {
    return *smell.GetComponentInChildren<e::ParticleSystem>();
  }

  // A treadmill owned from the start at x = place * kSpacing + dx, with the
  // health saved before it starts. Its collider tagged "machine" sits on its
  // Model child, as the scene builds it (solid, on only while broken), or
  // with onRoot on the station itself (on while owned). Ids count from 1.
  // Started by a frame.
  game::Recycling_Mechine& Machine(int place, int health, bool onRoot = false, float dx = 0.f) {
    const int id = ++machines_;
    world().prefs().SetInt("Treadmill" + std::to_string(id) + "_Health", health);
    game::Recycling_Mechine* machine = nullptr;
    {
      e::World::BuildScope scope(world());
      e::GameObject& station = world().CreateObject("Treadmill" + std::to_string(id));
      station.transform().position({static_cast<float>(place) * kSpacing + dx, 0, 0});
      machine = &station.AddComponent<game::Recycling_Mechine>();
      machine->type = game::MachineType::Treadmill;
      machine->Id = id;
      machine->isPurchased = true;
      e::GameObject& model = world().CreateObject("Model", &station.transform());
      machine->Model = &model;
      e::GameObject& tagged = onRoot ? station : model;
      tagged.tag("machine");
      tagged.AddComponent<e::BoxCollider>();
    }
    Frames(1);
    return *machine;
  }

  // Walks the rig to place `place` (x = place * kSpacing + dx); the triggers
  // report at the next frame's physics step.
  void Touch(int place, float dx = 0.f) {
    body->transform().position({static_cast<float>(place) * kSpacing + dx, 0, 0});
  }
  void Away() { body->transform().position({-kSpacing, 0, 0}); }

  std::uint64_t Points() { return world().audio().playLog().PlayCount("points"); }
  static bool Shown(const e::GameObject* go) { return go->activeSelf(); }
  static bool Shown(const e::Component* c) { return c->gameObject().activeSelf(); }

  game::UIManager* ui = nullptr;
  e::Image* meter = nullptr;
  game::SfxManager* sfx = nullptr;
  game::LevelUpManager* levels = nullptr;
  game::GarbageHandler* mess = nullptr;
  e::GameObject* body = nullptr;
  game::PlayerManager* hands = nullptr;
  game::broomHandler* broom = nullptr;
  game::SprayHandler* spray = nullptr;
  e::AudioSource* spraySound = nullptr;
  game::WrenchHandler* wrench = nullptr;
  e::Image* repairFill = nullptr;
  e::AudioSource* repairSound = nullptr;
  e::GameObject* toolsPanel = nullptr;
  game::ToolHandler* belt = nullptr;

 private:
  int machines_ = 0;
};

}  // namespace tools_test
