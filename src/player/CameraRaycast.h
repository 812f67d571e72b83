#pragma once
// The player's look-and-press ray. Every frame one ray goes from the player's
// camera through the screen centre against the interactable layers. When the
// object under the crosshair changes, the first matching rule of the table
// binds and shows the action buttons; while it stays the same nothing is
// re-bound.
//
//  #    hit object                      condition           effect
//  1    tag "CashCounter"               not holding         interact -> StartRegister (tutorial before
//                                                           GoToCounter: nothing, and no later rule)
//  2    name "GymForSale"               -                   interact -> tutorial Continue
//  3    tag "GarbageItem"               not holding         pickup -> PickGarbage(hit)
//  4    tag "Garbage"                   holding, no tool    interact -> DisposePackage
//  5-7  tag "Broom", "Spray", "Wrench"  not holding         interact -> tutorial Continue
//  8    tag "door"                      not holding         tutorial: Continue at NameStore only;
//                                                           else interact -> toggle the doors
//  9    tag "smell"                     -                   crosshair only
// A rule whose condition fails lets the next rules be tried.
//
// Each frame (Update):
//  1. No camera (neither set nor found at start-up): nothing happens.
//  2. No hit within rayDistance: interact, pickup and place buttons and the
//     crosshair hidden; lastHighlightedObject cleared.
//  3. Hit on lastHighlightedObject: nothing (bindings stay as first made).
//  4. Hit on another object: it becomes lastHighlightedObject; the first rule
//     that holds writes its error-log line ".................<#>" and acts.
//     "Bind" = remove every click listener, then add the one action. Actions
//     read their targets when pressed; a target gone by then is skipped.
//     No rule holds: the buttons keep their state and bindings.
// The tutorial's side of rules 1, 2, 5-8 (its step and its Continue) comes
// with the tutorial manager; until one exists, Continue is never bound (those
// rules show nothing) and the step check of rule 1 does not apply.
#include "engine/object/World.h"
#include "engine/physics/Physics.h"

namespace engine {
class Camera;
class Button;
}  // namespace engine

namespace game {

class CameraRaycast : public engine::Component {
 public:
  static inline CameraRaycast* instance = nullptr;

  CameraRaycast();
  ~CameraRaycast() override;

  float rayDistance = 2.f;                 // metres
  engine::Ref<engine::Camera> mainCamera;  // Camera::main() at start-up when empty
  engine::LayerMask interactableLayer = 0;
  // The current look target; other components clear it to force a new
  // evaluation on the next frame.
  engine::Ref<engine::GameObject> lastHighlightedObject;

  void Start() override;
  void Update() override;

 private:
  // Applies the first rule of the table that holds for `target`.
  void Evaluate(engine::GameObject& target);
  void HideActions();
};

}  // namespace game
