#pragma once
// The player's look-and-press ray. Every frame one ray goes from the player's
// camera through the screen centre against the interactable layers. When the
// object under the crosshair changes, the first matching rule of the table
// binds and shows the action buttons; while it stays the same nothing is
// re-bound.
//
//  #  hit object            condition                  effect
//  1  tag "CashCounter"     not holding                interact -> StartRegister (tutorial: not before step 15, and no later rule)
//  2  name "GymForSale"     -                          interact -> tutorial Continue
//  3  tag "GarbageItem"     not holding                pickup -> PickGarbage(hit)
//  4  tag "Garbage"         holding, no tool           interact -> DisposePackage
//  5-7 tags "Broom", "Spray", "Wrench"  not holding    interact -> tutorial Continue
//  8  tag "door"            not holding                tutorial: only at step 4, Continue; else toggle the doors
//  9  tag "smell"           -                          crosshair only
// A rule whose condition fails lets the next rules be tried.
#include "engine/object/World.h"
#include "engine/physics/Physics.h"

namespace engine {
class Camera;
}

namespace game {

class CameraRaycast : public engine::Component {
 public:
  static inline CameraRaycast* instance = nullptr;

  CameraRaycast();
  ~CameraRaycast() override;

  float rayDistance = 2.f;  // metres
  engine::Camera* mainCamera = nullptr;
  engine::LayerMask interactableLayer = 0;
  // The current look target; other components clear it to force a new
  // evaluation on the next frame.
  engine::Ref<engine::GameObject> lastHighlightedObject;

  void Start() override;
  void Update() override;
};

}  // namespace game
