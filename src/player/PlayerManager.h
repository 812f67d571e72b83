#pragma once
// The player's hands: garbage flying into the hand-held can, packages carried
// and dropped or thrown into a garbage container, and the player-wide flags
// the ray, the tools and the tutorial read.
//
//  hands            entered by                 left by
//  empty            start, drop, dispose       PickGarbage, PickUpPackage
//  flying to can    PickGarbage (0.7 s arc)    arc ends -> DisposePackage
//  carrying         PickUpPackage              DropPackage, DisposePackage
#include <functional>

#include "engine/object/World.h"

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

  void PickGarbage(engine::GameObject* _item);
  void PickUpPackage(engine::GameObject* _item);
  void DropPackage();
  void DisposePackage();
  // Moves Items along a Catmull-Rom arc through Start_Pos, Garbagepoint and
  // Target_Pos (positions taken now) in Time seconds, then calls action.
  void Animate_Des(engine::Transform* Start_Pos, engine::Transform* Target_Pos, engine::GameObject* Items,
                   float UpHight, float Time, std::function<void()> action);
};

}  // namespace game
