/*
 * Carries the game from its splash scene to the main menu while the ad networks start. Update
 * consumes two request flags: one starts the networks, the other releases the menu. Network
 * callbacks lead to a launch decision, which ends in either a one-frame timer or a longer wait,
 * and a separate deadline backs up both. These paths meet in RequestMenu, and mainMenuSet makes
 * the first release the only one. The first ad loads are guarded per network, so several paths may
 * ask for them.
 */
#include "ads/OpenAdsManager.h"

#include <cmath>

#include "ads/AdmobRVInter.h"
#include "ads/InterestitialsManager.h"
#include "ads/MainThread.h"
#include "ads/PlaceholderReader.h"
#include "ads/RVManager.h"
#include "ads/Vantorix.h"
#include "engine/platform/Platform.h"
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

}  // namespace

OpenAdsManager::OpenAdsManager() {
  if (!instance_) instance_ = this;
}

OpenAdsManager::~OpenAdsManager() {
  // A duplicate destroyed by Awake must not unregister the surviving instance.
  if (instance_ == this) instance_ = nullptr;
}

OpenAdsManager* OpenAdsManager::Instance() {
  // The search result is kept, so the scenes are searched again only while nothing is registered.
  if (!instance_)
    if (engine::World* w = engine::World::currentOrNull()) instance_ = w->FindObjectOfType<OpenAdsManager>();
  return instance_;
}

void OpenAdsManager::Awake() {
  if (instance_ != this) engine::Destroy(gameObject());
}

// Gives 0 while no configuration has been read. Callers compare with 1, so 0 is handled like AdMob
// and the launch decision waits for AdMob's start.
int OpenAdsManager::OpenAdNetwork() const {
  const Placeholder* entry = PlaceholderReader::Instance().getPlceHolderObj("OpenAds");
  return entry ? entry->OpenAd.Network : 0;
}

bool OpenAdsManager::LaunchRule() {
  return FirebaseManager::Instance().shouldShowOpenAdsOnStartUpBasedOnSessionNumber();
}

// Only records the request; Update does the release. When several requests come before that tick,
// the last place given is the one reported.
void OpenAdsManager::RequestMenu(const char* place) {
  menuCallingPlace = place;
  shouldSetMainMenu = true;
}

// The start block runs before the release block, so a request made while starting is served in the
// same tick.
void OpenAdsManager::Update() {
  if (StartOpenAdLogic) {
    Log("StartOpenAdLogic Started.");
    StartOpenAdLogic = false;
    if (!deadline_) {
      const Vantorix* v = Vantorix::Instance();
      const float wait = v ? v->maxWaitToShowOpenAd : 10.f;
      // Without a facade the wait is 10, so the deadline falls 10 + 5 = 15 real seconds after the
      // start. A negative wait counts as 0, leaving the 5 seconds of grace.
      deadline_ = StartRoutine(HandOverDeadline(std::max(wait, 0.f) + kDeadlineGraceSeconds));
    }
    const Vantorix* v = Vantorix::Instance();
    if (!v || !v->checkForInternetOnly()) {
      Log("Fail Safe for OpenAds No Internet.");
      RequestMenu("FailSafeOpenAds");
    }
    // Sets the flag directly, so menuCallingPlace keeps its earlier value: "Default", or
    // "FailSafeOpenAds" when the network check has just failed.
    if (!LaunchRule()) shouldSetMainMenu = true;
    InitMaxSDK();
  }
  if (shouldSetMainMenu && !mainMenuSet) {
    shouldSetMainMenu = false;
    if (Vantorix* v = Vantorix::Instance()) v->setMainmenuScene(menuCallingPlace);
    // Set before the loads and never cleared here, so later requests leave shouldSetMainMenu set
    // but do not call setMainmenuScene again.
    mainMenuSet = true;
    if (deadline_) StopRoutine(deadline_);
    deadline_ = {};
    // With a launch ad wanted, loads may have been held back until now. Networks that have already
    // loaded are skipped by their own flags.
    if (LaunchRule()) loadIntersAndRVs();
  }
}

// ------------------------------------------------------------ networks ---

void OpenAdsManager::InitMaxSDK() {
  engine::RequireMainThread("OpenAdsManager::InitMaxSDK");
  PlaceholderReader& reader = PlaceholderReader::Instance();
  const Placeholder* rvInters = reader.getPlceHolderObj("RVInters");
  // Done before either network starts, because loadIntersAndRVs later looks for the rewarded
  // interstitial on the facade's RVInterObj.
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
  // The listener is added before InitializeSdk so that the start report cannot be missed. It holds
  // a Ref and not a bare pointer, since this component may be destroyed before the callback runs.
  max.AddSdkInitializedListener(OnMainThread([self](const sdk::MaxSdk::SdkConfiguration&) {
    if (OpenAdsManager* m = self.get()) m->OnMaxStarted();
  }));
  // The player's own answer, as the consent flow left it.
  max.SetHasUserConsent(sandbox.consent().consentGiven());
  // A missing id is only logged; MAX still starts without a user id.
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
  const Vantorix* v = Vantorix::Instance();
  if (v && v->isTestModeEnabled)
    max.ShowMediationDebugger();
  else
    max.SetCreativeDebuggerEnabled(false);
  // Must be set before the calls below, because loadIntersAndRVs loads MAX formats only when it is
  // true.
  MaxSDKInitted = true;
  if (OpenAdNetwork() == kMaxNetwork) LaunchDecision();
  // When AdMob is used too, the MAX loads wait for OnAdmobStarted, whose loadIntersAndRVs call
  // serves both networks.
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
  // Marks the request and not the completed start, so a second call made while AdMob is still
  // starting is turned away as well. AdmobSDKInitted follows in the callback.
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
  // The counterpart of the test in OnMaxStarted: network 1 decides there, while 0 or 2 decides
  // here, so one configuration takes the launch decision once.
  if (OpenAdNetwork() != kMaxNetwork) LaunchDecision();
  loadIntersAndRVs();
}

// A network that serves the app-open ads has started: without a launch ad the
// menu is released on a following frame; with one, the launch ad is loaded.
void OpenAdsManager::LaunchDecision() {
  if (!LaunchRule()) {
    SendStartTimeOnce();
    // Update may already have released the menu under the same launch rule; then no timer is
    // needed.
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
  // The sent flag is set even when a manager is absent or a format is unused, so a later call does
  // not try that network again. If both networks serve interstitials, loadInterestitials is called
  // once for each.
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
    // A repeated launch request restarts the wait, so two waits never run side by side.
    if (launchWait_) StopRoutine(launchWait_);
    const Vantorix* v = Vantorix::Instance();
    launchWait_ = StartRoutine(LaunchWait(v ? v->maxWaitToShowOpenAd : 10.f));
  }
  // On low memory the wait just started is cancelled and the menu requested at once. A call that
  // is not for the launch only records isStartOpenAd and returns.
  if (LowMemoryStop()) {
    if (isLaunchAd) {
      if (launchWait_) StopRoutine(launchWait_);
      launchWait_ = {};
      RequestMenu("QualityPooer");
    }
    return;
  }
  Log("App-open ad units are not part of this build; the launch wait releases the main menu.");
}

engine::Routine OpenAdsManager::LaunchWait(float seconds) {
  co_await engine::WaitRealtime(seconds);
  // The handle is dropped once the wait is over, so no later code stops a finished routine.
  launchWait_ = {};
  const Vantorix* v = Vantorix::Instance();
  const engine::Scene* active = engine::scenes().activeScene();
  // The menu is requested only while the splash scene is still active. In another scene the wait
  // ends without any effect.
  if (v && active && active->name() == v->SplashSceneName) {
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
  // Update stops this routine on release; the test also covers a release that came just before it
  // resumed.
  if (mainMenuSet) co_return;
  Log(engine::Str("The hand-over did not end within ", seconds, " s; releasing the main menu."));
  RequestMenu("HandOverDeadline");
}

void OpenAdsManager::SendStartTimeOnce() {
  if (logOnce) return;
  // Set before the facade is looked up, so the single attempt is spent even when there is none.
  logOnce = true;
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  const double seconds = engine::platform().wallClock().UtcNow() - v->SDKStartTime;
  // Fractions are cut off, so 3.9 is sent as 3. The clamp comes before the cast because converting
  // a double outside int's range is undefined; a wall clock set back, giving -2, is sent as 0.
  const int n = static_cast<int>(std::clamp(std::trunc(seconds), 0.0, 2147483647.0));
  v->logEventWithIntValueParameter("SDKStartTime", "Seconds", n);
  Log(engine::Str("SDK Start Time is ", n));
}

}  // namespace pkg
