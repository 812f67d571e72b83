#pragma once
// A station: a working (recycling) machine, a changing room or a helmet rack.
// Stations can be owned (bought, or owned from the start by the scene), are
// claimed by one customer at a time through isOccupied, and working machines
// wear out: each use costs one health point; at 0 the machine is broken until
// the wrench repairs it. Purchase and health are saved per station:
//   <type name>_purchased_<Id>   int, 1 once bought (never cleared)
//   <type name><Id>_Health       int, default 3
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
  // isRepaired and the broken look. A saved value below 0 reads as 0.
  int health() const;
  void health(int v);
  std::string healthPref() const;

  void Purchase();
  void SetUpMachine();
  void RepairStatus(bool fix);

  void Start() override;
};

}  // namespace game
