// The store's ad break and its skip-the-wait offer (Recycling_Manager.h).
#include "ads/Vantorix.h"
#include "core/Show.h"
#include "engine/ui/Text.h"
#include "store/Recycling_Manager.h"

namespace game {

namespace {

// Hides the panel however the countdown ends, also when its routine is
// stopped on the way.
struct HidePanelAtTheEnd {
  // A weak handle, because the panel may be destroyed before the routine that holds this guard.
  engine::Ref<engine::GameObject> panel;
  ~HidePanelAtTheEnd() {
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
  }
};

}  // namespace

void Recycling_Manager::Set_AdBreak() {
  if (IsTutorial) return;
  pkg::Vantorix* v = pkg::Vantorix::Instance();
  if (!v) return;
  // The callback can outlive this store, so it captures a Ref and does nothing once the store is
  // gone.
  v->setAdBreakCallBack(
      [store = engine::Ref<Recycling_Manager>(this)] {
        if (Recycling_Manager* s = store.get()) s->ShowInterNow();
      },
      false);
  // Remembered so that OnDestroy stops the ad-break logic only if this store registered for it.
  adBreakRegistered_ = true;
}

bool Recycling_Manager::adBreakCountingDown() const {
  // The handle alone is not enough: StopAllRoutines, as in ShopStatus or GenerateCustomerNow, can
  // end the countdown before ShowAd clears it, and a stale handle would then block every later
  // break.
  return adBreakCountdown_ && engine::world().routines().IsRunning(adBreakCountdown_);
}

void Recycling_Manager::ShowInterNow() {
  if (adBreakCountingDown()) {
    engine::log().Info("Ad break: a countdown runs already.");
    return;
  }
  if (const pkg::Vantorix* v = pkg::Vantorix::Registered(); v && v->AdShowingAtTheMoment) {
    engine::log().Info("Ad break: a full-screen ad is up; no countdown.");
    return;
  }
  adBreakCountdown_ = StartRoutine(ShowAd());
}

engine::Routine Recycling_Manager::ShowAd() {
  // Lives in the coroutine's frame, so its destructor runs on normal completion and when the
  // routine is stopped during a wait.
  const HidePanelAtTheEnd hide{Ad_Break_Panel};
  Show(Ad_Break_Panel, true);
  for (int n = kAdBreakCountdown; n > 0; --n) {
    if (coundownText) coundownText->text(engine::Str("Ad Start in ", n));
    co_await engine::Wait(1.f);
  }
  Show(Ad_Break_Panel, false);
  // Cleared before the ad is requested, as this routine is still running and would otherwise count
  // as a countdown.
  adBreakCountdown_ = {};
  if (pkg::Vantorix* v = pkg::Vantorix::Instance()) {
    std::function<void()> closed = [store = engine::Ref<Recycling_Manager>(this)] {
      if (Recycling_Manager* s = store.get()) s->Reward_On_Ad_Break();
    };
    v->ShowInterestitial(pkg::Placeholders::AdBreak, "Ad_Break", std::move(closed));
  }
  engine::time().timeScale(1);
}

void Recycling_Manager::Reward_On_Ad_Break() {
  // Goes through the Cash setter, so the reward is saved, shown as a transaction and reported to
  // onCashChanged listeners.
  Cash(Cash() + kAdBreakReward);
  Show(Ad_Break_Panel, false);
}

void Recycling_Manager::SkipCustomerWait() {
  pkg::Vantorix* v = pkg::Vantorix::Instance();
  if (!v) return;
  // The customer comes only from the reward callback; GenerateCustomerNow also restarts the
  // spawner's wait.
  v->showRewardedVideoAds(pkg::Placeholders::Reward, "Skip_Customer_Wait",
                          [store = engine::Ref<Recycling_Manager>(this)] {
                            if (Recycling_Manager* s = store.get()) s->GenerateCustomerNow();
                          });
}

void Recycling_Manager::OnDestroy() {
  if (!adBreakRegistered_) return;
  adBreakRegistered_ = false;
  if (pkg::Vantorix* v = pkg::Vantorix::Registered()) v->stopAdBreakLogic();
}

}  // namespace game
