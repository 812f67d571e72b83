#pragma once
// The wrench: at a broken machine the repair button shows; holding it for
// 3 s of game time restores the machine to full health (bar, sound, 10 points).
// Releasing early abandons the repair with no effect. A repair whose machine
// was left during the wait touches no machine and gives nothing.
//
// The component sits on an object with its own trigger collider that moves
// with the player; machines carry colliders tagged "machine" on the machine
// object or a child, and the Recycling_Mechine is found on it or its parents.
//
//  event                       effect
//  "machine" collider enters   machTemp = its machine; broken: "KHARAB MACHINE",
//                              repair button and crosshair shown
//  machTemp's collider leaves  machTemp cleared; button and crosshair hidden
//  press (startRepairing)      repairing, "repair" on; with machTemp: a repair
//                              in progress is abandoned and Repairing starts
//  Repairing, at once          bar shown, its fill tweened 0 -> 1 over 3 s,
//                              sound on
//  Repairing, 3 s later        sound off, bar hidden; machTemp still set:
//                              health 3, button and crosshair hidden,
//                              stopRepairing, +10 points and the points clip,
//                              trigger restarted; machTemp cleared meanwhile:
//                              only stopRepairing
//  release (stopRepairing)     bar hidden, sound off, "repair" off, every
//                              routine of this component stopped
//  unequip                     a repair in progress ends as a release would
//                              (the hidden button never sends its release)
#include "engine/object/World.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class Image;
class AudioSource;
}  // namespace engine

namespace game {

class Recycling_Mechine;

class WrenchHandler : public engine::Component {
 public:
  static constexpr float kRepairSeconds = 3.f;  // game seconds the button is held
  static constexpr int kRepairPoints = 10;

  engine::GameObject* Wrench = nullptr;
  engine::Animator* WrenchAnim = nullptr;  // bool "repair"
  engine::Image* RepairFill = nullptr;     // the progress bar, fill 0 to 1
  engine::AudioSource* sound = nullptr;
  bool repairing = false;  // between the press and the release of the repair button
  engine::Ref<Recycling_Mechine> machTemp;

  void EquipWrench();
  void UnEquipWrench();
  void startRepairing();
  void stopRepairing();
  engine::Routine Repairing();

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // Stops the routine and the bar's fill of a repair in progress.
  void AbandonRepair();

  engine::Tween fill_;  // the bar's running fill, ended with its repair
};

}  // namespace game
