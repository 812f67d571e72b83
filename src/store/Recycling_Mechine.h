#pragma once
// A station: a working (recycling) machine, a changing room or a helmet rack.
// Stations can be owned (bought, or owned from the start by the scene), are
// claimed by one customer at a time through isOccupied, and working machines
// wear out: each use costs one health point; at 0 the machine is broken until
// the wrench repairs it. Purchase and health are saved per station:
//   <type name>_purchased_<Id>   int, 1 once bought (never cleared)
//   <type name><Id>_Health       int, default 3
//
// Start-up (first frame):
//  1. purchasedPref is built
//  2. SetUpMachine: owned = scene flag, else the saved purchase key; the
//     station's own collider is enabled exactly when owned; Model shown when
//     owned, Locked when not; an owned station lists itself with the store
//     (once, whatever the store's own start-up order)
//  3. owned: isRepaired = (health > 0) and the look to match; not owned (and
//     not a changing room): the broken indicator is hidden
// A scene-owned station never writes its purchase key; only Purchase does.
//
// The looks of RepairStatus (a changing room has none: nothing changes):
//   type-specific part     Treadmill, Bicycle, LatPulldown, RowMachine,
//                          MassageChair: Model's third child shown when broken
//                          MetalMachine: RepairError shown when broken
//                          every other type: Model's animator plays "Used"
//                          when broken, "Idle" when working
//   then, every type       Model's collider on when broken (the wrench aims at
//                          it); Model's animator on when working; RepairError
//                          shown when broken
#include <string>
#include <vector>

#include "core/Types.h"
#include "engine/object/World.h"
#include "engine/ui/Sprite.h"

namespace game {

class Recycling_Mechine : public engine::Component {
 public:
  static constexpr int kFullHealth = 3;

  // Scene settings and state (declaration order of the data model).
  int Id = 0;
  MachineType type = MachineType::Treadmill;
  bool isOccupied = false;
  engine::Transform* pos = nullptr;  // where a customer stands to use it
  bool isPurchased = false;          // the scene may set it for stations owned from the start
  bool isRepaired = true;
  float PurchasePrice = 0;
  std::vector<engine::GameObject*> thingToOff;  // hidden while a customer works here
  engine::GameObject* Model = nullptr;          // optional
  engine::GameObject* Locked = nullptr;         // optional
  engine::GameObject* RepairError = nullptr;    // optional broken indicator
  engine::Sprite UiSprite;
  std::string purchasedPref;

  // Remaining health, saved under the health key; writing it updates
  // isRepaired and the broken look. A saved value below 0 (a damaged save)
  // reads as 0, is written back and logged once. Writes are not clamped.
  int health() const;
  void health(int v);
  std::string healthPref() const;

  // Buys the station: owned, the checkout sound, the purchase key written,
  // SetUpMachine. Health and look stay as they are.
  void Purchase();
  void SetUpMachine();
  // fix true: the working look; false: the broken look (table above).
  void RepairStatus(bool fix);

  void Start() override;

 private:
  std::string PurchaseKey() const;
};

}  // namespace game
