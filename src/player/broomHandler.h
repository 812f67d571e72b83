#pragma once
// The broom: while its action button is held, a dirt decal it touches fades by
// 0.01 alpha per frame; at 0 the decal is gone and counted as cleaned.
//
// The component sits on an object with its own trigger collider that moves
// with the player. Over the frames:
//  1. A collider tagged "dirt" entering the trigger becomes the tracked decal
//     (its first sprite, on it or a child; "DIRT" is logged). A newer decal
//     replaces the tracked one; a decal that leaves stops being tracked only
//     if it is the tracked one.
//  2. Each frame with a tracked decal and the button held: alpha -= 0.01 and
//     the new alpha is logged. The progress stays in the decal: one left
//     half-swept resumes from its alpha when touched again.
//  3. An alpha within half a step of 0 counts as 0 (0.01 does not add up
//     exactly in floats: a full decal would otherwise need 101 frames), so a
//     decal goes after round(alpha / 0.01) frames: 100 from full opacity.
//     Then: one piece cleaned (RemoveGarbage), the trigger restarted so the
//     decals still under the broom report entry again, the decal's root (the
//     sprite object's parent, or the sprite object when it has none)
//     destroyed, nothing tracked.
//  4. Unequipping also ends sweeping: a button hidden while held never sends
//     its release, and the broom must not go on sweeping once put away.
#include "engine/object/World.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

class broomHandler : public engine::Component {
 public:
  static constexpr float kAlphaPerFrame = 0.01f;  // opacity swept off per frame

  engine::GameObject* Broom = nullptr;
  engine::Animator* BroomAnim = nullptr;  // bool "clean"
  engine::GameObject* Particles = nullptr;
  bool brooming = false;  // the action button is held
  engine::Ref<engine::SpriteRenderer> dirtTemp;

  void EquipBroom();
  void UnEquipBroom();
  void startBrooming();
  void stopBrooming();

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Update() override;

 private:
  void Clean(bool on);
};

}  // namespace game
