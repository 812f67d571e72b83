#pragma once
// The catalogue: a row per station of the store (the store's Machines, in
// order) in the main list and again on the tablet, built 2 s after start;
// rows above the player's level are locked, owned rows are marked.
//
//  1. Start takes the store's Machines and empties both row lists; 2 game
//     seconds later SetupStore builds the rows (the stations have read their
//     saves by then), rows are never built again.
//  2. A row: Name the type's name, Price the price and "$" (150$, 12.5$),
//     the station's picture, one listener opening the purchase panel with
//     its station; the tablet row is made from the same template and shows
//     the same. i of shopItems and of TabshopItems sells machines[i] when
//     every station is listed and the template carries a ShopItem.
//  3. Row states, with L = UnlockLevel(type) and the stored level Level
//     (the player sees Level + 1):
//       Level < L - 1     LevelLock shown, "Unlocks at\r\nLEVEL <L>", not pressable
//       otherwise         LevelLock hidden, pressable exactly when not owned
//     purchased is shown exactly when owned (checkPurchaseStatus and a
//     station's Purchase set it; a locked row can be marked too).
// Without a level manager checkLevel leaves the locks as they are.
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

  engine::Prefab ItemPrefab;             // one row, carrying a ShopItem
  engine::Transform* Grid = nullptr;     // parent of the main rows
  engine::Transform* TabGrid = nullptr;  // parent of the tablet rows
  std::vector<Recycling_Mechine*> machines;
  std::vector<ShopItem*> shopItems;
  std::vector<ShopItem*> TabshopItems;

  void SetupStore();
  void checkLevel();
  void checkPurchaseStatus();
  // A station's Purchase: its rows in both lists stop being pressable and
  // show their purchased marker.
  void MarkPurchased(const Recycling_Mechine& station);
  // The displayed level a station's type needs (0 and 1 never lock).
  static int UnlockLevel(MachineType type);

  void Start() override;

 private:
  engine::Routine SetupAfterDelay();
  // A row from the template under parent; null without a template or when
  // the template carries no ShopItem.
  ShopItem* MakeRow(engine::Transform* parent);
};

}  // namespace game
