#pragma once
// Two small helpers of the gameplay scene's tutorial area.
//
// PackageLift: the pick-up control of the practice trash bags. A bag is a
// package (collider and rigid body), not garbage: the look ray knows no rule
// for it, so this component offers the lift itself.
//  1. Every LateUpdate (after the ray's Update of the same frame, whatever
//     the update order), `button` is shown exactly while the ray's current
//     target (CameraRaycast::lastHighlightedObject) is one of `packages` and
//     the hands are free (PlayerManager::HoldingSomthing false). It is
//     written only when its shown state differs.
//  2. Lift() hands the package under the crosshair to
//     PlayerManager::PickUpPackage (nothing when none or the hands are full)
//     and hides the button.
//  3. Disabled or hidden with its object (the bags' parent), it hides the
//     button. Allocates nothing per frame.
//
// ShownWhileTutorial: the tutorial's own controls (its Skip button), which
// must be gone once it is done and in every later game, where pressing them
// would run its first step again.
//  1. Start (after the store's, which sets Recycling_Manager::IsTutorial, and
//     before the tutorial's: the builder makes it first) shows `objects` when
//     the game runs the tutorial and hides them when it does not.
//  2. While the tutorial runs, its steps own them: a step may hide them (the
//     gym variant's first step hides the Skip button) and nothing here shows
//     them again.
//  3. Every LateUpdate, once the tutorial is not running (done, or never
//     started), they are hidden; written only when that state changes.
#include <vector>

#include "engine/object/World.h"

namespace engine {
class Button;
}

namespace game::scenes {

class PackageLift : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> packages;
  engine::Ref<engine::Button> button;

  // The package the player looks at with free hands, or null.
  engine::GameObject* Offered() const;
  void Lift();

  void LateUpdate() override;
  void OnDisable() override;

 private:
  void ShowButton(bool on);
};

class ShownWhileTutorial : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> objects;

  void Start() override;
  void LateUpdate() override;

 private:
  void ShowAll(bool on);
  bool running_ = false;  // the tutorial ran at the last look
};

}  // namespace game::scenes
