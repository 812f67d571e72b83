// The purchase panel of UIManager. It sells a station from the catalogue
// (station form) or whatever a caller brings along with its own pay and video
// actions (generic form: a bill, a billboard).
//
//   form      PurchaseBtn    UnlockWithADBtn   FreeCashBtn     PlayerCanvas  tempMach
//   station   BuyRack        UnlockWithAd      GiveCashWithAd  unchanged     the station
//   generic   PurchaseFunc   VideoAdFunc       unchanged       hidden        unchanged
//   closed    -              -                 -               unchanged     none
// The video offers (a rewarded video each, placeholder Reward): unlocking the
// station on the panel ("Unlock_BY_Reward_<type>", its reward the station's
// own Purchase: no cash, points or sound) and free cash ("FreeCash_Reward",
// its reward reward_Complete: +50). Both close the panel at once; nothing
// happens without the package, and a video that cannot be shown pays
// nothing. The rewards hold their targets weakly.
#include <utility>

#include "ads/Vantorix.h"
#include "core/Format.h"
#include "core/Show.h"
#include "core/Types.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "ui/SfxManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

constexpr int kPurchaseXp = 10;        // points for a station bought
constexpr float kFreeCashReward = 50;  // cash of the free-cash video

// Replaces every listener of the button by `action` (by none when empty).
void Bind(engine::Button* button, std::function<void()> action) {
  if (!button) return;
  button->onClick.RemoveAllListeners();
  if (action) button->onClick.AddListener(std::move(action));
}

}  // namespace

void UIManager::OpenPurchasePanel(Recycling_Mechine* machine) {
  if (!machine) return;
  tempMach = machine;
  Show(PurchasePanel, true);
  if (Price) Price->text(FixedMoney(machine->PurchasePrice));
  if (nameText) nameText->text(std::string(Name(machine->type)));
  Bind(PurchaseBtn, [] {
    if (UIManager* ui = UIManager::instance) ui->BuyRack();
  });
  Bind(FreeCashBtn, [] {
    if (UIManager* ui = UIManager::instance) ui->GiveCashWithAd();
  });
  Bind(UnlockWithADBtn, [] {
    if (UIManager* ui = UIManager::instance) ui->UnlockWithAd();
  });
}

void UIManager::OpenPurchasePanel(std::string_view name, float price, std::function<void()> PurchaseFunc,
                                  std::function<void()> VideoAdFunc) {
  Bind(PurchaseBtn, std::move(PurchaseFunc));
  Bind(UnlockWithADBtn, std::move(VideoAdFunc));
  Show(PurchasePanel, true);
  if (Price) Price->text(FixedMoney(price));
  if (nameText) nameText->text(std::string(name));
  Show(PlayerCanvas, false);
}

void UIManager::ClosePurchasePanel() {
  tempMach = nullptr;
  Show(PurchasePanel, false);
}

void UIManager::BuyRack() {
  Recycling_Mechine* station = tempMach;
  if (!station) return;
  const float price = station->PurchasePrice;
  const float cash = Recycling_Manager::Cash();
  if (cash < price) {
    StartRoutine(ShowCashError());
    return;
  }
  Recycling_Manager::Cash(cash - price);
  station->Purchase();
  // The "Buy_item_" analytics event joins here with the ad package.
  ClosePurchasePanel();
  if (LevelUpManager* levels = LevelUpManager::instance) levels->Xp(levels->Xp() + kPurchaseXp);
  if (SfxManager* sfx = SfxManager::instance) sfx->Play(sfx->points);
}

void UIManager::UnlockWithAd() {
  Recycling_Mechine* station = tempMach;
  if (station)
    if (pkg::Vantorix* v = pkg::Vantorix::Instance())
      v->showRewardedVideoAds(pkg::Placeholders::Reward,
                              engine::Str("Unlock_BY_Reward_", Name(station->type)),
                              [target = engine::Ref<Recycling_Mechine>(station)] {
                                if (Recycling_Mechine* m = target.get()) m->Purchase();
                              });
  ClosePurchasePanel();
}

void UIManager::GiveCashWithAd() {
  if (pkg::Vantorix* v = pkg::Vantorix::Instance())
    v->showRewardedVideoAds(pkg::Placeholders::Reward, "FreeCash_Reward",
                            [ui = engine::Ref<UIManager>(this)] {
                              if (UIManager* u = ui.get()) u->reward_Complete();
                            });
  ClosePurchasePanel();
}

void UIManager::reward_Complete() { Recycling_Manager::Cash(Recycling_Manager::Cash() + kFreeCashReward); }

}  // namespace game
