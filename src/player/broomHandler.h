#pragma once
// The broom: while its action button is held, a dirt decal it touches fades by
// 0.01 alpha per frame; at 0 the decal is gone and counted as cleaned.
#include "engine/object/World.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

class broomHandler : public engine::Component {
 public:
  engine::GameObject* Broom = nullptr;
  engine::Animator* BroomAnim = nullptr;  // bool "clean"
  engine::GameObject* Particles = nullptr;
  bool brooming = false;
  engine::Ref<engine::SpriteRenderer> dirtTemp;

  void EquipBroom();
  void UnEquipBroom();
  void startBrooming();
  void stopBrooming();

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Update() override;
};

}  // namespace game
