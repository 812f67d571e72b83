#pragma once
// Bills: one per finished day (rent plus a charge per owned station, fixed
// when the bill is first made), listed in the main list and on the tablet,
// paid with cash or by watching a video. Both unpaid indicators are shown
// exactly while at least one bill is unpaid.
//
//  1. Start rebuilds the rows of days 1 .. Day - 1 in order, in both lists,
//     from the saved amounts and states, then sets the rows and indicators.
//     The tutorial bill (day 0) is made only by the tutorial, so it is gone
//     at the next start.
//  2. A bill's amount is fixed the first time its row is made: a saved
//     amount other than 0 is reused, 0 (or a damaged, non-finite value) is
//     computed from the stations owned at that moment and saved.
//  3. Each bill has a main row and a tablet row; both pay the main row's
//     bill, once per press. Paying marks both rows.
//  4. A bill once paid stays paid ("BillStatus <day>" is only ever set to 1).
//
// Paying, with cash (PayWithCash) or as the reward of a video (PaidWithAd):
//   cash < amount (cash only)  the cash error flashes; nothing else changes,
//                              the purchase panel stays open
//   otherwise                  cash - amount (cash only); paid; rows and
//                              indicators refreshed; +10 points and the
//                              points clip; the purchase panel closed
#include <string>
#include <vector>

#include "engine/object/World.h"

namespace game {

class BillItem;

class BillsHandler : public engine::Component {
 public:
  static inline BillsHandler* instance = nullptr;

  BillsHandler();
  ~BillsHandler() override;

  float GymRent = 0;           // cash per bill
  float IncrementPerMach = 0;  // cash per owned station per bill
  engine::Prefab ItemPrefab;   // one row; its root carries a BillItem
  engine::Transform* Grid = nullptr;
  engine::Transform* TabGrid = nullptr;
  std::vector<BillItem*> Bills;     // main rows, in order of creation
  std::vector<BillItem*> TabBills;  // tablet rows, same order

  void GenerateBill(int day);
  float calculateBill() const;
  void GenerateTutorialBill();
  void CheckUnPaidBills();
  void PayBill(BillItem* bill);
  void PayWithCash(BillItem* bill);
  // The reward of paying by video: the bill paid without taking cash.
  void PaidWithAd(BillItem* bill);

  void Start() override;

  static constexpr int kTutorialDay = 0;
  static constexpr float kTutorialPrice = 100.f;  // cash
  static constexpr int kPaidXp = 10;              // points per bill paid

 private:
  // A row from the template under `parent`, or null (nothing left behind)
  // when there is no template or its root carries no BillItem.
  BillItem* MakeRow(engine::Transform* parent);
  // Finishes a main row whose day and amount are settled: texts, button,
  // states, the tablet copy, the indicators.
  void MakeBill(BillItem& bill, const std::string& title, float amount);
  // Steps shared by both ways of paying, after any cash is taken.
  void MarkPaid(BillItem& bill);
  void ShowIndicators(bool on);
};

}  // namespace game
