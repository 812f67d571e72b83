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
// ShownWhileTutorial: shows `objects` exactly while the store runs the
// tutorial (Recycling_Manager::IsTutorial), read in LateUpdate after the
// store's start-up has set it, and written only when it changes. The
// tutorial's own controls (its Skip button) are gone once it is done and in
// every later game, where pressing them would run its first step again.
#include <cstdint>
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

  void LateUpdate() override;

 private:
  std::int8_t shown_ = -1;  // last state written: 1 shown, 0 hidden, -1 not yet
};

}  // namespace game::scenes
