#pragma once
// Internal to the scene builders: the builder of the gameplay scene and the
// context of what it has made so far.
//
// Build runs the areas in a fixed order, each in its own source file
// (Trellwick<Area>.cpp), all inside the scene's build scope, so every field is
// wired before any component wakes. Order matters only where an area uses
// what an earlier one made:
//  1. Managers  the manager object: Recycling_Manager, TimeManager, SfxManager
//               (component creation order is update order: store and clock first)
//  2. Hud       the HUD root with UIManager, both canvases and every widget
//  3. Sound     the three audio sources, the clips, the volume sliders (from 2)
//  4. Yard      floor, street, fence, entrance doors, signs, clouds, expansion area
//  5. Stations  every station, listed in the store's Machines in config order
//  6. Points    counter line head, exit, spawn, player start, changing-room places
//  7. Lighting  sun, moon, sky material, fog, the clock's lighting preset
//  8. ClockEvents  the hour events that call the store and the HUD
// A later area adds a method, a source file and one line in Build; it finds
// what it needs in the context or, by name, in the scene index.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/World.h"
#include "scenes/SceneIndex.h"
#include "scenes/TrellwickConfig.h"

namespace engine {
class Light;
}

namespace game {
class Recycling_Manager;
class Recycling_Mechine;
class TimeManager;
class SfxManager;
class UIManager;
}  // namespace game

namespace game::scenes {

struct TrellwickContext {
  TrellwickConfig config;
  engine::Scene* scene = nullptr;
  engine::GameObject* root = nullptr;  // "Trellwick": carries the index
  SceneIndex* index = nullptr;

  engine::GameObject* managers = nullptr;  // the store, clock and sound components
  Recycling_Manager* store = nullptr;
  TimeManager* clock = nullptr;
  SfxManager* sfx = nullptr;

  engine::GameObject* hudRoot = nullptr;  // carries UIManager
  UIManager* hud = nullptr;
  engine::GameObject* mainCanvas = nullptr;
  engine::GameObject* playerCanvas = nullptr;
  engine::GameObject* settingsPanel = nullptr;  // inside the pause panel

  engine::GameObject* yard = nullptr;  // parent of the grounds
  std::vector<Recycling_Mechine*> stations;
  engine::Light* sun = nullptr;
  engine::Light* moon = nullptr;

  // Adds to the scene index (the object's name unless a key is given).
  engine::GameObject& Keep(engine::GameObject& go, std::string key = {});
  template <class T>
  T& Keep(T& component, std::string key = {}) {
    Keep(component.gameObject(), std::move(key));
    return component;
  }
};

class TrellwickBuilder {
 public:
  TrellwickBuilder(engine::Scene& scene, TrellwickConfig config);

  void Build();
  const TrellwickContext& context() const { return ctx_; }

 private:
  void Managers();
  void Hud();
  void Sound();
  void Yard();
  void Stations();
  void Points();
  void Lighting();
  void ClockEvents();

  TrellwickContext ctx_;
};

}  // namespace game::scenes
