#pragma once
// The mess field: garbage to pick up, dirt to sweep, smells to spray, and the
// hygiene meter (the HUD's GarbageFill) whose fill is the amount of mess.
// Every placed piece raises the meter by 0.05, every cleaned one lowers it by
// 0.05 and gives 10 points. The meter's level is saved ("Garbage"); at
// start-up the yard is refilled with random mess until the meter is back at
// the saved level (or full).
#include <vector>

#include "engine/object/World.h"

namespace game {

class GarbageHandler : public engine::Component {
 public:
  static inline GarbageHandler* Instance = nullptr;
  static constexpr float kStep = 0.05f;

  GarbageHandler();
  ~GarbageHandler() override;

  std::vector<engine::Prefab> garbagePrefabs;  // tagged "GarbageItem", collider, body
  std::vector<engine::Prefab> dirtPrefabs;     // root tagged "dirt", trigger, sprite child
  std::vector<engine::Prefab> smellPrefabs;    // root tagged "smell", trigger, emitter child
  std::vector<engine::GameObject*> areas;      // floor areas (their MeshRenderer bounds)

  float garbageValue() const;
  void garbageValue(float v);
  void AddGarbage(float value);
  void RemoveGarbage();
  void PlaceRandom();
  void PlaceRandomDirt();
  void PlaceSmell();
  // The mess roll: 0 nothing, 1-3 garbage, 4-7 dirt, 8-9 smell.
  void MessRoll();
  // The meter's fill (0 when the HUD has no meter).
  float Fill() const;

  void Start() override;
};

}  // namespace game
