// The hand tools, the tool belt and their HUD buttons.
//
// Each tool is one object on the player's body, on the Player layer (the
// look ray never sees it): its handler, its trigger and its look. The
// trigger reaches from the body's centre to toolReach metres ahead, a metre
// wide and as tall as the body, so it touches dirt on the floor, smells at
// head height and a machine's "machine" collider from where the player
// stands in front of it. The tool's object is also the model its handler
// shows while equipped (Broom, Spray, Wrench): an unequipped tool touches
// nothing, so the repair and cleaning offers come only with the tool in hand.
//
//   Broom    broomHandler, Animator (bool "clean"), Stick, Head, Particles (hidden)
//   Spray    SprayHandler, AudioSource (looping hiss), Can, Nozzle, Particles (hidden)
//   Wrench   WrenchHandler, Animator (bool "repair"), AudioSource (looping
//            ratchet), Handle, Jaw; its progress bar RepairFill on the player canvas
//
// The tool belt (ToolHandler on the body) opens ToolsPanel on the player
// canvas: buttons for no tool, broom, spray and wrench (SelectTool 0..3). The
// HUD's ToolsButton opens it; the action buttons' press and release start and
// stop the tool's work.
#include <iterator>
#include <string>
#include <utility>

#include "core/Layers.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UI.h"
#include "player/SprayHandler.h"
#include "player/ToolHandler.h"
#include "player/WrenchHandler.h"
#include "player/broomHandler.h"
#include "scenes/Bindings.h"
#include "scenes/ShapeFactory.h"
#include "scenes/TrellwickBuilder.h"
#include "scenes/UiFactory.h"
#include "ui/UIManager.h"

namespace game::scenes {

namespace {

using engine::Color;
using engine::Vec3;
using Shapes = ShapeFactory;
using UI = UiFactory;

constexpr float kTriggerWidth = 1.f;  // metres across the body's front

// Binds a hold button: every press and release listener removed, then the
// two actions added.
template <class T, class P, class R>
void BindHold(engine::Button& button, T& target, P press, R release) {
  button.onPress.RemoveAllListeners();
  button.onPress.AddListener(Calling(target, std::move(press)));
  button.onRelease.RemoveAllListeners();
  button.onRelease.AddListener(Calling(target, std::move(release)));
}

// A tool's object at the body's origin with its trigger; hidden until equipped.
engine::GameObject& ToolObject(TrellwickContext& ctx, const char* name) {
  const PlayerConfig& p = ctx.config.player;
  engine::GameObject& tool = ctx.Keep(Shapes::Point(name, &ctx.player->transform(), {0, 0, 0}));
  tool.layer(layers::Player);
  Shapes::AddBoxCollider(tool, {kTriggerWidth, p.height, p.toolReach}, {0, p.height / 2, p.toolReach / 2})
      .isTrigger(true);
  tool.SetActive(false);
  return tool;
}

// A part of a tool's look (body-local metres), pitched down by `pitch` degrees.
engine::GameObject& Part(engine::GameObject& tool, const char* name, engine::MeshShape shape, Vec3 at,
                         Vec3 size, Color color, float pitch = 0) {
  engine::GameObject& part = Shapes::Shape(name, &tool.transform(), shape, at, size, color);
  part.layer(layers::Player);
  if (pitch != 0) part.transform().localEulerAngles({pitch, 0, 0});
  return part;
}

// A hidden effect that its tool shows while working.
engine::GameObject& Effect(TrellwickContext& ctx, engine::GameObject& tool, Vec3 at, Color color,
                           float rate) {
  engine::GameObject& fx =
      ctx.Keep(Shapes::Point("Particles", &tool.transform(), at), tool.name() + "/Particles");
  fx.layer(layers::Player);
  auto& particles = fx.AddComponent<engine::ParticleSystem>();
  particles.maxParticles(40);
  particles.emissionRate(rate);
  particles.startColor(color);
  fx.SetActive(false);
  return fx;
}

engine::AudioSource& LoopingSound(engine::GameObject& tool, const engine::AudioClipPtr& clip) {
  auto& source = tool.AddComponent<engine::AudioSource>();
  source.clip(clip);
  source.loop(true);
  source.playOnAwake(false);
  return source;
}

const engine::AudioClipPtr& HissClip() {
  static const engine::AudioClipPtr clip =
      engine::Synth::Tone("spray.hiss", 0, 1.f, engine::Wave::Noise, 0.2f, 0.05f, 0.05f);
  return clip;
}

const engine::AudioClipPtr& RatchetClip() {
  static const engine::AudioClipPtr clip = engine::Synth::Melody(
      "wrench.ratchet", {{180, 0.06f}, {0, 0.09f}, {240, 0.06f}, {0, 0.09f}}, engine::Wave::Square, 0.25f);
  return clip;
}

broomHandler& Broom(TrellwickContext& ctx) {
  engine::GameObject& tool = ToolObject(ctx, "Broom");
  Part(tool, "Stick", engine::MeshShape::Box, {0.24f, 0.55f, 0.62f}, {0.04f, 0.04f, 1.1f},
       {0.6f, 0.45f, 0.25f, 1}, 60);
  Part(tool, "Head", engine::MeshShape::Box, {0.2f, 0.05f, 0.9f}, {0.5f, 0.08f, 0.16f},
       {0.2f, 0.2f, 0.22f, 1});
  auto& broom = tool.AddComponent<broomHandler>();
  broom.Broom = &tool;
  broom.BroomAnim = &tool.AddComponent<engine::Animator>();
  broom.Particles = &Effect(ctx, tool, {0.2f, 0.05f, 0.95f}, {0.6f, 0.55f, 0.45f, 0.7f}, 30);
  return broom;
}

SprayHandler& Spray(TrellwickContext& ctx) {
  const float eye = ctx.config.player.eyeHeight;
  engine::GameObject& tool = ToolObject(ctx, "Spray");
  Part(tool, "Can", engine::MeshShape::Cylinder, {0.3f, eye - 0.45f, 0.5f}, {0.08f, 0.22f, 0.08f},
       {0.2f, 0.6f, 0.85f, 1});
  Part(tool, "Nozzle", engine::MeshShape::Box, {0.3f, eye - 0.32f, 0.53f}, {0.03f, 0.03f, 0.05f},
       {0.9f, 0.9f, 0.9f, 1});
  auto& spray = tool.AddComponent<SprayHandler>();
  spray.Spray = &tool;
  spray.Particles = &Effect(ctx, tool, {0.3f, eye - 0.32f, 0.65f}, {0.85f, 0.95f, 1, 0.5f}, 60);
  spray.spraySound = &LoopingSound(tool, HissClip());
  return spray;
}

WrenchHandler& Wrench(TrellwickContext& ctx) {
  const float eye = ctx.config.player.eyeHeight;
  engine::GameObject& tool = ToolObject(ctx, "Wrench");
  Part(tool, "Handle", engine::MeshShape::Box, {0.3f, eye - 0.5f, 0.5f}, {0.05f, 0.03f, 0.3f},
       {0.55f, 0.56f, 0.6f, 1}, 20);
  Part(tool, "Jaw", engine::MeshShape::Box, {0.3f, eye - 0.55f, 0.66f}, {0.1f, 0.04f, 0.06f},
       {0.55f, 0.56f, 0.6f, 1}, 20);
  auto& wrench = tool.AddComponent<WrenchHandler>();
  wrench.Wrench = &tool;
  wrench.WrenchAnim = &tool.AddComponent<engine::Animator>();
  wrench.sound = &LoopingSound(tool, RatchetClip());

  engine::Image& bar = ctx.Keep(UI::Panel("RepairFill", ctx.playerCanvas->transform(),
                                          Layout::At(anchor::Center, {0, -90}, {360, 28}), palette::Button));
  bar.type(engine::ImageType::Filled);
  bar.fillMethod(engine::FillMethod::Horizontal);
  bar.fillAmount(0);
  bar.raycastTarget(false);
  bar.gameObject().SetActive(false);
  wrench.RepairFill = &bar;
  return wrench;
}

struct BeltSlot {
  const char* button;
  const char* label;
};
// The belt's buttons, index = tool number.
constexpr BeltSlot kBelt[] = {
    {"NoToolButton", "Hands"},
    {"BroomToolButton", "Broom"},
    {"SprayToolButton", "Spray"},
    {"WrenchToolButton", "Wrench"},
};

void Belt(TrellwickContext& ctx, ToolHandler& belt) {
  engine::Image& panel = ctx.Keep(UI::Panel("ToolsPanel", ctx.playerCanvas->transform(),
                                            Layout::At(anchor::BottomRight, {-60, 190}, {860, 150})));
  panel.gameObject().SetActive(false);
  belt.ToolsPanel = &panel.gameObject();
  for (int i = 0; i < static_cast<int>(std::size(kBelt)); ++i) {
    engine::Button& b = ctx.Keep(UI::Button(
        kBelt[i].button, panel.transform(),
        Layout::At(anchor::Left, {20.f + 210.f * static_cast<float>(i), 0}, {190, 110}), kBelt[i].label));
    Bind(b, belt, [i](ToolHandler& t) { t.SelectTool(i); });
  }
}

}  // namespace

void TrellwickBuilder::Tools() {
  broomHandler& broom = Broom(ctx_);
  SprayHandler& spray = Spray(ctx_);
  WrenchHandler& wrench = Wrench(ctx_);

  auto& belt = ctx_.player->AddComponent<ToolHandler>();
  belt.broomHandler = &broom;
  belt.sprayHandler = &spray;
  belt.wrenchHandler = &wrench;
  ctx_.toolBelt = &belt;
  Belt(ctx_, belt);

  UIManager& hud = *ctx_.hud;
  Bind(*hud.ToolsButton, belt, [](ToolHandler& t) { t.OpenToolsPanel(); });
  BindHold(
      *hud.BroomButton, broom, [](broomHandler& b) { b.startBrooming(); },
      [](broomHandler& b) { b.stopBrooming(); });
  BindHold(
      *hud.SprayButton, spray, [](SprayHandler& s) { s.startSpraying(); },
      [](SprayHandler& s) { s.stopSpraying(); });
  BindHold(
      *hud.RepairButton, wrench, [](WrenchHandler& w) { w.startRepairing(); },
      [](WrenchHandler& w) { w.stopRepairing(); });
}

}  // namespace game::scenes
