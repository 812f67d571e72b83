/*
 * Sells billboards and keeps their look in step with the saved status. PlaceAd opens the purchase
 * panel with two callbacks, PayWithCash and PayWithAd; the cash path and the video's reward both
 * end in Place. Place stores the status, raises the customer multiplier and calls
 * updateBillBoards, which rebuilds the display from the saved values alone. Each public entry that
 * takes a board number checks it with IsBoard first.
 */
#include "ui/MarketingManager.h"

#include <string>

#include "ads/Vantorix.h"
#include "core/Show.h"
#include "core/Singleton.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "store/Recycling_Manager.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

// Keys count from 0 while the panel's title counts from 1: board 0 is stored as "BillBoardStatus0"
// and titled "BillBoard1".
std::string StatusKey(int board) { return engine::Str("BillBoardStatus", board); }

// The entry of a scene array, or null where the array is short.
template <class T>
T* At(const std::vector<T*>& list, std::size_t i) {
  return i < list.size() ? list[i] : nullptr;
}

}  // namespace

MarketingManager::MarketingManager() { InstallSlot(instance, this); }

MarketingManager::~MarketingManager() { ClearSlot(instance, this); }

void MarketingManager::Start() { updateBillBoards(); }

bool MarketingManager::IsBoard(int board) const {
  // The sign is tested first, because a negative number cast to size_t would become a huge index.
  return board >= 0 && static_cast<std::size_t>(board) < billBoardAd.size() &&
         static_cast<std::size_t>(board) < billBoardPrices.size();
}

void MarketingManager::updateBillBoards() {
  // Everything is hidden first, so the loop below only has to show the adverts of placed boards.
  for (engine::GameObject* ad : billBoardAd)
    if (ad) ad->SetActive(false);
  for (std::size_t i = 0; i < billBoardAd.size(); ++i) {
    if (i < billBoardPrices.size()) {
      const std::string label = engine::Str(billBoardPrices[i], "$");
      if (engine::Text* t = At(billBoardPricesText, i)) t->text(label);
      if (engine::Text* t = At(TabbillBoardPricesText, i)) t->text(label);
    }
    // A missing status reads as 0, so a board that was never bought stops here with just its
    // labels written.
    if (engine::prefs().GetInt(StatusKey(static_cast<int>(i)), 0) != 1) continue;
    Show(billBoardAd[i], true);
    Show(At(purchased, i), true);
    Show(At(Tabpurchased, i), true);
    if (i < billBoardAdSprites.size()) {
      if (engine::Image* img = At(billBoardimgs, i)) img->sprite(billBoardAdSprites[i]);
      if (engine::Image* img = At(TabbillBoardimgs, i)) img->sprite(billBoardAdSprites[i]);
    }
  }
}

void MarketingManager::PlaceAd(int board) {
  UIManager* ui = UIManager::instance;
  if (!IsBoard(board) || !ui) return;
  ui->OpenPurchasePanel(
      engine::Str("BillBoard", board + 1),
      static_cast<float>(billBoardPrices[static_cast<std::size_t>(board)]),
      [board] {
        // Looks the manager up when the button is pressed, so the callback holds no pointer that
        // could outlive it.
        if (MarketingManager* marketing = instance) marketing->PayWithCash(board);
      },
      [board] {
        if (MarketingManager* marketing = instance) marketing->PayWithAd(board);
      });
}

void MarketingManager::PayWithAd(int board) {
  pkg::Vantorix* v = pkg::Vantorix::Instance();
  if (!IsBoard(board) || !v) return;
  // The reward arrives later, so the callback holds a Ref and does nothing if the manager is gone
  // by then.
  v->showRewardedVideoAds(pkg::Placeholders::Reward, "BillBoard_With_Reward",
                          [marketing = engine::Ref<MarketingManager>(this), board] {
                            if (MarketingManager* m = marketing.get()) m->PlacedWithAd(board);
                          });
}

void MarketingManager::PayWithCash(int board) {
  if (!IsBoard(board)) return;
  const auto price = static_cast<float>(billBoardPrices[static_cast<std::size_t>(board)]);
  const float cash = Recycling_Manager::Cash();
  // Having exactly the price is enough: 100 cash for a price of 100 leaves 0.
  if (cash < price) {
    if (UIManager* ui = UIManager::instance) ui->StartRoutine(ui->ShowCashError());
    return;
  }
  Recycling_Manager::Cash(cash - price);
  Place(board);
}

void MarketingManager::PlacedWithAd(int board) {
  if (IsBoard(board)) Place(board);
}

void MarketingManager::Place(int board) {
  // Must be stored before updateBillBoards runs, since that reads the status back to decide what
  // to show.
  engine::prefs().SetInt(StatusKey(board), 1);
  if (Recycling_Manager* store = Recycling_Manager::instance) {
    // The bonus is added, not multiplied: from 1, two placements give 3.
    const float multiplier = store->CustomerMultiplier() + 1.f;
    store->CustomerMultiplier(multiplier);
    engine::log().Info(engine::Str("AD PLACED", multiplier));
  }
  updateBillBoards();
  // During the tutorial a placement, however it was paid for, also moves the tutorial on.
  if (Recycling_Manager* store = Recycling_Manager::instance; store && store->IsTutorial)
    if (TutorialManager* tutorial = TutorialManager::instance) tutorial->Continue();
  if (UIManager* ui = UIManager::instance) ui->ClosePurchasePanel();
}

}  // namespace game
