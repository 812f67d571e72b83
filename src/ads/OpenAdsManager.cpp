#include "ads/OpenAdsManager.h"

#include <cmath>

#include "ads/AdRevenue.h"
#include "ads/AdmobBanners.h"
#include "ads/AdmobRVInter.h"
#include "ads/InterestitialsManager.h"
#include "ads/MainThread.h"
#include "ads/MaxBanners.h"
#include "ads/PlaceholderReader.h"
#include "ads/RVManager.h"
#include "ads/Vantorix.h"
#include "engine/platform/Platform.h"
#include "sdk/AdScreen.h"
#include "sdk/Consent.h"
#include "sdk/Networks.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"
#include "services/LowMemoryStop.h"

namespace pkg {

namespace {

constexpr const char* kPrefix = "OpenAdsManager: ";
constexpr int kMaxNetwork = 1;
constexpr int kAdmobNetwork = 2;

void Log(std::string_view text) { Vantorix::Log(engine::Str(kPrefix, text)); }
double Now() { return engine::time().unscaledTime(); }
double UtcNow() { return engine::platform().wallClock().UtcNow(); }
constexpr const char* kSub = "OpenAd";
constexpr int kPreloadRetries = 2;  // a retry while the counter is at most this

}  // namespace

OpenAdsManager::OpenAdsManager() {
  if (!instance_) instance_ = this;
}

OpenAdsManager::~OpenAdsManager() {
  if (instance_ == this) instance_ = nullptr;
}

OpenAdsManager* OpenAdsManager::Instance() {
  if (!instance_)
    if (engine::World* w = engine::World::currentOrNull()) instance_ = w->FindObjectOfType<OpenAdsManager>();
  return instance_;
}

void OpenAdsManager::Awake() {
  if (instance_ != this) engine::Destroy(gameObject());
}

int OpenAdsManager::OpenAdNetwork() const {
  const Placeholder* entry = PlaceholderReader::Instance().getPlceHolderObj("OpenAds");
  return entry ? entry->OpenAd.Network : 0;
}

bool OpenAdsManager::LaunchRule() {
  return FirebaseManager::Instance().shouldShowOpenAdsOnStartUpBasedOnSessionNumber();
}

void OpenAdsManager::RequestMenu(const char* place) {
  menuCallingPlace = place;
  shouldSetMainMenu = true;
}

void OpenAdsManager::Update() {
  if (StartOpenAdLogic) {
    Log("StartOpenAdLogic Started.");
    StartOpenAdLogic = false;
    if (!deadline_) {
      const Vantorix* v = Vantorix::Instance();
      const float wait = v ? v->maxWaitToShowOpenAd : 10.f;
      deadline_ = StartRoutine(HandOverDeadline(std::max(wait, 0.f) + kDeadlineGraceSeconds));
    }
    const Vantorix* v = Vantorix::Instance();
    if (!v || !v->checkForInternetOnly()) {
      Log("Fail Safe for OpenAds No Internet.");
      RequestMenu("FailSafeOpenAds");
    }
    if (!LaunchRule()) shouldSetMainMenu = true;
    InitMaxSDK();
  }
  if (shouldSetMainMenu && !mainMenuSet) {
    shouldSetMainMenu = false;
    if (Vantorix* v = Vantorix::Instance()) v->setMainmenuScene(menuCallingPlace);
    mainMenuSet = true;
    if (deadline_) StopRoutine(deadline_);
    deadline_ = {};
    if (LaunchRule()) loadIntersAndRVs();
  }
  if (ShowOpenAd) {
    ShowOpenAd = false;
    showOpenAds();
  }
  if (loadOpenAdsForPreloading) {
    loadOpenAdsForPreloading = false;
    LoadOpenAds(false);
  }
  if (shows_.CloseOverdue(Now(), engine::platform().application().focused(),
                          sdk::Sandbox::Get().screen().showing())) {
    ShowLog::Show* show = shows_.Open();
    Log("The app-open ad's close never came; it counts as closed.");
    ShowLog::TakeClose(*show);
    if (show->unit == kMaxNetwork)
      CloseMax();
    else
      CloseAdmob();
  }
}

void OpenAdsManager::OnDestroy() {
  if (sdk::Sandbox* sb = engine::world().FindExtension<sdk::Sandbox>(); sb && maxListeners_.size() == 7) {
    sdk::MaxFullScreenEvents& e = sb->max().AppOpen;
    e.OnAdLoadedEvent.RemoveListener(maxListeners_[0]);
    e.OnAdLoadFailedEvent.RemoveListener(maxListeners_[1]);
    e.OnAdDisplayedEvent.RemoveListener(maxListeners_[2]);
    e.OnAdDisplayFailedEvent.RemoveListener(maxListeners_[3]);
    e.OnAdHiddenEvent.RemoveListener(maxListeners_[4]);
    e.OnAdRevenuePaidEvent.RemoveListener(maxListeners_[5]);
    e.OnAdClickedEvent.RemoveListener(maxListeners_[6]);
  }
  maxListeners_.clear();
  if (appOpenAd) appOpenAd->Destroy();
}

// ------------------------------------------------------------ networks ---

void OpenAdsManager::InitMaxSDK() {
  engine::RequireMainThread("OpenAdsManager::InitMaxSDK");
  PlaceholderReader& reader = PlaceholderReader::Instance();
  const Placeholder* rvInters = reader.getPlceHolderObj("RVInters");
  if (rvInters && rvInters->RVInter.Enabled && rvInters->RVInter.Network == kAdmobNetwork)
    if (Vantorix* v = Vantorix::Instance()) v->enabelRVInterAds();
  if (!reader.isMaxEnabled || MaxSDKInitted) {
    if (reader.isAdmobEnabled) InitAdmobSDK();
    Log("There is No Ad Enabled for Max therefore not initializing Max SDK.");
    return;
  }
  sdk::Sandbox& sandbox = sdk::Sandbox::Get();
  sdk::MaxSdk& max = sandbox.max();
  engine::Ref<OpenAdsManager> self(this);
  max.AddSdkInitializedListener(OnMainThread([self](const sdk::MaxSdk::SdkConfiguration&) {
    if (OpenAdsManager* m = self.get()) m->OnMaxStarted();
  }));
  // The player's own answer, as the consent flow left it.
  max.SetHasUserConsent(sandbox.consent().consentGiven());
  if (sandbox.options().appsFlyerId.empty())
    Log("Exception while setting MAX User ID no attribution id on this device");
  else
    max.SetUserId(sandbox.options().appsFlyerId);
  max.InitializeSdk();
}

void OpenAdsManager::OnMaxStarted() {
  if (MaxSDKInitted) {
    Log("MAX reported its start again; ignored.");
    return;
  }
  sdk::MaxSdk& max = sdk::Sandbox::Get().max();
  RegisterMaxCallbacks();
  const Vantorix* v = Vantorix::Instance();
  if (v && v->isTestModeEnabled)
    max.ShowMediationDebugger();
  else
    max.SetCreativeDebuggerEnabled(false);
  MaxSDKInitted = true;
  if (OpenAdNetwork() == kMaxNetwork) LaunchDecision();
  if (PlaceholderReader::Instance().isAdmobEnabled)
    InitAdmobSDK();
  else
    loadIntersAndRVs();
  Log("Max SDK Initted.");
}

void OpenAdsManager::InitAdmobSDK() {
  engine::RequireMainThread("OpenAdsManager::InitAdmobSDK");
  if (admobInitRequested_) {
    Log("Admob SDK is already initialized.");
    return;
  }
  admobInitRequested_ = true;
  sdk::Sandbox& sandbox = sdk::Sandbox::Get();
  sdk::MobileAds& admob = sandbox.admob();
  admob.RaiseAdEventsOnMainThread(true);
  admob.SetUserConsent(sandbox.consent().consentGiven());
  engine::Ref<OpenAdsManager> self(this);
  admob.Initialize(OnMainThread([self](const sdk::MobileAds::InitializationStatus&) {
    if (OpenAdsManager* m = self.get()) m->OnAdmobStarted();
  }));
}

void OpenAdsManager::OnAdmobStarted() {
  if (AdmobSDKInitted) {
    Log("Admob reported its start again; ignored.");
    return;
  }
  AdmobSDKInitted = true;
  if (OpenAdNetwork() != kMaxNetwork) LaunchDecision();
  loadIntersAndRVs();
}

// A network that serves the app-open ads has started: without a launch ad the
// menu is released on a following frame; with one, the launch ad is loaded.
void OpenAdsManager::LaunchDecision() {
  if (!LaunchRule()) {
    SendStartTimeOnce();
    if (!mainMenuSet && !releaseTimer_) StartReleaseTimer();
  } else {
    LoadOpenAds(true);
  }
}

// The first format loads, once for each network that has started.
void OpenAdsManager::loadIntersAndRVs() {
  const PlaceholderReader& reader = PlaceholderReader::Instance();
  InterestitialsManager* inters = InterestitialsManager::Instance();
  RVManager* rewarded = RVManager::Instance();
  if (MaxSDKInitted && !AdLoadCallSentForMax) {
    if (reader.areInterMax && inters) inters->loadInterestitials();
    if (reader.areRewardedMax && rewarded) rewarded->loadRewardedVideoAds();
    AdLoadCallSentForMax = true;
  }
  if (AdmobSDKInitted && !AdLoadCallSentForAdmob) {
    if (reader.areInterAdmob && inters) inters->loadInterestitials();
    if (reader.areRewardedAdmob && rewarded) rewarded->loadRewardedVideoAds();
    const Placeholder* rvInters = reader.getPlceHolderObj("RVInters");
    if (rvInters && rvInters->RVInter.Enabled && rvInters->RVInter.Network == kAdmobNetwork)
      if (const Vantorix* v = Vantorix::Instance(); v && v->RVInterObj)
        if (AdmobRVInter* rvInter = v->RVInterObj->GetComponent<AdmobRVInter>()) rvInter->loadAdmobRVInter();
    AdLoadCallSentForAdmob = true;
  }
}

// ------------------------------------------------------- the launch ad ---

void OpenAdsManager::LoadOpenAds(bool isLaunchAd) {
  isStartOpenAd = isLaunchAd;
  if (isLaunchAd) {
    if (launchWait_) StopRoutine(launchWait_);
    const Vantorix* v = Vantorix::Instance();
    launchWait_ = StartRoutine(LaunchWait(v ? v->maxWaitToShowOpenAd : 10.f));
  }
  if (LowMemoryStop()) {
    if (isLaunchAd) {
      StopLaunchWait();
      RequestMenu("QualityPooer");
    }
    return;
  }
  const Vantorix* v = Vantorix::Instance();
  if (!v) return;
  sdk::Sandbox& sb = sdk::Sandbox::Get();
  if (OpenAdNetwork() == kMaxNetwork) {
    Log("Max OpenAd Logic Started.");
    sb.max().LoadAppOpenAd(v->ApplovinOpenAdID);
    return;
  }
  adRequest = {};
  engine::Ref<OpenAdsManager> self(this);
  sb.admob().LoadAppOpenAd(
      v->AdmobOpenAdID, adRequest,
      OnMainThread([self](std::shared_ptr<sdk::AppOpenAd> ad, std::optional<sdk::AdError> e) {
        if (OpenAdsManager* m = self.get()) m->OnAdmobLoaded(std::move(ad), std::move(e));
      }));
  Log("Loading Admob OpenAds!");
}

bool OpenAdsManager::InSplash() const {
  const Vantorix* v = Vantorix::Instance();
  const engine::Scene* active = engine::scenes().activeScene();
  return v && active && active->name() == v->SplashSceneName;
}

void OpenAdsManager::Backdrop(bool on) {
  if (const Vantorix* v = Vantorix::Instance(); v && v->OpenAdBG && v->OpenAdBG->activeSelf() != on)
    v->OpenAdBG->SetActive(on);
}

void OpenAdsManager::StopLaunchWait() {
  if (launchWait_) StopRoutine(launchWait_);
  launchWait_ = {};
}

// ------------------------------------------------------- load results ---

void OpenAdsManager::OnLoaded() {
  if (isStartOpenAd) {
    ShowOpenAd = true;
    isStartOpenAd = false;
  } else if (!preLoadOpenAd) {
    ShowOpenAd = true;
  }
  OpenAdFailedCounter = 0;
}

void OpenAdsManager::OnLoadFailed(const std::string& reason, const char* place, bool retryPreload) {
  Log(engine::Str("OpenAd failed to load: ", reason));
  Backdrop(false);
  if (InSplash()) {
    RequestMenu(place);
    StopLaunchWait();
  }
  if (retryPreload && preLoadOpenAd && OpenAdFailedCounter <= kPreloadRetries) {
    loadOpenAdsForPreloading = true;
    Log("OpenAd Pre Loading is Enabled, Loading OpenAd");
    ++OpenAdFailedCounter;
  }
}

void OpenAdsManager::OnAdmobLoaded(std::shared_ptr<sdk::AppOpenAd> ad, std::optional<sdk::AdError> error) {
  if (error || !ad) {
    OnLoadFailed(error ? error->message : "no ad", "openAdLoadCallbackFailed", false);
    return;
  }
  if (appOpenAd) appOpenAd->Destroy();
  appOpenAd = std::move(ad);
  engine::log().Info(
      engine::Str("App open ad loaded with response : ", appOpenAd->GetResponseInfo().ToString()));
  AttachAdmob(appOpenAd);
  OnLoaded();
}

void OpenAdsManager::RegisterMaxCallbacks() {
  if (!maxListeners_.empty()) return;
  sdk::MaxFullScreenEvents& e = sdk::Sandbox::Get().max().AppOpen;
  engine::Ref<OpenAdsManager> self(this);
  maxListeners_ = {
      e.OnAdLoadedEvent.AddListener(OnMainThread([self](const std::string&, const sdk::MaxAdInfo& info) {
        if (OpenAdsManager* m = self.get()) {
          m->maxFill_ = info.creativeIdentifier;
          m->OnLoaded();
        }
      })),
      e.OnAdLoadFailedEvent.AddListener(
          OnMainThread([self](const std::string&, const sdk::MaxErrorInfo& error) {
            if (OpenAdsManager* m = self.get()) m->OnLoadFailed(error.Message, "onOpenAdFailed", true);
          })),
      e.OnAdDisplayedEvent.AddListener(OnMainThread([self](const std::string&, const sdk::MaxAdInfo& info) {
        OpenAdsManager* m = self.get();
        if (!m) return;
        if (!m->InSplash()) m->Backdrop(false);
        m->OnShown();
        Log(engine::Str("Max OpenAd displayed from ", info.networkName));
      })),
      e.OnAdDisplayFailedEvent.AddListener(OnMainThread(
          [self](const std::string&, const sdk::MaxErrorInfo& error, const sdk::MaxAdInfo& info) {
            OpenAdsManager* m = self.get();
            if (!m) return;
            if (ShowLog::Show* s = m->shows_.Find(info.creativeIdentifier)) ShowLog::Fail(*s);
            m->FailedToShow(true, error.Message);
          })),
      e.OnAdHiddenEvent.AddListener(OnMainThread([self](const std::string&, const sdk::MaxAdInfo& info) {
        OpenAdsManager* m = self.get();
        if (!m) return;
        ShowLog::Show* s = m->shows_.Find(info.creativeIdentifier);
        if (!s || !ShowLog::TakeClose(*s)) {
          Log("A MAX OpenAd close that belongs to no open show; ignored.");
          return;
        }
        m->CloseMax();
      })),
      e.OnAdRevenuePaidEvent.AddListener(OnMainThread([self](const std::string&, const sdk::MaxAdInfo& info) {
        OpenAdsManager* m = self.get();
        if (!m) return;
        ShowLog::Show* s = m->shows_.Find(info.creativeIdentifier);
        if (!s || !ShowLog::TakePaid(*s)) {
          Log("A repeated or unknown MAX OpenAd paid event; counted once.");
          return;
        }
        m->Paid(true, std::nullopt, info);
      })),
      e.OnAdClickedEvent.AddListener(OnMainThread([self](const std::string&, const sdk::MaxAdInfo& info) {
        if (!self) return;
        if (Vantorix* v = Vantorix::Instance())
          FirebaseManager::Instance().logMaxAdData(AdStatus::AdClick, AdFormats::OpenAd,
                                                   v->Placeholder_OpenAd, kSub, info);
      })),
  };
}

void OpenAdsManager::AttachAdmob(const std::shared_ptr<sdk::AppOpenAd>& ad) {
  engine::Ref<OpenAdsManager> self(this);
  const std::string fill = std::to_string(ad->serial());
  ad->OnAdFullScreenContentOpened.AddListener(OnMainThread([self] {
    if (OpenAdsManager* m = self.get()) {
      m->OnShown();
      Log("Admob OpenAd opened.");
    }
  }));
  ad->OnAdFullScreenContentClosed.AddListener(OnMainThread([self, fill] {
    OpenAdsManager* m = self.get();
    if (!m) return;
    ShowLog::Show* s = m->shows_.Find(fill);
    if (!s || !ShowLog::TakeClose(*s)) return;
    m->CloseAdmob();
  }));
  ad->OnAdFullScreenContentFailed.AddListener(OnMainThread([self, fill](const sdk::AdError& error) {
    OpenAdsManager* m = self.get();
    if (!m) return;
    if (ShowLog::Show* s = m->shows_.Find(fill)) ShowLog::Fail(*s);
    m->FailedToShow(false, error.message);
  }));
  ad->OnAdClicked.AddListener(OnMainThread([self] {
    if (!self) return;
    engine::log().Info("App open ad was clicked.");
    if (Vantorix* v = Vantorix::Instance())
      FirebaseManager::Instance().logAdmobData(AdStatus::AdClick, AdFormats::OpenAd, v->Placeholder_OpenAd,
                                               kSub);
  }));
  ad->OnAdImpressionRecorded.AddListener(OnMainThread([self] {
    if (self) engine::log().Info("App open ad recorded an impression.");
  }));
  ad->OnAdPaid.AddListener(OnMainThread([self, fill](const sdk::AdValue& value) {
    OpenAdsManager* m = self.get();
    if (!m) return;
    ShowLog::Show* s = m->shows_.Find(fill);
    if (!s || !ShowLog::TakePaid(*s)) {
      Log("A repeated or unknown Admob OpenAd paid event; counted once.");
      return;
    }
    m->Paid(false, value, std::nullopt);
  }));
}

// ----------------------------------------------------------- showing ---

void OpenAdsManager::showOpenAds() {
  SendStartTimeOnce();
  if (TimerOverForOpenAdToShow) {
    Log("Timer Over For OpenAd To Show");
    TimerOverForOpenAdToShow = false;
    return;
  }
  if (LowMemoryStop()) return;
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  sdk::Sandbox& sb = sdk::Sandbox::Get();
  FirebaseManager& fm = FirebaseManager::Instance();
  bool shown = false;
  if (OpenAdNetwork() == kMaxNetwork) {
    if (sb.max().IsAppOpenAdReady(v->ApplovinOpenAdID)) {
      Log("Open Ad Show call Started.");
      if (isShowingOpenAd) {
        Log("Open Ad Not Available, Already Showing. Returning.");
        return;
      }
      fm.logMaxAdData(AdStatus::AdRequest, AdFormats::OpenAd, v->Placeholder_OpenAd, kSub);
      HideBannersForAd();
      shows_.Begin(maxFill_).unit = kMaxNetwork;
      sb.max().ShowAppOpenAd(v->ApplovinOpenAdID);
      Backdrop(true);
      shown = true;
    } else {
      Log("Cannot Show OpenAd, Either its Null of Its Not Loaded.");
      Backdrop(false);
      if (InSplash()) {
        RequestMenu("ShowOpenAd-MaxNotReady");
        StopLaunchWait();
      }
    }
  } else {
    fm.logAdmobData(AdStatus::AdRequest, AdFormats::OpenAd, v->Placeholder_OpenAd, kSub);
    if (appOpenAd && appOpenAd->CanShowAd()) {
      Backdrop(true);
      HideBannersForAd();
      shows_.Begin(std::to_string(appOpenAd->serial())).unit = kAdmobNetwork;
      appOpenAd->Show();
      shown = true;
    } else {
      Backdrop(false);
      Log("App open ad is not ready yet.");
    }
  }
  if (!shown && preLoadOpenAd) LoadOpenAds(false);
}

void OpenAdsManager::OnShown() {
  isShowingOpenAd = true;
  if (resumeDeadline_) StopRoutine(resumeDeadline_);
  resumeDeadline_ = {};
}

void OpenAdsManager::HideBannersForAd() {
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  if (v->bannerBeingShown) {
    v->OpenAdCheck_BannerBeingShown = true;
    v->hideBanner();
  }
  if (v->BigbannerBeingShown) {
    v->OpenAdCheck_BigBannerBeingShown = true;
    v->hideBigBanner();
  }
}

void OpenAdsManager::RestoreBanners() {
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  const AdmobBanners* admob = AdmobBanners::Instance();
  const MaxBanners* max = MaxBanners::Instance();
  const auto admobPosition = admob ? admob->CurrentSimpleBannerPosition : sdk::MobileAds::AdPosition::Bottom;
  const auto maxPosition = max ? max->CurrentSimpleBannerPosition : sdk::MaxSdk::BannerPosition::BottomCenter;
  if (v->OpenAdCheck_BannerBeingShown) {
    v->OpenAdCheck_BannerBeingShown = false;
    v->ShowBanner(v->Placeholder_Banner, v->banner_subPlaceholder(),
                  admob ? admob->CurrentSimpleBannerSize : sdk::AdSize::Banner(), admobPosition, maxPosition,
                  v->BannerExpandable);
  }
  if (v->OpenAdCheck_BigBannerBeingShown) {
    v->OpenAdCheck_BigBannerBeingShown = false;
    v->showBigBanner(v->Placeholder_BigBanner, v->Bigbanner_subPlaceholder(),
                     admob ? admob->CurrentBigBannerPosition : sdk::MobileAds::AdPosition::BottomLeft,
                     max ? max->CurrentBigBannerPosition : sdk::MaxSdk::BannerPosition::BottomLeft);
  }
}

void OpenAdsManager::CloseMax() {
  Vantorix* v = Vantorix::Instance();
  Log("Closed app open ad");
  Backdrop(false);
  isShowingOpenAd = false;
  if (v) {
    if (InSplash()) {
      RequestMenu("HandleAdDidDismissFullScreenContent");
      v->lastAdShownTime = UtcNow() - v->adTimerInter;
      StopLaunchWait();
    } else {
      v->lastAdShownTime = UtcNow();
    }
  }
  RestoreBanners();
  if (preLoadOpenAd && OpenAdFailedCounter <= kPreloadRetries) {
    loadOpenAdsForPreloading = true;
    ++OpenAdFailedCounter;
  }
}

void OpenAdsManager::CloseAdmob() {
  Vantorix* v = Vantorix::Instance();
  Log("Closed app open ad");
  Backdrop(false);
  isShowingOpenAd = false;
  if (v) v->lastAdShownTime = UtcNow();
  RestoreBanners();
  if (v && InSplash()) {
    StopLaunchWait();
    RequestMenu("OnAdFullScreenContentClosed");
    v->lastAdShownTime = UtcNow() - v->adTimerInter;
  }
  if (appOpenAd) appOpenAd->Destroy();
  appOpenAd.reset();
  if (preLoadOpenAd) loadOpenAdsForPreloading = true;
}

// Either network's failure to put the ad up. The banners hidden for it come
// back on both networks (an ad that never showed must not cost the banner).
void OpenAdsManager::FailedToShow(bool max, const std::string& message) {
  Log(engine::Str("OpenAd failed to show: ", message));
  isShowingOpenAd = false;
  if (resumeDeadline_) StopRoutine(resumeDeadline_);
  resumeDeadline_ = {};
  RestoreBanners();
  if (InSplash()) {
    RequestMenu(max ? "HandleAdFailedToPresentFullScreenContent" : "OnAdFullScreenContentFailed");
    StopLaunchWait();
  }
  Backdrop(false);
  if (!max && preLoadOpenAd && OpenAdFailedCounter <= kPreloadRetries) {
    loadOpenAdsForPreloading = true;
    ++OpenAdFailedCounter;
  }
}

void OpenAdsManager::Paid(bool max, const std::optional<sdk::AdValue>& value,
                          const std::optional<sdk::MaxAdInfo>& info) {
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  FirebaseManager& fm = FirebaseManager::Instance();
  if (max && info) SendMaxImpression(*info);
  if (!mainMenuSet) {
    v->setBufferDataObjs(AdData{AdStatus::AdPaid, AdFormats::OpenAd, v->Placeholder_OpenAd, kSub,
                                max ? std::nullopt : value, max ? info : std::nullopt});
    return;
  }
  if (max && info) {
    TrackMaxRevenue(*info, AdFormats::OpenAd);
    fm.logMaxAdData(AdStatus::AdPaid, AdFormats::OpenAd, v->Placeholder_OpenAd, kSub, info);
  } else if (value) {
    TrackAdmobRevenue(*value, AdFormats::OpenAd);
    fm.logAdmobData(AdStatus::AdPaid, AdFormats::OpenAd, v->Placeholder_OpenAd, kSub, value);
  }
}

// --------------------------------------------------------- resume ads ---

void OpenAdsManager::checkForOpenAdsOnStateChanged(bool hasFocus) {
  if (LowMemoryStop()) return;
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  const bool multiple = v->getShowMultipleOpenAds();
  const bool rule = FirebaseManager::Instance().shouldShowOpenAdOnAppStateChanged();
  if (hasFocus && multiple && rule && !v->AdShowingAtTheMoment && !isShowingOpenAd) {
    v->Placeholder_OpenAd = Placeholders::Revive;
    Backdrop(true);
    TimerOverForOpenAdToShow = false;
    if (resumeDeadline_) StopRoutine(resumeDeadline_);
    resumeDeadline_ = StartRoutine(ResumeDeadline(std::max(v->maxWaitToShowOpenAd, 0.f)));
    if (preLoadOpenAd)
      ShowOpenAd = true;
    else
      LoadOpenAds(false);
    Log(engine::Str("Showing OpenAd on State Changed with Preload Value ", preLoadOpenAd ? "True" : "False"));
    return;
  }
  Log(engine::Str("Cannot Show Open Ads on State Changed.", multiple ? "True" : "False", " : ",
                  rule ? "True" : "False", " : ", v->AdShowingAtTheMoment ? "True" : "False"));
  Backdrop(false);
}

engine::Routine OpenAdsManager::ResumeDeadline(float seconds) {
  co_await engine::WaitRealtime(seconds);
  resumeDeadline_ = {};
  if (isShowingOpenAd) co_return;
  Log(engine::Str("No resume OpenAd within ", seconds, " s; a later one is dropped."));
  Backdrop(false);
  // The ad still loading: its show is dropped when it comes.
  if (!preLoadOpenAd) TimerOverForOpenAdToShow = true;
}

engine::Routine OpenAdsManager::LaunchWait(float seconds) {
  co_await engine::WaitRealtime(seconds);
  launchWait_ = {};
  if (InSplash()) {
    Log(engine::Str("Scene Switched after Waiting for Ad. ", seconds, "S"));
    RequestMenu("MaxWaitToSwitchScenes");
    TimerOverForOpenAdToShow = true;
    SendStartTimeOnce();
  }
}

void OpenAdsManager::StartReleaseTimer() { releaseTimer_ = StartRoutine(ReleaseTimer()); }

engine::Routine OpenAdsManager::ReleaseTimer() {
  co_await engine::NextFrame();
  releaseTimer_ = {};
  RequestMenu("DelayedLoadMenu");
}

engine::Routine OpenAdsManager::HandOverDeadline(float seconds) {
  co_await engine::WaitRealtime(seconds);
  deadline_ = {};
  if (mainMenuSet) co_return;
  Log(engine::Str("The hand-over did not end within ", seconds, " s; releasing the main menu."));
  RequestMenu("HandOverDeadline");
}

void OpenAdsManager::SendStartTimeOnce() {
  if (logOnce) return;
  logOnce = true;
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  const double seconds = engine::platform().wallClock().UtcNow() - v->SDKStartTime;
  const int n = static_cast<int>(std::clamp(std::trunc(seconds), 0.0, 2147483647.0));
  v->logEventWithIntValueParameter("SDKStartTime", "Seconds", n);
  Log(engine::Str("SDK Start Time is ", n));
}

}  // namespace pkg
