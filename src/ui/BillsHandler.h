#pragma once
// Bills: one per finished day (rent plus a charge per owned station, fixed
// when the bill is first made), listed in the main list and on the tablet,
// paid with cash or by watching a video. Both unpaid indicators are shown
// exactly while at least one bill is unpaid.
#include <vector>

#include "engine/object/World.h"

namespace game {

class BillItem;

class BillsHandler : public engine::Component {
 public:
  static inline BillsHandler* instance = nullptr;

  BillsHandler();
  ~BillsHandler() override;

  float GymRent = 0;
  float IncrementPerMach = 0;
  engine::Prefab ItemPrefab;
  engine::Transform* Grid = nullptr;
  engine::Transform* TabGrid = nullptr;
  std::vector<BillItem*> Bills;
  std::vector<BillItem*> TabBills;

  void GenerateBill(int day);
  float calculateBill() const;
  void GenerateTutorialBill();
  void CheckUnPaidBills();
  void PayBill(BillItem* bill);
  void PayWithCash(BillItem* bill);
  // The reward of paying by video: the bill paid without taking cash.
  void PaidWithAd(BillItem* bill);

  void Start() override;
};

}  // namespace game
