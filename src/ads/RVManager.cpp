/*
 * Loads rewarded videos on two networks, shows the one the configuration picks and turns the
 * networks' events into an outcome for the game. SDK callbacks pass through OnMainThread and reach
 * this object by a Ref that is checked before use. BeginShow records a show in shows_ under a fill
 * identifier, and later events look it up there, so late or repeated ones are dropped. A reward
 * only sets a flag; the stored callback runs from CloseMax or, for AdMob, from the next Update.
 * Closing an ad also requests the next load.
 */
#include "ads/RVManager.h"

#include "ads/AdRevenue.h"
#include "ads/MainThread.h"
#include "ads/PlaceholderReader.h"
#include "ads/Vantorix.h"
#include "engine/platform/Platform.h"
#include "sdk/AdScreen.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"
#include "services/LowMemoryStop.h"

namespace pkg {

namespace {

constexpr int kAdmobNetwork = 2;
constexpr AdFormats kFormat = AdFormats::RewardedVideo;

void Log(std::string_view text) { Vantorix::Log(text); }
double Now() { return engine::time().unscaledTime(); }
double UtcNow() { return engine::platform().wallClock().UtcNow(); }
// The serial is AdMob's key in shows_, where MAX uses the creative identifier.
std::string FillOf(const sdk::AdmobFullScreenAd& ad) { return std::to_string(ad.serial()); }

}  // namespace

RVManager::RVManager() {
  if (!instance_) instance_ = this;
}

RVManager::~RVManager() {
  if (instance_ == this) instance_ = nullptr;
}

RVManager* RVManager::Instance() {
  if (!instance_)
    if (engine::World* w = engine::World::currentOrNull()) instance_ = w->FindObjectOfType<RVManager>();
  return instance_;
}

// The MAX handlers use this to ignore events of other units. While no id is configured nothing
// matches, not even an event with an empty id.
bool RVManager::IsMaxUnit(const std::string& id) const {
  const Vantorix* v = Vantorix::Instance();
  return v && !id.empty() && id == v->ApplovoinRewardedVideoUnitID;
}

void RVManager::Start() {
  sdk::MaxFullScreenEvents& e = sdk::Sandbox::Get().max().Rewarded;
  engine::Ref<RVManager> self(this);
  // The braces evaluate in order, so the ids land at indexes 0 to 6 as OnDestroy expects; a
  // listener added here needs its removal and the count of 7 updated there. The lambdas hold a Ref
  // because an event may be delivered after the object is gone.
  maxListeners_ = {
      e.OnAdLoadedEvent.AddListener(OnMainThread([self](const std::string& id, const sdk::MaxAdInfo& info) {
        if (auto* m = self.get()) m->OnMaxLoaded(id, info);
      })),
      e.OnAdLoadFailedEvent.AddListener(
          OnMainThread([self](const std::string& id, const sdk::MaxErrorInfo& error) {
            if (auto* m = self.get()) m->OnMaxLoadFailed(id, error);
          })),
      e.OnAdDisplayFailedEvent.AddListener(OnMainThread(
          [self](const std::string& id, const sdk::MaxErrorInfo& error, const sdk::MaxAdInfo& info) {
            if (auto* m = self.get(); m && m->IsMaxUnit(id))
              m->OnFailedToShow(info.creativeIdentifier, kMax, engine::Str(error.Code, " ", error.Message));
          })),
      e.OnAdReceivedRewardEvent.AddListener(
          OnMainThread([self](const std::string& id, const sdk::MaxReward&, const sdk::MaxAdInfo& info) {
            if (auto* m = self.get(); m && m->IsMaxUnit(id)) m->OnReward(kMax, info.creativeIdentifier);
          })),
      e.OnAdHiddenEvent.AddListener(OnMainThread([self](const std::string& id, const sdk::MaxAdInfo& info) {
        if (auto* m = self.get()) m->OnMaxHidden(id, info);
      })),
      e.OnAdRevenuePaidEvent.AddListener(
          OnMainThread([self](const std::string& id, const sdk::MaxAdInfo& info) {
            if (auto* m = self.get()) m->OnMaxPaid(id, info);
          })),
      e.OnAdClickedEvent.AddListener(OnMainThread([self](const std::string& id, const sdk::MaxAdInfo& info) {
        if (auto* m = self.get()) m->OnMaxClicked(id, info);
      })),
  };
  Log("Max Rewarded Callbacks Added.");
}

// The sandbox is looked up and checked, so teardown copes with its absence. The size check skips
// removal when Start never filled the list, since indexing would then run past its end.
void RVManager::OnDestroy() {
  // Each id belongs to its own event, in the order they were added.
  if (sdk::Sandbox* sb = engine::world().FindExtension<sdk::Sandbox>(); sb && maxListeners_.size() == 7) {
    sdk::MaxFullScreenEvents& e = sb->max().Rewarded;
    e.OnAdLoadedEvent.RemoveListener(maxListeners_[0]);
    e.OnAdLoadFailedEvent.RemoveListener(maxListeners_[1]);
    e.OnAdDisplayFailedEvent.RemoveListener(maxListeners_[2]);
    e.OnAdReceivedRewardEvent.RemoveListener(maxListeners_[3]);
    e.OnAdHiddenEvent.RemoveListener(maxListeners_[4]);
    e.OnAdRevenuePaidEvent.RemoveListener(maxListeners_[5]);
    e.OnAdClickedEvent.RemoveListener(maxListeners_[6]);
  }
  maxListeners_.clear();
}

void RVManager::Update() {
  // An AdMob close is settled here rather than in its event, which leaves time until this tick for
  // a reward that follows the close. The flag is cleared first so that a close is settled once.
  if (rewardedVideoAdClosed) {
    rewardedVideoAdClosed = false;
    if (!rewardedVideoAdCallbackAction || !rewardedVideoAdisCompleted) {
      Log("Rewarded Video Ad is not completed or callback is Null.");
    } else {
      rewardedVideoAdisCompleted = false;
      // Moving the callback out and nulling the member before the call lets the callback start
      // another show: BeginShow then stores a new callback that nothing here overwrites.
      std::function<void()> reward = std::move(rewardedVideoAdCallbackAction);
      rewardedVideoAdCallbackAction = nullptr;
      reward();
    }
  }
  const double now = Now();
  if (admobLoad_.TimedOut(now)) Log("Admob RewardedAd load got no answer; counted as failed.");
  if (maxLoad_.TimedOut(now)) MaxLoadFailed("load got no answer");
  sdk::Sandbox& sb = sdk::Sandbox::Get();
  if (shows_.CloseOverdue(now, engine::platform().application().focused(), sb.screen().showing())) {
    ShowLog::Show* s = shows_.Open();
    Log("Rewarded close never came; the ad counts as closed without reward.");
    // Taking the close here makes a real close that arrives later a repeat, which is dropped.
    // Clearing the completed flag then withholds the reward; for AdMob the next tick logs the show
    // as not completed.
    ShowLog::TakeClose(*s);
    rewardedVideoAdisCompleted = false;
    if (s->unit == kAdmob)
      CloseAdmob();
    else
      CloseMax();
  }
}

// ------------------------------------------------------------------ loads ---

void RVManager::loadRewardedVideoAds() {
  engine::RequireMainThread("RVManager::loadRewardedVideoAds");
  if (LowMemoryStop()) return;
  Log("Loading Rewarded Ads.");
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  const PlaceholderReader& reader = PlaceholderReader::Instance();
  FirebaseManager& fm = FirebaseManager::Instance();
  if (reader.areRewardedAdmob) {
    if (admobLoad_.inFlight) {
      Log("Admob RewardedAd is loading already.");
    } else {
      fm.logAdmobData(AdStatus::AdRequest, kFormat, v->Placeholder_RV, v->RV_subPlaceholder());
      LoadAdmob();
    }
  }
  if (reader.areRewardedMax) {
    if (maxLoad_.inFlight) {
      Log("Max RewardedAd is loading already.");
    } else {
      fm.logMaxAdData(AdStatus::AdRequest, kFormat, v->Placeholder_RV, v->RV_subPlaceholder());
      maxLoad_.Begin(Now());
      sdk::Sandbox::Get().max().LoadRewardedAd(v->ApplovoinRewardedVideoUnitID);
    }
  }
}

void RVManager::LoadAdmob() {
  const Vantorix* v = Vantorix::Instance();
  if (!v) return;
  // The held ad is given up before its replacement is requested, so until the answer comes no
  // AdMob ad can be shown, and a failed load leaves none.
  if (rewardedVideoAd) rewardedVideoAd->Destroy();
  rewardedVideoAd.reset();
  // The token ties the answer to this request: if the load times out and another begins, the first
  // answer carries the old token and cannot fill the slot.
  const std::uint64_t token = admobLoad_.Begin(Now());
  engine::Ref<RVManager> self(this);
  sdk::Sandbox::Get().admob().LoadRewardedAd(
      v->AdmobRVideoID, sdk::AdRequest{},
      OnMainThread([self, token](std::shared_ptr<sdk::RewardedAd> ad, std::optional<sdk::AdError> error) {
        if (auto* m = self.get()) m->OnAdmobLoaded(token, std::move(ad), std::move(error));
      }));
}

void RVManager::OnAdmobLoaded(std::uint64_t token, std::shared_ptr<sdk::RewardedAd> ad,
                              std::optional<sdk::AdError> error) {
  // A refused token means a repeated answer or one that came too late. A repeat may bring the very
  // ad now held, which must not be destroyed; any other ad is not kept, so it is destroyed.
  if (!admobLoad_.End(token)) {
    if (ad && ad == rewardedVideoAd) {
      Log("Admob RewardedAd load answered twice; the second answer is ignored.");
    } else {
      Log("Admob RewardedAd load answered after it was given up; the answer is dropped.");
      if (ad) ad->Destroy();
    }
    return;
  }
  if (error || !ad) {
    Log("Admob RewardedAd failed to load: " + (error ? error->message : std::string("no ad")));
    return;
  }
  rewardedVideoAd = std::move(ad);
  Attach(rewardedVideoAd);
  Log("Admob RewardedAd loaded: " + rewardedVideoAd->GetResponseInfo().ToString());
}

void RVManager::Attach(const std::shared_ptr<sdk::RewardedAd>& ad) {
  engine::Ref<RVManager> self(this);
  // Listeners capture the serial instead of the shared_ptr, because an ad whose own listener held
  // it would keep itself alive. The serial also tells an old ad's event from one of the ad held
  // now.
  const std::string fill = FillOf(*ad);
  ad->OnAdFullScreenContentOpened.AddListener(OnMainThread([self] {
    if (self) Log("Admob RewardedAd opened.");
  }));
  ad->OnAdImpressionRecorded.AddListener(OnMainThread([self] {
    if (self) Log("Admob RewardedAd impression recorded.");
  }));
  ad->OnAdClicked.AddListener(OnMainThread([self] {
    if (!self) return;
    if (Vantorix* v = Vantorix::Instance())
      FirebaseManager::Instance().logAdmobData(AdStatus::AdClick, kFormat, v->Placeholder_RV,
                                               v->RV_subPlaceholder());
  }));
  ad->OnAdFullScreenContentFailed.AddListener(OnMainThread([self, fill](const sdk::AdError& error) {
    if (auto* m = self.get()) m->OnFailedToShow(fill, kAdmob, engine::Str(error.code, " ", error.message));
  }));
  ad->OnAdPaid.AddListener(OnMainThread([self, fill](const sdk::AdValue& value) {
    if (auto* m = self.get()) m->OnAdmobPaid(fill, value);
  }));
  ad->OnAdFullScreenContentClosed.AddListener(OnMainThread([self, fill] {
    if (auto* m = self.get()) m->OnAdmobClosed(fill);
  }));
}

// ------------------------------------------------------------------ shows ---

void RVManager::BeginShow(int unit, std::string_view fill, std::function<void()> reward) {
  // Both flags describe one show, so leftovers of the previous one must go first; a stale
  // completed flag would pay out a reward that was not earned.
  rewardedVideoAdisCompleted = false;
  rewardedVideoAdClosed = false;
  shows_.Begin(fill).unit = unit;
  if (Vantorix* v = Vantorix::Instance()) {
    v->pauseOpenAdsTemporarily();
    v->AdShowingAtTheMoment = true;
  }
  rewardedVideoAdCallbackAction = std::move(reward);
}

bool RVManager::showRewardedVideoAds(std::function<void()> reward, std::function<void()> failure) {
  engine::RequireMainThread("RVManager::showRewardedVideoAds");
  Vantorix* v = Vantorix::Instance();
  if (!v || !v->AdsSDKInitialized) {
    Log("SDK is not Initialized. Make sure you have called init function.");
    return false;
  }
  const Placeholder* entry = PlaceholderReader::Instance().getPlceHolderObj(v->Placeholder_RV);
  if (!entry) {
    Log("RV Json Object is Null. Check JSON");
    return false;
  }
  if (!entry->RV.Enabled) {
    Log(engine::Str("RV are Disabled from Json for Placeholder: ", Name(v->Placeholder_RV)));
    return false;
  }
  sdk::MaxSdk& max = sdk::Sandbox::Get().max();
  // The entry fixes the network: when it names AdMob and no AdMob ad is ready, a ready MAX ad is
  // not used instead, and the call takes the failure path below.
  if (entry->RV.Network == kAdmobNetwork) {
    if (rewardedVideoAd && rewardedVideoAd->CanShowAd()) {
      const std::string fill = FillOf(*rewardedVideoAd);
      // The show is recorded before Show is called, so an event raised during that call already
      // finds it. AdMob's reward arrives through Show's own callback, MAX's through the event
      // wired in Start.
      BeginShow(kAdmob, fill, std::move(reward));
      engine::Ref<RVManager> self(this);
      rewardedVideoAd->Show(OnMainThread([self, fill](const sdk::AdmobReward&) {
        if (auto* m = self.get()) m->OnReward(kAdmob, fill);
      }));
      return true;
    }
  } else if (max.IsRewardedAdReady(v->ApplovoinRewardedVideoUnitID)) {
    BeginShow(kMax, maxCreative_, std::move(reward));
    max.ShowRewardedAd(v->ApplovoinRewardedVideoUnitID);
    return true;
  }
  if (failure) failure();
  FirebaseManager::Instance().logMaxAdData(AdStatus::AdFailedToShow, kFormat, v->Placeholder_RV,
                                           v->RV_subPlaceholder());
  loadRewardedVideoAds();
  return false;
}

bool RVManager::isRewardedVideoAdAvailable(Placeholders placeholder, bool loadIfMissing) {
  const Placeholder* entry = PlaceholderReader::Instance().getPlceHolderObj(placeholder);
  if (!entry) {
    Log("RV Json Object is Null. Check JSON");
    return false;
  }
  if (!entry->RV.Enabled) {
    Log(engine::Str("RV are Disabled from Json for Placeholder: ", Name(placeholder)));
    return false;
  }
  const Vantorix* v = Vantorix::Instance();
  if (!v) return false;
  if (entry->RV.Network == kAdmobNetwork) {
    if (rewardedVideoAd && rewardedVideoAd->CanShowAd()) return true;
    // The load answers later, so this call still returns false. It also covers both networks, not
    // just the one the entry names.
    if (loadIfMissing) loadRewardedVideoAds();
    Log("Admob RewardedAd is Null");
    return false;
  }
  const bool ready = sdk::Sandbox::Get().max().IsRewardedAdReady(v->ApplovoinRewardedVideoUnitID);
  if (!ready && loadIfMissing) loadRewardedVideoAds();
  return ready;
}

// ----------------------------------------------------------------- events ---

void RVManager::OnReward(int unit, const std::string& fill) {
  // Say AdMob closes ad 7: its show is no longer open, but rewardedVideoAdClosed stays true until
  // Update, so a reward for 7 before that tick counts. After the tick, or once ad 8 is shown, it
  // is dropped.
  ShowLog::Show* s = shows_.Find(fill);
  // MAX pays at the hidden event, so its reward must come while the ad is
  // up; AdMob's close is decided on the next tick, so a reward in between
  // still counts. Anything else is an earlier ad's, late.
  const bool current = s && s == shows_.Latest() && (s->open || (unit == kAdmob && rewardedVideoAdClosed));
  if (!current) {
    Log("A reward of an ad that is no longer up arrived; dropped.");
    return;
  }
  if (!ShowLog::TakeReward(*s)) {
    Log("The reward of this ad arrived twice; the second is dropped.");
    return;
  }
  rewardedVideoAdisCompleted = true;
}

void RVManager::OnAdmobPaid(const std::string& fill, const sdk::AdValue& value) {
  ShowLog::Show* s = shows_.Find(fill);
  if (!s || !ShowLog::TakePaid(*s)) {
    Log("Admob RewardedAd paid event of an ad already paid for, or not shown; dropped.");
    return;
  }
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  v->lastAdShownTime = UtcNow();
  // Revenue may be reported after the close; setting the flag then would leave it on with no close
  // left to clear it.
  if (s->open) v->AdShowingAtTheMoment = true;
  TrackAdmobRevenue(value, kFormat);
  FirebaseManager::Instance().logAdmobData(AdStatus::AdPaid, kFormat, v->Placeholder_RV,
                                           v->RV_subPlaceholder(), value);
  Log("Admob Ad Paid.");
}

void RVManager::OnAdmobClosed(const std::string& fill) {
  ShowLog::Show* s = shows_.Find(fill);
  if (!s || !ShowLog::TakeClose(*s)) {
    Log("Admob RewardedAd closed twice, or never shown; the event is dropped.");
    return;
  }
  CloseAdmob();
}

void RVManager::CloseAdmob() {
  Log("HandleRewardedVideoAdClosed event received");
  Vantorix* v = Vantorix::Instance();
  if (v) v->lastAdShownTime = UtcNow();
  loadRewardedVideoAds();
  if (v) v->AdShowingAtTheMoment = false;
  rewardedVideoAdClosed = true;
  if (v) v->enableOpenAdsWhichWereTemporarilyPaused();
}

void RVManager::OnFailedToShow(const std::string& fill, int unit, const std::string& why) {
  Log("Rewarded ad failed to show: " + why);
  ShowLog::Show* s = shows_.Find(fill);
  // The failure may carry an identifier other than the one recorded at BeginShow. The open show is
  // then taken instead, but only on the same network, so a MAX failure cannot fail an AdMob show.
  if (!s && shows_.Open() && shows_.Open()->unit == unit) s = shows_.Open();
  if (s) ShowLog::Fail(*s);
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  v->AdShowingAtTheMoment = false;
  if (unit == kMax) v->enableOpenAdsWhichWereTemporarilyPaused();
}

void RVManager::OnMaxLoaded(const std::string& id, const sdk::MaxAdInfo& info) {
  if (!IsMaxUnit(id)) return;
  maxLoad_.End();
  // The next BeginShow files the MAX show under this identifier, and the reward, hidden and paid
  // events find the show by the one they carry.
  maxCreative_ = info.creativeIdentifier;
  Log("Max RewardedAd loaded from " + info.networkName);
}

void RVManager::OnMaxLoadFailed(const std::string& id, const sdk::MaxErrorInfo& error) {
  if (!IsMaxUnit(id)) return;
  maxLoad_.End();
  MaxLoadFailed(engine::Str("failed to load: ", error.Code, " ", error.Message));
}

void RVManager::MaxLoadFailed(const std::string& why) {
  // Serves both a reported failure and a load that timed out. The attempt counts even when a
  // reload is pending, so the delay grows although no second reload is scheduled: after 2 s and 4
  // s, a third failure sets 8 s.
  ++retryAttempt;
  retryDelay = RetryDelay(retryAttempt);
  if (maxLoad_.ReloadPending()) {
    Log("Max RewardedAd " + why + "; a reload is pending already.");
    return;
  }
  Log(engine::Str("Max RewardedAd ", why, "; reloading in ", retryDelay, " s."));
  maxLoad_.reload = StartRoutine(Reload(static_cast<float>(retryDelay)));
}

engine::Routine RVManager::Reload(float seconds) {
  co_await engine::WaitRealtime(seconds);
  // The handle is cleared before loading, so that if this load fails too, MaxLoadFailed no longer
  // finds a reload pending and can schedule another.
  maxLoad_.reload = {};
  loadRewardedVideoAds();
}

void RVManager::OnMaxHidden(const std::string& id, const sdk::MaxAdInfo& info) {
  if (!IsMaxUnit(id)) return;
  ShowLog::Show* s = shows_.Find(info.creativeIdentifier);
  if (!s || !ShowLog::TakeClose(*s)) {
    Log("Max RewardedAd hidden twice, or never shown; the event is dropped.");
    return;
  }
  CloseMax();
}

void RVManager::CloseMax() {
  Log("HandleRewardedVideoAdClosed event received");
  Vantorix* v = Vantorix::Instance();
  if (v) v->lastAdShownTime = UtcNow();
  loadRewardedVideoAds();
  if (v) v->AdShowingAtTheMoment = false;
  // The callback runs in the close itself, after AdShowingAtTheMoment is cleared, so it finds no
  // ad marked as up. It is moved out first because it may begin a new show.
  if (rewardedVideoAdCallbackAction && rewardedVideoAdisCompleted) {
    rewardedVideoAdisCompleted = false;
    std::function<void()> reward = std::move(rewardedVideoAdCallbackAction);
    rewardedVideoAdCallbackAction = nullptr;
    reward();
  }
  if (v) v->enableOpenAdsWhichWereTemporarilyPaused();
}

void RVManager::OnMaxPaid(const std::string& id, const sdk::MaxAdInfo& info) {
  if (!IsMaxUnit(id)) return;
  ShowLog::Show* s = shows_.Find(info.creativeIdentifier);
  if (!s || !ShowLog::TakePaid(*s)) {
    Log("Max RewardedAd paid event of an ad already paid for, or not shown; dropped.");
    return;
  }
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  v->lastAdShownTime = UtcNow();
  if (s->open) v->AdShowingAtTheMoment = true;
  SendMaxImpression(info);
  TrackMaxRevenue(info, kFormat);
  FirebaseManager::Instance().logMaxAdData(AdStatus::AdPaid, kFormat, v->Placeholder_RV,
                                           v->RV_subPlaceholder(), info);
}

void RVManager::OnMaxClicked(const std::string& id, const sdk::MaxAdInfo& info) {
  // Clicks are not looked up in shows_, so repeated clicks on one ad are logged each time, unlike
  // its paid event.
  if (!IsMaxUnit(id)) return;
  if (Vantorix* v = Vantorix::Instance())
    FirebaseManager::Instance().logMaxAdData(AdStatus::AdClick, kFormat, v->Placeholder_RV,
                                             v->RV_subPlaceholder(), info);
}

}  // namespace pkg
