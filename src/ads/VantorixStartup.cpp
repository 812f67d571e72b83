// The facade's start-up sequence, its per-frame tick and initVantorix.
#include <cmath>
#include <limits>

#include "ads/MainThread.h"
#include "ads/OpenAdsManager.h"
#include "ads/PlaceholderReader.h"
#include "ads/Vantorix.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "sdk/Consent.h"
#include "sdk/Device.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"
#include "services/GooglePlayReviewManager.h"

namespace pkg {

namespace {
constexpr const char* kTimerCaller = "Call from Timer Logic";
}

// Only the registered facade is kept across scene loads; a second one goes away with its scene.
void Vantorix::Awake() {
  if (IsRegistered()) engine::scenes().DontDestroyOnLoad(gameObject());
}

void Vantorix::Start() {
  if (!IsRegistered()) return;  // a second facade stays idle
  engine::RequireMainThread("Vantorix::Start");
  // Begun first so that the menu loads while the rest of the start-up runs. It cannot appear
  // early, as its activation is held until setMainmenuScene.
  LoadSceneForMainMenu();
  SDKStartTime = engine::platform().wallClock().UtcNow();
  PlaceholderReader::Instance().getfromFile();
  log("Start Method Called.");
  previousOnedayAdRevenueCache = engine::prefs().GetFloat(kLtvKey, 0);
  currentActiveSceneName = SplashSceneName;
  // The listener captures this, so OnDisable must remove it with the stored id before the object
  // goes away.
  sceneListener_ =
      engine::scenes().sceneLoaded.AddListener([this](const std::string& name) { OnSceneLoaded(name); });
  // Has to precede the routine, which reads and raises flags that belong to this state.
  AssignStartValues();
  StartRoutine(StartupRoutine());
}

// Puts the run's state back to known values, overwriting what was set on these fields before
// Start. Some are temporary: initVantorix later raises SDKInitCallSent and AdsSDKInitialized and
// replaces EnableNoInternetCheck with the stored preference.
void Vantorix::AssignStartValues() {
  AdShowingAtTheMoment = false;
  DoubleBannerAds = false;
  EnableNoInternetCheck = true;
  EnableQualityControl = true;
  lastAdShownTime = engine::platform().wallClock().UtcNow();
  adTimerInter = 0;
  enableFirebaseLogs = true;
  AdsSDKInitialized = false;
  bannerCalledBeforeInit = false;
  bannerHideCallSent = false;
  bigBannerHideCallSent = false;
  bannerBeingShown = false;
  BigbannerBeingShown = false;
  UserReviewLevelNo = 3;
  maxWaitToShowOpenAd = 10;
  isTestModeEnabled = false;
  OpenAdCheck_BannerBeingShown = false;
  OpenAdCheck_BigBannerBeingShown = false;
  EnableForceUpdate = true;
  SDKInitCallSent = false;
}

// Zero stands for no listener, so a second disable does not remove anything twice.
void Vantorix::OnDisable() {
  if (sceneListener_) engine::scenes().sceneLoaded.RemoveListener(sceneListener_);
  sceneListener_ = 0;
}

// Ignores the name it is given and records the active scene instead, because a loaded scene need
// not be the active one. With no active scene the old name stays.
void Vantorix::OnSceneLoaded(const std::string&) {
  if (const engine::Scene* active = engine::scenes().activeScene()) currentActiveSceneName = active->name();
}

// Turns raised flags into work on the next frame, so the code that raises them need not call the
// services itself. Each flag is lowered before its work starts, which keeps a request raised
// during that work for the following frame.
void Vantorix::Update() {
  if (!IsRegistered()) return;
  // Several paths raise this flag: consent, its fail-safe, an offline start. Raises between two
  // frames collapse into one InitializeFirebase call.
  if (StartFirebaseInitialization) {
    StartFirebaseInitialization = false;
    FirebaseManager::Instance().InitializeFirebase();
  }
  if (flg_openGoogleReviewDialog) {
    flg_openGoogleReviewDialog = false;
    if (GooglePlayReviewManager* reviews = GooglePlayReviewManager::Instance()) reviews->ShowRateUsDialog();
  }
  if (logLTV) {
    logLTV = false;
    ApplyRevenue();
  }
}

// ------------------------------------------------------------ start-up ---

engine::Routine Vantorix::StartupRoutine() {
  co_await engine::EndOfFrame();
  FirebaseManager::Instance().updateSessionNumber();
  UserDayPlayingTheGame = CalculateDaysPlayingGame();
  // Firebase waits for consent only when there is a connection. Offline no answer can be expected,
  // so its start is requested straight away.
  if (checkForInternetOnly()) {
    StartConsent();
    // Guards against a consent request that is never answered, which would otherwise hold Firebase
    // back for the whole run.
    consentFailSafe_ = StartRoutine(ConsentFailSafe());
  } else {
    StartFirebaseInitialization = true;
  }
}

void Vantorix::StartConsent() {
  log("Consent Started.");
  // An answer may come after the facade is gone; the reference then yields null and the answer is
  // dropped.
  engine::Ref<Vantorix> self(this);
  sdk::Sandbox::Get().consent().Update(sdk::ConsentRequestParameters{isChildDirected},
                                       OnMainThread([self](std::optional<sdk::FormError> error) {
                                         if (Vantorix* v = self.get())
                                           v->OnConsentInfoUpdated(std::move(error));
                                       }));
}

// Takes the first answer to the consent request. An error releases Firebase directly; success goes
// on to the form, and OnConsentFormDone releases it. In this way a failed consent service does not
// block the start-up.
void Vantorix::OnConsentInfoUpdated(std::optional<sdk::FormError> error) {
  // The fail-safe has already released Firebase, so a late answer must not open a form in the
  // middle of the run.
  if (ConsentFailSafeApplied) {
    log("Consent answered after its fail-safe; the answer is ignored.");
    return;
  }
  if (consentAnswered_) {
    log("Consent answered twice; the second answer is ignored.");
    return;
  }
  consentAnswered_ = true;
  // From here the timer no longer runs, so the user may take as long as needed over the form; its
  // completion callback is then what raises the Firebase flag.
  if (consentFailSafe_) StopRoutine(consentFailSafe_);
  consentFailSafe_ = {};
  if (error) {
    log(engine::Str("Error in OnConsentInfoUpdated ", error->message));
    StartFirebaseInitialization = true;
    return;
  }
  engine::Ref<Vantorix> self(this);
  sdk::Sandbox::Get().consent().LoadAndShowConsentFormIfRequired(
      OnMainThread([self](std::optional<sdk::FormError> formError) {
        if (Vantorix* v = self.get()) v->OnConsentFormDone(std::move(formError));
      }));
}

void Vantorix::OnConsentFormDone(std::optional<sdk::FormError> error) {
  // The form's first result counts, so a repeated callback cannot raise the flag again and
  // initialize Firebase a second time.
  if (consentFormAnswered_) return;
  consentFormAnswered_ = true;
  if (error) {
    log(engine::Str("Consent form error ", error->code, ": ", error->message));
    StartFirebaseInitialization = true;
    return;
  }
  // A refusal is logged and changes nothing in the sequence: the flag below is raised in either
  // case.
  if (!sdk::Sandbox::Get().consent().CanRequestAds())
    log("Consent: ads may not be requested; Firebase starts all the same.");
  StartFirebaseInitialization = true;
}

// Runs only to its end if OnConsentInfoUpdated has not stopped it. It then releases Firebase and
// raises ConsentFailSafeApplied, which makes that method ignore a later answer. The wait counts
// real seconds.
engine::Routine Vantorix::ConsentFailSafe() {
  co_await engine::WaitRealtime(kFailSafeSeconds);
  consentFailSafe_ = {};
  StartFirebaseInitialization = true;
  ConsentFailSafeApplied = true;
  log("Consent Fail Safe Applied.");
}

void Vantorix::StartFirebaseInitializations() { StartFirebaseInitialization = true; }

void Vantorix::ATTStatusRecieved(int status) {
  if (status != 100) StartFirebaseInitialization = true;
  log("ByeBrew Initiated...");
}

// Hands over to OpenAdsManager once: the first caller to find canCallStartUpScene raised lowers
// it, and later callers just log. The regular path and the fail-safe timer can therefore both call
// it, in either order.
void Vantorix::StartOpenAdLogic(std::string_view caller) {
  engine::RequireMainThread("Vantorix::StartOpenAdLogic");
  FirebaseManager& fm = FirebaseManager::Instance();
  if (fm.canCallStartUpScene) {
    if (OpenAdsManager* m = OpenAdsManager::Instance())
      m->StartOpenAdLogic = true;
    else
      engine::log().Error(engine::Str(kLogPrefix, "no OpenAdsManager to hand over to"));
    fm.canCallStartUpScene = false;
    log(engine::Str("CanCallStartupScene from ", caller));
  } else {
    log(engine::Str("Cannot Call StartOpenAdLogic because of the check.: ", caller));
  }
  // Stopped whether or not the hand-over took place, as the timer has no work left after this
  // call.
  if (firebaseFailSafe_) StopRoutine(firebaseFailSafe_);
  firebaseFailSafe_ = {};
}

// Restarts the countdown when called again, so there is at most one timer and it runs the full
// kFailSafeSeconds from the latest call.
void Vantorix::startFirebaseBackupCoroutine() {
  if (firebaseFailSafe_) StopRoutine(firebaseFailSafe_);
  firebaseFailSafe_ = StartRoutine(StartOpenAdLogic_cr(kFailSafeSeconds));
}

engine::Routine Vantorix::StartOpenAdLogic_cr(float delaySeconds) {
  co_await engine::WaitRealtime(delaySeconds);
  // Cleared before the call below, which stops whatever routine this handle names; otherwise the
  // routine would try to stop itself.
  firebaseFailSafe_ = {};
  log("Firebase Fail Safe Applied.");
  StartOpenAdLogic(kTimerCaller);
}

void Vantorix::LoadSceneForMainMenu() {
  if (mainMenuLoad_) {
    log("The main menu is loading already.");
    return;
  }
  mainMenuLoad_ = engine::scenes().LoadSceneAsync(MainMenuSceneName);
  // Set right after the load is requested, so the scene loads in the background but waits for its
  // release. LoadSceneAsync may give null, and setMainmenuScene then logs that and returns.
  if (mainMenuLoad_) mainMenuLoad_->allowSceneActivation = false;
}

// Releases the preloaded menu scene, at most once. It never loads by itself, so
// LoadSceneForMainMenu has to come first.
void Vantorix::setMainmenuScene(std::string_view callingPlace) {
  engine::RequireMainThread("Vantorix::setMainmenuScene");
  const engine::Scene* active = engine::scenes().activeScene();
  if (active && active->name() == MainMenuSceneName) return;
  if (!mainMenuLoad_) {
    log(engine::Str("Setting Main Menu Error : SceneSwitchasyncOperation is Null from ", callingPlace));
    return;
  }
  // Needed besides the scene name test above: after the release the splash can remain the active
  // scene for a while, and a second caller would pass that test.
  if (menuReleased_) {
    log(engine::Str("The main menu is released already; not again from ", callingPlace));
    return;
  }
  menuReleased_ = true;
  mainMenuLoad_->allowSceneActivation = true;
  log(engine::Str("Call sent to Show MainMenu from ", callingPlace));
}

// Reports OpenAdsManager's mainMenuSet and not the active scene, so it can differ from
// currentActiveSceneName. Without a manager it is false.
bool Vantorix::isSceneMainMenu() const {
  const OpenAdsManager* m = OpenAdsManager::Instance();
  return m && m->mainMenuSet;
}

// Counts full 24-hour spans since the stored first run, not calendar dates. From
// 2024-01-31T09:30:00 to 2024-02-02T09:00:00 is 47.5 hours, or 1.98 days, which floors to 1.
int Vantorix::CalculateDaysPlayingGame() {
  const engine::WallClock& clock = engine::platform().wallClock();
  const double now = clock.LocalNow();
  engine::PrefStore& prefs = engine::prefs();
  // The first run stores its own time and is day 0; later runs read that text and do not rewrite
  // it.
  if (!prefs.HasKey(kFirstSessionKey)) {
    prefs.SetString(kFirstSessionKey, engine::WallClock::FormatLocal(now));
    log("User Play Day is 0");
    return 0;
  }
  const std::string text = prefs.GetString(kFirstSessionKey);
  const std::optional<double> first = engine::WallClock::ParseLocal(text);
  if (!first) {
    log(engine::Str("Exception in Day Calculation : '", text,
                    "' is not a local date-time of the form 2024-01-31T09:30:00"));
    return 0;
  }
  // A clock set back before the first run counts no days.
  const double days = std::floor((now - *first) / engine::WallClock::kSecondsPerDay);
  // Clamped before the cast, since converting a double outside the range of int is undefined. A
  // clock half a day before the first run gives -0.5, which floors to -1 and ends as 0.
  const int result = days <= 0                                 ? 0
                     : days >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                               : static_cast<int>(days);
  log(engine::Str("User Play Day is ", result));
  return result;
}

// ------------------------------------------------------- initVantorix ---

void Vantorix::initVantorix(sdk::MobileAds::AdPosition, sdk::MaxSdk::BannerPosition, bool) {
  engine::RequireMainThread("Vantorix::initVantorix");
  // A second call returns before anything is logged or started. runOnce is raised further down,
  // after quality control and the review data.
  if (runOnce) return;
  engine::log().Info(engine::Str("SDK VERSION: ", sdkVersion));
  if (EnableQualityControl) {
    sdk::PlatformClasses& classes = sdk::Sandbox::Get().platformClasses();
    classes.CallStatic("QualityControl", "create");
    classes.CallStatic("QualityControl", "start");
    log("QC Started");
  }
  // The same low-memory switch gates the review data here and the update check below; the rest of
  // the method runs regardless of it.
  if (LowMemorySwitchOffAllows())
    if (GooglePlayReviewManager* reviews = GooglePlayReviewManager::Instance()) reviews->loadData();
  runOnce = true;
  logEventWithStringValueParameter("SDKInfo", "Version", sdkVersion);
  if (!EnableForceUpdate)
    log("App Update is Disabled.");
  else if (LowMemorySwitchOffAllows())
    startCheckingForAnUpdate();
  // Opens the guards elsewhere: rewarded requests test SDKInitCallSent, and open ads on return
  // test AdsSDKInitialized. Until this point both refuse.
  SDKInitCallSent = true;
  AdsSDKInitialized = true;
  // Replaces the true set at start-up. Only a stored 1 keeps the check on; a missing key reads as
  // 0 and turns it off.
  EnableNoInternetCheck = engine::prefs().GetInt(kNoInternetCheckKey, 0) == 1;
  log(engine::Str("Internet Check Value is ", EnableNoInternetCheck));
}

}  // namespace pkg
