/*
 * Ties a native ad's holder to the log, the open-ad pause and the revenue reports. Start either
 * hides the holder or subscribes four listeners, keeping their ids and the holder they were added
 * to. OnDestroy uses exactly that record to take them off again.
 */
#include "ads/Vantorix_NativeAdsHandler.h"

#include "ads/MainThread.h"
#include "ads/Vantorix.h"
#include "services/FirebaseManager.h"
#include "services/LowMemoryStop.h"

namespace pkg {

void Vantorix_NativeAdsHandler::Start() {
  if (LowMemoryStop()) return;
  if (!holder) return;
  if (!FirebaseManager::Instance().EnableNativeAds) {
    holder->gameObject().SetActive(false);
    Vantorix::Log("NativeAds are Disabled.");
    return;
  }
  holder->gameObject().SetActive(true);
  // The callbacks run from a queue, so one may come up after this component is gone; the Ref then
  // yields null and the event is dropped.
  engine::Ref<Vantorix_NativeAdsHandler> self(this);
  paid_ = holder->onPaid.AddListener(OnMainThread([self](const sdk::AdValue& value) {
    if (auto* h = self.get()) h->OnPaid(value);
  }));
  failed_ = holder->onFailed.AddListener(
      OnMainThread([](const sdk::NativeAdError&) { Vantorix::Log("Native Ad Failed to Load."); }));
  loaded_ = holder->onLoaded.AddListener(OnMainThread([] { Vantorix::Log("Native Ad Loaded."); }));
  clicked_ = holder->onClicked.AddListener(OnMainThread([self] {
    if (auto* h = self.get()) h->OnClicked();
  }));
  // Held as a Ref because the holder may be destroyed first; OnDestroy then finds null and skips
  // the removal.
  subscribedTo_ = engine::Ref<sdk::NativeAdHolder>(holder);
  Vantorix::Log("NativeAds are Enabled.");
}

void Vantorix_NativeAdsHandler::OnClicked() {
  Vantorix::Log("Native Ad Clicked.");
  if (Vantorix* v = Vantorix::Instance()) {
    v->pauseOpenAdsTemporarily();
    v->enableOpenAdsWhichWereTemporarilyPaused();
  }
}

void Vantorix_NativeAdsHandler::OnPaid(const sdk::AdValue& value) {
  FirebaseManager& fm = FirebaseManager::Instance();
  // Attribution is optional and may be null; the ad event below is logged either way.
  if (fm.appsFlyerRevenue) fm.appsFlyerRevenue->trackAdmobRevenue(value, AdFormats::NativeAds);
  fm.logAdmobData(AdStatus::AdPaid, AdFormats::NativeAds, Placeholders::Menu, "UI", value);
}

void Vantorix_NativeAdsHandler::OnDestroy() {
  if (sdk::NativeAdHolder* h = subscribedTo_.get()) {
    h->onPaid.RemoveListener(paid_);
    h->onFailed.RemoveListener(failed_);
    h->onLoaded.RemoveListener(loaded_);
    h->onClicked.RemoveListener(clicked_);
  }
  subscribedTo_.reset();
  // Zero means no listener, which is what subscribed() tests.
  paid_ = failed_ = loaded_ = clicked_ = 0;
}

}  // namespace pkg
