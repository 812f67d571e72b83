/*
 * Loads, shows and reloads one rewarded interstitial at a time. SDK events arrive through
 * OnMainThread handlers, which record the outcome in adCompleted, adFailed and invokeLoadCall;
 * Update then runs the caller's callbacks and schedules the reload, so it has to keep running for
 * a show to pay out. A token from load_ separates the current load from one given up, and shows_,
 * keyed by the ad's serial, filters repeated or late events. Update also steps in when a load
 * answer or a close never arrives.
 */
#include "ads/AdmobRVInter.h"

#include <cmath>

#include "ads/AdRevenue.h"
#include "ads/MainThread.h"
#include "ads/Vantorix.h"
#include "engine/platform/Platform.h"
#include "sdk/AdScreen.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"
#include "services/LowMemoryStop.h"

namespace pkg {

namespace {

constexpr AdFormats kFormat = AdFormats::RewardedInterestitial;

void Log(std::string_view text) { Vantorix::Log(text); }
double Now() { return engine::time().unscaledTime(); }
std::string FillOf(const sdk::AdmobFullScreenAd& ad) { return std::to_string(ad.serial()); }

void AdEvent(AdStatus status, const std::optional<sdk::AdValue>& value = std::nullopt) {
  if (const Vantorix* v = Vantorix::Instance())
    FirebaseManager::Instance().logAdmobData(status, kFormat, v->Placeholder_RVInter,
                                             v->RVInter_subPlaceholder(), value);
}

}  // namespace

void AdmobRVInter::loadAdmobRVInter() {
  engine::RequireMainThread("AdmobRVInter::loadAdmobRVInter");
  if (LowMemoryStop()) return;
  // The flag covers more than the request: a successful load leaves it set until the ad opens,
  // closes, fails to open or is dropped. A second call therefore cannot destroy an ad that is
  // ready to show.
  if (CurrentlyTheAdIsBeingLoaded) return;
  const Vantorix* v = Vantorix::Instance();
  // Tested before the flag is raised; returning after that point would block later loads.
  if (!v) return;
  CurrentlyTheAdIsBeingLoaded = true;
  AdEvent(AdStatus::AdRequest);
  if (_rewardedInterstitialAd) _rewardedInterstitialAd->Destroy();
  _rewardedInterstitialAd.reset();
  const std::uint64_t token = load_.Begin(Now());
  engine::Ref<AdmobRVInter> self(this);
  sdk::Sandbox::Get().admob().LoadRewardedInterstitialAd(
      v->AdmobRVInterID, sdk::AdRequest{},
      OnMainThread(
          [self, token](std::shared_ptr<sdk::RewardedInterstitialAd> ad, std::optional<sdk::AdError> error) {
            if (auto* m = self.get()) m->OnLoaded(token, std::move(ad), std::move(error));
          }));
}

void AdmobRVInter::OnLoaded(std::uint64_t token, std::shared_ptr<sdk::RewardedInterstitialAd> ad,
                            std::optional<sdk::AdError> error) {
  // A refused token means the load was already answered or given up. If the answer carries the ad
  // now held, destroying it would kill the ad waiting to be shown, so it is merely ignored;
  // another ad has no owner here and is destroyed.
  if (!load_.End(token)) {
    if (ad && ad == _rewardedInterstitialAd) {
      Log("Rewarded interstitial load answered twice; the second answer is ignored.");
    } else {
      Log("Rewarded interstitial load answered after it was given up; the answer is dropped.");
      if (ad) ad->Destroy();
    }
    return;
  }
  // An answer with neither error nor ad also counts as a failure. No reload is requested on this
  // path; clearing the flag just permits the next call to load.
  if (error || !ad) {
    Log("rewarded interstitial ad failed to load an ad with error : " +
        (error ? error->message : std::string("no ad")));
    CurrentlyTheAdIsBeingLoaded = false;
    return;
  }
  Log("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
  _rewardedInterstitialAd = std::move(ad);
  Attach(_rewardedInterstitialAd);
}

void AdmobRVInter::Attach(const std::shared_ptr<sdk::RewardedInterstitialAd>& ad) {
  engine::Ref<AdmobRVInter> self(this);
  // The serial is captured by value, so an event still names its own ad after the member has moved
  // on to another.
  const std::string fill = FillOf(*ad);
  ad->OnAdFullScreenContentOpened.AddListener(OnMainThread([self] {
    auto* m = self.get();
    if (!m) return;
    m->CurrentlyTheAdIsBeingLoaded = false;
    if (Vantorix* v = Vantorix::Instance()) v->pauseOpenAdsTemporarily();
  }));
  ad->OnAdFullScreenContentClosed.AddListener(OnMainThread([self, fill] {
    if (auto* m = self.get()) m->OnClosed(fill);
  }));
  ad->OnAdFullScreenContentFailed.AddListener(OnMainThread([self, fill](const sdk::AdError& error) {
    if (auto* m = self.get()) m->OnFailedToOpen(fill, error);
  }));
  ad->OnAdClicked.AddListener(OnMainThread([self] {
    if (!self) return;
    Log("Rewarded interstitial ad was clicked.");
    AdEvent(AdStatus::AdClick);
  }));
  ad->OnAdImpressionRecorded.AddListener(OnMainThread([self] {
    if (self) Log("Rewarded interstitial ad recorded an impression.");
  }));
  ad->OnAdPaid.AddListener(OnMainThread([self, fill](const sdk::AdValue& value) {
    if (auto* m = self.get()) m->OnPaid(fill, value);
  }));
}

// True means that the ad was asked to show, not that it was watched. On false the failure callback
// still runs, from the next Update, so a caller that also reacts to false would handle the failure
// twice. The placeholder argument is ignored; events use the facade's placeholder.
bool AdmobRVInter::showAdmobRVInter(Placeholders, std::function<void()> reward,
                                    std::function<void()> failure) {
  engine::RequireMainThread("AdmobRVInter::showAdmobRVInter");
  rvCompletedCallBack = std::move(reward);
  rvFailedCallBack = std::move(failure);
  if (_rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd()) {
    // Outcomes left from an earlier show would make Update run the callbacks just stored.
    adRewarded = false;
    adCompleted = false;
    adFailed = false;
    const std::string fill = FillOf(*_rewardedInterstitialAd);
    // Recorded before Show, so that an event raised during the call already finds its entry.
    shows_.Begin(fill);
    engine::Ref<AdmobRVInter> self(this);
    _rewardedInterstitialAd->Show(OnMainThread([self, fill](const sdk::AdmobReward&) {
      if (auto* m = self.get()) m->OnReward(fill);
    }));
    return true;
  }
  // A spent or expired ad would keep the load flag set for the run: dropped,
  // so the reload below can load a new one.
  if (_rewardedInterstitialAd) {
    _rewardedInterstitialAd->Destroy();
    _rewardedInterstitialAd.reset();
    CurrentlyTheAdIsBeingLoaded = false;
  }
  Log("Admob RV Inter Failed to Show. Either it is Null of is not Able to Show. Trying to Load Again.");
  adFailed = true;
  invokeLoadCall = true;
  AdEvent(AdStatus::AdFailedToShow);
  return false;
}

bool AdmobRVInter::isRewardedIntertitialAvailable() const {
  // An exception from the availability check counts as "not available" and does not reach the
  // caller.
  try {
    return _rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd();
  } catch (...) {
    return false;
  }
}

// Accepts a reward only from the latest show while it is open, and only once. It merely sets
// adRewarded; the callback waits until the ad closes.
void AdmobRVInter::OnReward(const std::string& fill) {
  ShowLog::Show* s = shows_.Find(fill);
  if (!s || s != shows_.Latest() || !s->open) {
    Log("A reward of a rewarded interstitial that is no longer up arrived; dropped.");
    return;
  }
  if (!ShowLog::TakeReward(*s)) {
    Log("The reward of this rewarded interstitial arrived twice; the second is dropped.");
    return;
  }
  adRewarded = true;
}

void AdmobRVInter::OnClosed(const std::string& fill) {
  ShowLog::Show* s = shows_.Find(fill);
  // Update's overdue path takes the close through the same ShowLog call, so a real close arriving
  // after it is dropped and cannot fail or pay the show a second time.
  if (!s || !ShowLog::TakeClose(*s)) {
    Log("Rewarded interstitial closed twice, or never shown; the event is dropped.");
    return;
  }
  Close();
}

// Shared end of a show, for a real close and an overdue one. A reward noted earlier turns into
// adCompleted, otherwise adFailed is set; both ways ask for a reload.
void AdmobRVInter::Close() {
  if (Vantorix* v = Vantorix::Instance()) v->enableOpenAdsWhichWereTemporarilyPaused();
  Log("Rewarded interstitial ad full screen content closed.");
  if (adRewarded) {
    adRewarded = false;
    adCompleted = true;
  } else {
    adFailed = true;
  }
  CurrentlyTheAdIsBeingLoaded = false;
  invokeLoadCall = true;
}

void AdmobRVInter::OnFailedToOpen(const std::string& fill, const sdk::AdError& error) {
  if (ShowLog::Show* s = shows_.Find(fill)) ShowLog::Fail(*s);
  CurrentlyTheAdIsBeingLoaded = false;
  adFailed = true;
  Log(engine::Str("Rewarded interstitial ad failed to open full screen content with error : ", error.code,
                  " ", error.message));
  invokeLoadCall = true;
}

void AdmobRVInter::OnPaid(const std::string& fill, const sdk::AdValue& value) {
  ShowLog::Show* s = shows_.Find(fill);
  if (!s || !ShowLog::TakePaid(*s)) {
    Log("Rewarded interstitial paid event of an ad already paid for, or not shown; dropped.");
    return;
  }
  // Integer division keeps whole units for the log line: 1500000 gives 1 and 900000 gives 0.
  // Attribution and the ad event get the full value.
  const long long whole = value.valueMicros / 1000000;
  Log(engine::Str("Rewarded interstitial ad paid ", whole, " ", value.currencyCode, "."));
  TrackAdmobRevenue(value, kFormat);
  AdEvent(AdStatus::AdPaid, value);
}

void AdmobRVInter::Update() {
  if (adCompleted) {
    adCompleted = false;
    // The callback is moved out and both members are emptied before the call, so a callback that
    // starts another show can store a new pair without losing it. Emptying both also ensures that
    // one show cannot run its reward and its failure.
    std::function<void()> reward = std::move(rvCompletedCallBack);
    rvCompletedCallBack = nullptr;
    rvFailedCallBack = nullptr;
    if (reward) reward();
  }
  if (adFailed) {
    adFailed = false;
    std::function<void()> failure = std::move(rvFailedCallBack);
    rvCompletedCallBack = nullptr;
    rvFailedCallBack = nullptr;
    if (failure) failure();
  }
  // Requests made since the last frame collapse into one. The attempt is counted, and the delay
  // recomputed, even if a pending reload makes a new routine unnecessary.
  if (invokeLoadCall) {
    invokeLoadCall = false;
    ++retryAttempt;
    retryDelay = RetryDelay(retryAttempt);
    if (load_.ReloadPending())
      Log("Rewarded interstitial: a reload is pending already.");
    else
      load_.reload = StartRoutine(Reload(static_cast<float>(retryDelay)));
  }
  const double now = Now();
  // Lowering the flag lets a later call load again; an answer that still turns up meets the token
  // check in OnLoaded.
  if (load_.TimedOut(now)) {
    Log("Rewarded interstitial load got no answer; counted as failed.");
    CurrentlyTheAdIsBeingLoaded = false;
  }
  if (shows_.CloseOverdue(now, engine::platform().application().focused(),
                          sdk::Sandbox::Get().screen().showing())) {
    Log("Rewarded interstitial close never came; the ad counts as closed without reward.");
    ShowLog::TakeClose(*shows_.Open());
    // Cleared first so that Close takes the failure branch even if a reward had arrived. The flags
    // it sets are handled in the next Update, since their blocks lie above.
    adRewarded = false;
    Close();
  }
}

engine::Routine AdmobRVInter::Reload(float seconds) {
  co_await engine::WaitRealtime(seconds);
  // The handle is emptied before loading, so this finished wait does not count as a pending reload
  // when Update next wants one.
  load_.reload = {};
  loadAdmobRVInter();
}

}  // namespace pkg
