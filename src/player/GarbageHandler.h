#pragma once
// The mess field: garbage to pick up, dirt to sweep, smells to spray, and the
// hygiene meter (the HUD's GarbageFill) whose fill is the amount of mess.
// Every placed piece raises the meter by 0.05, every cleaned one lowers it by
// 0.05 and gives 10 points. The meter's level is saved ("Garbage"); at
// start-up the yard is refilled with random mess until the meter is back at
// the saved level (or full).
//
// Contract:
//  1. Fill() is the meter's fill in [0, 1] (0 when the HUD has no meter).
//     garbageValue is the saved level, float "Garbage", default 0; a saved
//     value that is not finite (a damaged save) reads as 0, is written back
//     and logged once.
//  2. AddGarbage(v): fill += v (the meter clamps); the saved level rises to
//     the new fill when it is lower, and never falls here.
//  3. RemoveGarbage(): fill -= 0.05 (clamped, so 0 stays 0); the saved level
//     becomes the new fill, higher or lower; then 10 points through the level
//     manager and the points clip once. With no meter the fill and the saved
//     level are left alone; the points and the clip still come.
//  4. A placer does nothing while the fill is exactly 1, or when it has
//     nothing to draw from (no area, no template, no purchased machine).
//     Draws, in this order: garbage and dirt: area index, x, z, template
//     index; smell: machine index, template index. A drawn area without a
//     MeshRenderer, a drawn empty template or a null machine ends the
//     placement there. The piece is created at the scene root with no
//     rotation: garbage and dirt at a point of the area's world bounds (x, z
//     inside them, y at their bottom), a smell 1 m above the machine. Then
//     AddGarbage(0.05).
//  5. The mess roll draws r in [0, 10): 0 nothing, 1-3 garbage, 4-7 dirt,
//     8-9 smell.
//  6. Start (first frame; the store's start-up, which sets IsTutorial, runs
//     earlier in the same frame): nothing during the tutorial or without a
//     meter; otherwise mess rolls until fill >= saved level - 0.025 (the
//     nearest step of 0.05 counts as reached) or the meter is full, and at
//     most kMaxRefillRolls rolls, so a yard where nothing can be placed still
//     ends the refill.
#include <vector>

#include "engine/object/World.h"

namespace game {

class GarbageHandler : public engine::Component {
 public:
  static inline GarbageHandler* Instance = nullptr;
  static constexpr float kStep = 0.05f;                // meter fill per piece of mess
  static constexpr float kReachTolerance = kStep / 2;  // refill: this close below the saved level is reached
  static constexpr int kMaxRefillRolls = 1000;  // refill: far above the ~20-100 rolls a full yard takes
  static constexpr int kCleanPoints = 10;       // points per cleaned piece
  static constexpr float kSmellHeight = 1.f;    // m above the machine's origin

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

 private:
  void PlaceOnFloor(const std::vector<engine::Prefab>& templates);
  bool Full() const;
  void Refill();
};

}  // namespace game
