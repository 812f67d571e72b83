#include "ui/BillsHandler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ads/Vantorix.h"
#include "core/Format.h"
#include "core/Show.h"
#include "core/Singleton.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "tutorial/TutorialManager.h"
#include "ui/BillItem.h"
#include "ui/SfxManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

// The pay button exactly while unpaid, the paid marker exactly when paid.
void ShowState(BillItem& row, bool paid) {
  if (row.button) row.button->gameObject().SetActive(!paid);
  Show(row.paid, paid);
}

void CopyText(engine::Text* from, engine::Text* to) {
  if (from && to) to->text(from->text());
}

// Binds a row's button to paying `bill` (the main row of its bill) and
// nothing else, so one press opens one payment.
void BindPay(BillItem& row, BillItem& bill) {
  if (!row.button) return;
  row.button->onClick.RemoveAllListeners();
  row.button->onClick.AddListener([target = engine::Ref<BillItem>(bill)] {
    BillsHandler* bills = BillsHandler::instance;
    if (bills && target) bills->PayBill(target.get());
  });
}

}  // namespace

BillsHandler::BillsHandler() { InstallSlot(instance, this); }

BillsHandler::~BillsHandler() { ClearSlot(instance, this); }

void BillsHandler::Start() {
  Bills.clear();
  TabBills.clear();
  if (const UIManager* ui = UIManager::instance) {
    const int today = ui->Day();
    ledger_ = BillLedger::Read(engine::prefs(), today - 1);
    std::vector<int> listed;
    ledger_.OldestUnpaid(kMaxUnpaidRows, listed);
    const std::size_t unpaid = listed.size();
    for (int d = std::max(1, today - kRecentDays); d < today; ++d) listed.push_back(d);
    std::inplace_merge(listed.begin(), listed.begin() + static_cast<std::ptrdiff_t>(unpaid), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    for (int d : listed) GenerateBill(d);
    ledger_.Write(engine::prefs());
  }
  CheckUnPaidBills();
}

float BillsHandler::calculateBill() const {
  const Recycling_Manager* store = Recycling_Manager::instance;
  const auto owned = store ? store->PurchasedMachines.size() : 0;
  return GymRent + IncrementPerMach * static_cast<float>(owned);
}

void BillsHandler::GenerateBill(int day) {
  const std::string title = engine::Str("Day ", day);
  // The amount is read through a row (the row owns the keys), so the row
  // is made first and its amount settled before anything shows it.
  BillItem* bill = MakeRow(Grid);
  if (!bill) return;
  bill->day = day;
  float amount = bill->price();
  if (!(std::isfinite(amount) && amount >= 0.f)) {
    // Only a damaged or hand-edited save holds this; paying it would wipe
    // the player's cash.
    engine::log().Error(engine::Str("BillPrice ", day, " held ", amount, "; recomputed"));
    amount = 0;
  }
  if (amount == 0) {
    amount = calculateBill();
    bill->price(amount);
  }
  // The bill's own key decides; the index follows it (a new day's bill, or
  // an index that disagrees with a hand-edited save).
  if (day > ledger_.indexedThrough()) {
    ledger_.CatchUp(engine::prefs(), day);
    ledger_.Write(engine::prefs());
    DropOldPaidRows(day + 1);
  }
  if (bill->isPaid() == ledger_.IsUnpaid(day)) {
    if (bill->isPaid())
      ledger_.MarkPaid(day);
    else
      ledger_.MarkUnpaid(day);
    ledger_.Write(engine::prefs());
  }
  MakeBill(*bill, title, amount);
}

void BillsHandler::DropOldPaidRows(int today) {
  const int oldest = today - kRecentDays;
  for (std::vector<BillItem*>* list : {&Bills, &TabBills})
    std::erase_if(*list, [oldest](BillItem* row) {
      if (!row || row->day >= oldest || !row->isPaid()) return false;
      engine::Destroy(row->gameObject());
      return true;
    });
}

void BillsHandler::GenerateTutorialBill() {
  BillItem* bill = MakeRow(Grid);
  if (!bill) return;
  bill->day = kTutorialDay;
  // The practice bill is always a fresh, unpaid one: a tutorial interrupted
  // after paying it starts over and must be able to pay it again.
  bill->ClearPaid();
  bill->price(kTutorialPrice);
  MakeBill(*bill, "Unpaid Bill", kTutorialPrice);
}

BillItem* BillsHandler::MakeRow(engine::Transform* parent) {
  if (!ItemPrefab) return nullptr;
  engine::GameObject& go = engine::world().Instantiate(ItemPrefab, parent);
  BillItem* row = go.GetComponent<BillItem>();
  if (!row) engine::Destroy(go);
  return row;
}

void BillsHandler::MakeBill(BillItem& bill, const std::string& title, float amount) {
  if (bill.NameText) bill.NameText->text(title);
  if (bill.PriceText) bill.PriceText->text(Dollars(amount));
  BindPay(bill, bill);
  const bool paid = bill.isPaid();
  ShowState(bill, paid);
  bill.gameObject().SetActive(true);
  Bills.push_back(&bill);

  if (TabGrid)
    if (BillItem* copy = MakeRow(TabGrid)) {
      copy->day = bill.day;
      CopyText(bill.NameText, copy->NameText);
      CopyText(bill.PriceText, copy->PriceText);
      BindPay(*copy, bill);
      ShowState(*copy, paid);
      copy->gameObject().SetActive(true);
      TabBills.push_back(copy);
    }

  // A paid bill leaves the indicators as they are: they already say whether
  // any other bill is unpaid.
  if (!paid) ShowIndicators(true);
}

void BillsHandler::CheckUnPaidBills() {
  bool anyUnpaid = ledger_.unpaidCount() > 0;
  for (const std::vector<BillItem*>* list : {&Bills, &TabBills})
    for (BillItem* row : *list) {
      if (!row) continue;
      const bool paid = row->isPaid();
      ShowState(*row, paid);
      anyUnpaid = anyUnpaid || !paid;
    }
  ShowIndicators(anyUnpaid);
}

void BillsHandler::ShowIndicators(bool on) {
  UIManager* ui = UIManager::instance;
  if (!ui) return;
  Show(ui->UnPaidBill, on);
  Show(ui->UnPaidBillTab, on);
}

void BillsHandler::PayBill(BillItem* bill) {
  UIManager* ui = UIManager::instance;
  if (!bill || !ui) return;
  engine::Ref<BillItem> target = bill;
  ui->OpenPurchasePanel(
      engine::Str("Bill ", bill->day), bill->price(),
      [target] {
        BillsHandler* bills = BillsHandler::instance;
        if (bills && target) bills->PayWithCash(target.get());
      },
      [target] {
        BillsHandler* bills = BillsHandler::instance;
        if (bills && target) bills->PayWithAd(target.get());
      });
}

void BillsHandler::PayWithAd(BillItem* bill) {
  pkg::Vantorix* v = pkg::Vantorix::Instance();
  if (!bill || !v) return;
  v->showRewardedVideoAds(pkg::Placeholders::Reward, "PayBill_With_Reward",
                          [bills = engine::Ref<BillsHandler>(this), target = engine::Ref<BillItem>(bill)] {
                            if (bills && target) bills->PaidWithAd(target.get());
                          });
}

void BillsHandler::PayWithCash(BillItem* bill) {
  if (!bill) return;
  const float amount = bill->price();
  const float cash = Recycling_Manager::Cash();
  if (cash < amount) {
    if (UIManager* ui = UIManager::instance) ui->StartRoutine(ui->ShowCashError());
    return;
  }
  Recycling_Manager::Cash(cash - amount);
  MarkPaid(*bill);
}

void BillsHandler::PaidWithAd(BillItem* bill) {
  if (bill) MarkPaid(*bill);
}

void BillsHandler::MarkPaid(BillItem& bill) {
  bill.isPaid(true);
  if (ledger_.IsUnpaid(bill.day)) {
    ledger_.MarkPaid(bill.day);
    ledger_.Write(engine::prefs());
  }
  ShowState(bill, true);
  CheckUnPaidBills();
  if (LevelUpManager* levels = LevelUpManager::instance) levels->Xp(levels->Xp() + kPaidXp);
  if (SfxManager* sfx = SfxManager::instance) sfx->Play(sfx->points);
  if (UIManager* ui = UIManager::instance) ui->ClosePurchasePanel();
  if (Recycling_Manager* store = Recycling_Manager::instance; store && store->IsTutorial)
    if (TutorialManager* tutorial = TutorialManager::instance) tutorial->Continue();
}

}  // namespace game
