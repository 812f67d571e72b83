#pragma once
// The catalogue: a row per station of the store (the store's Machines, in
// order) in the main list and again on the tablet, built 2 s after start;
// rows above the player's level are locked, owned rows are marked.
#include <vector>

#include "core/Types.h"
#include "engine/object/World.h"

namespace game {

class Recycling_Mechine;
class ShopItem;

class ShopManager : public engine::Component {
 public:
  static inline ShopManager* instance = nullptr;

  ShopManager();
  ~ShopManager() override;

  engine::Prefab ItemPrefab;           // one row, carrying a ShopItem
  engine::Transform* Grid = nullptr;   // parent of the main rows
  engine::Transform* TabGrid = nullptr;  // parent of the tablet rows
  std::vector<Recycling_Mechine*> machines;
  std::vector<ShopItem*> shopItems;
  std::vector<ShopItem*> TabshopItems;

  void SetupStore();
  void checkLevel();
  void checkPurchaseStatus();
  // The displayed level a station's type needs (0 and 1 never lock).
  static int UnlockLevel(MachineType type);

  void Start() override;

 private:
  engine::Routine SetupAfterDelay();
};

}  // namespace game
