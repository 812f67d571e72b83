#pragma once
// The spray: while its action button is held, a smell it touches loses one
// particle of its emitter's maximum per frame; at 0 the smell is gone.
//
// The component sits on an object with its own trigger collider that moves
// with the player. Over the frames:
//  1. A collider tagged "smell" entering the trigger becomes the tracked smell
//     (its first emitter, on it or a child; "Smell" goes to the log). A
//     newer smell replaces the tracked one; a smell that leaves stops being
//     tracked only if it is the tracked one.
//  2. Each frame with a tracked smell and the button held: the emitter's
//     maxParticles - 1, logged as "smell :<count>". A smell starting at n
//     goes after n frames; progress stays in the emitter.
//  3. At 0: one piece cleaned (RemoveGarbage), the trigger restarted, the
//     smell's root (the emitter object's parent, or the emitter object when
//     it has none) destroyed, nothing tracked.
//  4. Unequipping also ends spraying and its sound: a button hidden while
//     held never sends its release.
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
  bool spraying = false;  // the action button is held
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
