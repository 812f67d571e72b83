#pragma once
// The spray: while its action button is held, a smell it touches loses one
// particle of its emitter's maximum per frame; at 0 the smell is gone.
#include "engine/object/World.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace game {

class SprayHandler : public engine::Component {
 public:
  engine::GameObject* Spray = nullptr;
  engine::GameObject* Particles = nullptr;
  engine::AudioSource* spraySound = nullptr;
  bool spraying = false;
  engine::Ref<engine::ParticleSystem> smellTemp;

  void EquipSpray();
  void UnEquipSpray();
  void startSpraying();
  void stopSpraying();

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Update() override;
};

}  // namespace game
