#pragma once
// Plays a random idle variant now and then while a character stands still.
//
// Every frame, by the animator's "Blend" (0 standing, else walking/working):
//
//   Blend | variant playing | what happens
//   ------+-----------------+---------------------------------------------------
//   != 0  | any             | "idle" = 0, no variant; idleTimer kept as it is
//   0     | no              | idleTimer -= dt; at or below 0 a variant starts
//         |                 | this frame (then as the row below, same frame)
//   0     | yes             | idleTimer -= dt, variantTimer -= dt; at or below 0
//         |                 | "idle" = 0 and a new wait is drawn
//
// A variant sets "idle" to 0.3, 0.6 or 0.9 (uniformly) for variantDuration
// seconds; waits are uniform in [minIdleTime, maxIdleTime], drawn at start-up
// and after each variant. Walking does not draw a new wait, so a character
// whose wait ran out while walking plays a variant on its first standing
// frame. Times are scaled game seconds. Without an animator nothing happens.
#include "engine/object/World.h"

namespace engine {
class Animator;
}

namespace game {

class IdleAnimationHandler : public engine::Component {
 public:
  engine::Animator* animator = nullptr;  // scene: the character's animator
  float minIdleTime = 5.f;               // seconds
  float maxIdleTime = 10.f;              // seconds
  float variantDuration = 8.f;           // seconds
  float idleTimer = 0.f;                 // seconds left before the next variant
  float variantTimer = 0.f;              // seconds left of the playing variant
  bool isIdleVariantPlaying = false;

  void Start() override;
  void Update() override;

 private:
  float DrawWait() const;
};

}  // namespace game
