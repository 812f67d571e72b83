#pragma once
// The player's hands: garbage flying into the hand-held can, packages carried
// and dropped or thrown into a garbage container, and the player-wide flags
// the ray, the tools and the tutorial read.
//
//  hands            entered by                 left by
//  empty            start, drop, dispose       PickGarbage, PickUpPackage
//  flying to can    PickGarbage (0.7 s arc)    arc ends -> DisposePackage
//  carrying         PickUpPackage              DropPackage, DisposePackage
//
// Contract:
//  1. Taking an item (PickGarbage, PickUpPackage) disables its collider,
//     makes its body kinematic (pkgRb) and sets garbage_item and
//     HoldingSomthing. While garbage_item is held both refuse a second item,
//     so nothing is ever left stuck in the hands.
//  2. PickGarbage shows GarbageCan (it stays shown), parents the item under
//     it keeping its world pose and flies it along the arc; the arc's end
//     calls DisposePackage.
//  3. PickUpPackage parents the item under PickupPoint and slides its local
//     pose to the point's origin in 0.5 s; DropButton is bound to
//     DropPackage, and shown outside the tutorial.
//  4. DropPackage stops the tweens moving the item, puts it back at the
//     scene root where it is, re-enables its collider and gives it back to
//     gravity. DisposePackage destroys it and counts cleaned mess
//     (GarbageHandler::RemoveGarbage). Both hide their buttons, clear
//     HoldingSomthing and garbage_item; with nothing held they do only that
//     (no reward for disposing of nothing). DisposePackage also clears the
//     ray's target, so what is under the crosshair is evaluated again.
#include <functional>

#include "engine/object/World.h"
#include "engine/tween/Tween.h"

namespace engine {
class TouchLook;
class Rigidbody;
}  // namespace engine

namespace game {

class PlayerManager : public engine::Component {
 public:
  static inline PlayerManager* instance = nullptr;

  PlayerManager();
  ~PlayerManager() override;

  engine::GameObject* GarbageCan = nullptr;
  engine::TouchLook* cameraLook = nullptr;
  engine::Transform* Garbagepoint = nullptr;  // middle control point of the pick-up arc
  engine::Transform* PickupPoint = nullptr;   // where a carried package sits
  engine::Ref<engine::GameObject> garbage_item;
  int EquipedTool = 0;  // 0 none, 1 broom, 2 spray, 3 wrench
  bool HoldingSomthing = false;
  engine::Ref<engine::Rigidbody> pkgRb;

  static constexpr float kGarbageFlightSeconds = 0.7f;  // game seconds of the arc into the can
  static constexpr float kLiftSeconds = 0.5f;           // game seconds a package takes to settle in the hands
  static constexpr int kArcResolution = 10;             // path samples per curve segment

  void PickGarbage(engine::GameObject* _item);
  void PickUpPackage(engine::GameObject* _item);
  void DropPackage();
  void DisposePackage();
  // Moves Items along a Catmull-Rom arc through Start_Pos, Garbagepoint and
  // Target_Pos (world positions taken now; a missing point is left out) in
  // Time game seconds with an out-quad ease, then calls action once.
  // UpHight is accepted and not used.
  void Animate_Des(engine::Transform* Start_Pos, engine::Transform* Target_Pos, engine::GameObject* Items,
                   float UpHight, float Time, std::function<void()> action);

 private:
  // Collider off, body kinematic and into pkgRb.
  void Take(engine::GameObject& item);
  void StopCarryTweens();

  // The tweens that move the held item: the arc, or the lift's slide and turn.
  engine::Tween arc_;
  engine::Tween liftMove_;
  engine::Tween liftTurn_;
};

}  // namespace game
