#pragma once
// The wrench: at a broken machine the repair button shows; holding it for
// 3 s of game time restores the machine to full health (bar, sound, 10 points).
// Releasing early abandons the repair with no effect. A repair whose machine
// was left during the wait touches no machine and gives nothing.
#include "engine/object/World.h"

namespace engine {
class Animator;
class Image;
class AudioSource;
}  // namespace engine

namespace game {

class Recycling_Mechine;

class WrenchHandler : public engine::Component {
 public:
  engine::GameObject* Wrench = nullptr;
  engine::Animator* WrenchAnim = nullptr;  // bool "repair"
  engine::Image* RepairFill = nullptr;
  engine::AudioSource* sound = nullptr;
  bool repairing = false;
  engine::Ref<Recycling_Mechine> machTemp;

  void EquipWrench();
  void UnEquipWrench();
  void startRepairing();
  void stopRepairing();
  engine::Routine Repairing();

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
