#pragma once
// Bills: one per finished day (rent plus a charge per owned station, fixed
// when the bill is first made), listed in the main list and on the tablet,
// paid with cash or by watching a video. Both unpaid indicators are shown
// exactly while at least one bill is unpaid, listed or not.
//
// The lists hold the bills a player acts on or has just seen: every unpaid
// bill (the oldest kMaxUnpaidRows of them, should there ever be more) and
// the bills of the last kRecentDays finished days, in day order. Older paid
// bills need nothing and get no row, so a save on day 1,000 costs what a
// save on day 10 does; the saved index (BillLedger) finds the unpaid ones.
//
//  1. Start indexes the save's bills, then makes the rows of the listed days
//     in day order, in both lists, from the saved amounts and states, then
//     sets the rows and indicators. The tutorial bill (day 0) is made only
//     by the tutorial, so it is gone at the next start.
//  2. A bill's amount is fixed the first time its row is made: a saved
//     amount other than 0 is reused, 0 (or a damaged, non-finite value) is
//     computed from the stations owned at that moment and saved.
//  3. Each bill has a main row and a tablet row; both pay the main row's
//     bill, once per press. Paying marks both rows.
//  4. A bill once paid stays paid ("BillStatus <day>" is only ever set to 1).
//  5. At a day change (GenerateBill of the day that ended) the new bill gets
//     its rows and is indexed, and the rows of paid bills that are no longer
//     recent leave both lists, so a game played for months in one sitting
//     keeps lists as short as a restarted one.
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
#include "ui/BillLedger.h"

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
  // Paying by video: a rewarded video ("PayBill_With_Reward"); the panel
  // stays open while it plays, and its reward is PaidWithAd.
  void PayWithAd(BillItem* bill);
  // The reward of paying by video: the bill paid without taking cash.
  void PaidWithAd(BillItem* bill);

  void Start() override;

  static constexpr int kTutorialDay = 0;
  static constexpr float kTutorialPrice = 100.f;  // cash
  static constexpr int kPaidXp = 10;              // points per bill paid
  static constexpr int kRecentDays = 10;          // finished days whose bills are listed paid or not
  static constexpr std::size_t kMaxUnpaidRows = 50;

  // Bills of finished days that are unpaid, listed or not.
  std::size_t UnpaidCount() const { return ledger_.unpaidCount(); }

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
  // Drops the rows of paid bills of days before today - kRecentDays.
  void DropOldPaidRows(int today);

  BillLedger ledger_;
};

}  // namespace game
