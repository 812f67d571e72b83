#pragma once
// The monetisation package's facade: the one object the game talks to. It
// lives on the package's persistent object, made in the splash scene, and
// survives every later scene load.
//
// Singleton: the first component made registers itself; a second one is left
// alone and not registered. Instance() returns the registered one, or finds
// one in the loaded scenes (and registers it and keeps it across loads).
//
// Start-up (the splash scene; VantorixStartup.cpp):
//  1. first tick: the main menu loads in the background, held back;
//     SDKStartTime := now (UTC); the shipped placeholder configuration is
//     read and its Configs entry copied (ConfigCopy.h, local order); then
//     the start values below (so for those settings the remote step is the
//     one that counts); the start-up routine begins
//  2. at the end of that frame: the session is counted ("SDKsessionNumber"
//     + 1, written at once), the days since the first run worked out; with
//     network, consent is asked (with a 5 s fail-safe), without it Firebase
//     is requested at once
//  3. consent answered: an error, a form error, or any finished form
//     requests Firebase (also when ads may not be requested: start-up must
//     go on); an answer after the fail-safe fired does nothing
//  4. every tick: a Firebase request is consumed (FirebaseManager::
//     InitializeFirebase), then a review request (the store's sheet, through
//     GooglePlayReviewManager), then the LTV update of revenue reported since
//  5. StartOpenAdLogic: only the first caller hands over to OpenAdsManager;
//     every call stops a running Firebase fail-safe
//  6. setMainmenuScene: lets the held-back menu in (never twice)
// Every callback of an outside service reaches this object through the
// main-thread queue (only ever posted to; see MainThread.h), and every entry
// point that changes the package's state asserts the main thread in debug
// builds.
//
// Full-screen requests (VantorixAds.cpp), each inside a catch-all that logs
// and answers "nothing shown":
//   ShowInterestitial      no network (checkForNoInternetDialog) -> false;
//                          low-memory stop -> false; placeholder and
//                          sub-placeholder stored; InterestitialsManager
//   showRewardedVideoAds   placeholder and sub-placeholder stored; then
//                          (once initVantorix has run) the low-memory stop;
//                          no network: the toast; else RVManager, and the
//                          toast when nothing was shown
//   showRVInter            likewise through AdmobRVInter when the
//                          "RVInters" entry is on AdMob, else as a
//                          rewarded video with RVInter_subPlaceholder
// Before initVantorix every one of them is refused (RequireInitialized).
// The ad break (setAdBreakCallBack): one timer at a time on game time
// (AdBreakTimer seconds, read when each wait starts; a paused game, or an
// ad on screen, holds it); a new registration stops the running one.
//
// initVantorix (the game's first scene, once a run): quality control when
// configured; the review ticket prepared unless the low-memory stop is armed
// (logged when it holds); the "SDKInfo" event; the store update check when
// EnableForceUpdate is on, under the same rule; initialised; the
// no-internet setting from PrefStore "EnableNoInternetCheck".
//
// Review (VantorixDevice.cpp): ShowRateUsDialog(level) starts the rating
// flow only past the low-memory stop, with reviews enabled, never once
// "userhasreviewed" is set, and only at UserReviewLevelNo; then the
// package's dialog, or the store's sheet at once with
// byPassCutomRateUsDialog. openReviewDialogByGoogle only raises a flag that
// the next tick turns into the store's sheet.
// Update check (startCheckingForAnUpdate, once a run): the store's update
// information; on success a flexible update started with the open-ad pause
// set, waited for frame by frame, then the pause's release started and the
// update completed (a running app afterwards logs the completion's error).
// A format request before it is refused by RequireInitialized: one error
// line, the request dropped, never the application closed.
//
// Clocks: the fail-safes, the open-ad pause's release and the hand-over's
// waits run on real (unscaled) time, as the outside services they wait for
// do; dates (SDKStartTime, lastAdShownTime, the first session) are the wall
// clock's (engine/platform/WallClock.h).
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/Placeholders.h"
#include "engine/object/World.h"
#include "sdk/AppUpdate.h"
#include "sdk/Consent.h"
#include "sdk/Networks.h"
#include "services/AnalyticsEnums.h"

namespace engine {
struct AsyncOperation;
}

namespace pkg {

// A runtime setting: a public field with a plain getter and setter.
#define VX_SETTING(Type, Name, Initial)   \
  Type Name = Initial;                    \
  Type get##Name() const { return Name; } \
  void set##Name(Type v) { Name = v; }

class Vantorix : public engine::Component {
 public:
  using Placeholders = pkg::Placeholders;

  static constexpr const char* sdkVersion = "Vantorix_4.9";
  static constexpr const char* kLogPrefix = "Vantorix: ";
  static constexpr const char* kLogsDisabled = "Vantorix: All Logs are Disabled";
  static constexpr const char* kNotInitialized =
      "!!!!SDK is not Initialized. Make sure you have called init funtion.!!!";
  static constexpr const char* kLowMemoryStop = "Device Quality Poor : SDK Working Stopped.";
  static constexpr const char* kSessionKey = "SDKsessionNumber";
  static constexpr const char* kFirstSessionKey = "FirstSessionDate";
  static constexpr const char* kNoInternetCheckKey = "EnableNoInternetCheck";
  static constexpr const char* kLtvKey = "userLevelLTV";
  static constexpr float kFailSafeSeconds = 5;         // real seconds: consent and Firebase fail-safes
  static constexpr float kOpenAdPauseSeconds = 15;     // real seconds until the open-ad pause ends
  static constexpr float kNoInternetTimeScale = 0.1f;  // the game's speed under the no-internet dialog

  Vantorix();
  ~Vantorix() override;
  static Vantorix* Instance();
  // The registered instance, without searching the scenes (null when none).
  static Vantorix* Registered() { return instance_; }
  // The package's log: through the registered facade's log, or with its
  // prefix straight to the device log when there is none.
  static void Log(std::string_view text);

  // Scene settings (build configuration, set by the splash scene).
  std::string SplashSceneName;
  std::string MainMenuSceneName;
  bool EnableByteBrew = false;
  bool EnableAppsflyer = true;
  std::string AppsFlyerID, ItunesID;
  bool EnableBannerOnInit = false;
  bool isChildDirected = false;
  std::string AdmobOpenAdID, AdmobBannerID, AdmobBigBannerID, AdmobInterID, AdmobRVideoID, AdmobRVInterID;
  std::string ApplovinOpenAdID, ApplovinBannerUnitID, ApplovinBigBannerUnitID, ApplovoinInterestitialUnitID,
      ApplovoinInterestitialUnitIDWithoutAdmob, ApplovoinRewardedVideoUnitID;
  engine::GameObject* ByteBrewHelperObj = nullptr;
  engine::GameObject* AppsFlyerObj = nullptr;
  engine::GameObject* OpenAdBG = nullptr;
  engine::GameObject* RateUsDialog = nullptr;
  engine::GameObject* QualityAdjusterObj = nullptr;
  engine::GameObject* NoInternetDialog = nullptr;
  engine::GameObject* RVInterObj = nullptr;

  // Runtime settings (values of a new component; the start values of the
  // start-up are in VantorixStartup.cpp).
  VX_SETTING(bool, EnableLogs, true)
  VX_SETTING(bool, DoubleBannerAds, true)
  VX_SETTING(bool, EnableNoInternetCheck, false)
  VX_SETTING(bool, EnableQualityControl, false)
  VX_SETTING(int, adTimerInter, 0)  // seconds between full-screen ads
  VX_SETTING(bool, enableFirebaseLogs, true)
  VX_SETTING(int, UserReviewLevelNo, 3)
  VX_SETTING(float, maxWaitToShowOpenAd, 10.f)  // real seconds
  VX_SETTING(bool, isTestModeEnabled, false)
  VX_SETTING(bool, EnableForceUpdate, true)
  VX_SETTING(bool, EnableAdBreak, false)
  VX_SETTING(int, AdBreakTimer, 60)  // seconds
  VX_SETTING(bool, byPassCutomRateUsDialog, false)
  VX_SETTING(bool, LogAFExtraEvents, false)
  VX_SETTING(Placeholders, Placeholder_Banner, Placeholders::Default)
  VX_SETTING(Placeholders, Placeholder_BigBanner, Placeholders::Default)
  VX_SETTING(Placeholders, Placeholder_Inter, Placeholders::Default)
  VX_SETTING(Placeholders, Placeholder_RV, Placeholders::Default)
  VX_SETTING(Placeholders, Placeholder_RVInter, Placeholders::Default)
  VX_SETTING(Placeholders, Placeholder_OpenAd, Placeholders::Default)
  VX_SETTING(bool, BannerExpandable, false)
  VX_SETTING(bool, isBannerClicked, false)
  VX_SETTING(bool, AdShowingAtTheMoment, false)
  VX_SETTING(std::string, currentActiveSceneName, "")
  VX_SETTING(double, lastAdShownTime, 0)  // wall clock, UTC seconds
  VX_SETTING(bool, AdsSDKInitialized, false)
  VX_SETTING(bool, SDKInitCallSent, false)
  VX_SETTING(bool, bannerCalledBeforeInit, false)
  VX_SETTING(bool, bannerHideCallSent, false)
  VX_SETTING(bool, bigBannerHideCallSent, false)
  VX_SETTING(bool, bannerBeingShown, false)
  VX_SETTING(bool, BigbannerBeingShown, false)
  VX_SETTING(bool, OpenAdCheck_BannerBeingShown, false)
  VX_SETTING(bool, OpenAdCheck_BigBannerBeingShown, false)
  VX_SETTING(int, SDKsessionNumber, 0)
  VX_SETTING(double, SDKStartTime, 0)  // wall clock, UTC seconds

  // The sub-placeholders of the last request of each format (properties).
  const std::string& banner_subPlaceholder() const { return subPlaceholders_[0]; }
  void banner_subPlaceholder(std::string v) { subPlaceholders_[0] = std::move(v); }
  const std::string& Bigbanner_subPlaceholder() const { return subPlaceholders_[1]; }
  void Bigbanner_subPlaceholder(std::string v) { subPlaceholders_[1] = std::move(v); }
  const std::string& Inter_subPlaceholder() const { return subPlaceholders_[2]; }
  void Inter_subPlaceholder(std::string v) { subPlaceholders_[2] = std::move(v); }
  const std::string& RV_subPlaceholder() const { return subPlaceholders_[3]; }
  void RV_subPlaceholder(std::string v) { subPlaceholders_[3] = std::move(v); }
  const std::string& RVInter_subPlaceholder() const { return subPlaceholders_[4]; }
  void RVInter_subPlaceholder(std::string v) { subPlaceholders_[4] = std::move(v); }

  // Other state.
  std::function<void()> SDKInitSuccessCallback;
  bool StartFirebaseInitialization = false;
  bool ConsentFailSafeApplied = false;
  bool runOnce = false;
  bool logOnce = true;
  bool logNoInternetOnceOnly = true;
  bool flg_openGoogleReviewDialog = false;
  bool logLTV = false;
  bool pauseOpenAds = false;
  int FocusCounter = 0;
  int UserDayPlayingTheGame = 0;  // days since the first run
  // Revenue reported since the last tick (amount in currency units, format
  // name), applied in order by the tick.
  struct Revenue {
    double amount;
    std::string format;
  };
  std::vector<Revenue> pendingRevenue;
  double userLevelLTV = 0;
  double previousOnedayAdRevenueCache = 0;

  // Start-up and initialisation.
  void initVantorix(sdk::MobileAds::AdPosition admobPosition, sdk::MaxSdk::BannerPosition maxPosition,
                    bool isDefaultBannerAdaptive);
  bool isSDKInitialized() const { return AdsSDKInitialized; }
  void setSDKInitCallback(std::function<void()> callback) { SDKInitSuccessCallback = std::move(callback); }
  void StartFirebaseInitializations();
  void ATTStatusRecieved(int status);
  void StartOpenAdLogic(std::string_view caller);
  void startFirebaseBackupCoroutine();
  engine::Routine StartOpenAdLogic_cr(float delaySeconds);
  void LoadSceneForMainMenu();
  void setMainmenuScene(std::string_view callingPlace);
  bool isSceneMainMenu() const;
  int CalculateDaysPlayingGame();
  // The guard of every format request: false (and the error line) before
  // initVantorix has run.
  bool RequireInitialized();

  // Full-screen ads: the show guards, the queries and the ad break.
  bool ShowInterestitial(Placeholders placeholder, std::string_view subPlaceholder,
                         std::function<void()> adClosed = nullptr);
  // true when an ad was put on screen.
  bool showRewardedVideoAds(Placeholders placeholder, std::string_view subPlaceholder,
                            std::function<void()> rewarded, std::function<void()> failed = nullptr);
  bool showRVInter(Placeholders placeholder, std::string_view subPlaceholder, std::function<void()> rewarded,
                   std::function<void()> failed = nullptr);
  bool isRewardedVideoAvailable(Placeholders placeholder, bool loadIfMissing);
  bool isInterestitialAvailable(Placeholders placeholder, bool loadIfMissing);
  bool isRewardedInterestitialAvailble();
  // More than adTimerInter seconds since the last full-screen ad.
  bool canShowInterBecauseOfTimeCheck();
  void setAdBreakCallBack(std::function<void()> callback, bool runOnlyOnce);
  void stopAdBreakLogic();
  bool isAdBreakRunning() const;

  // The rating flow and the store update (VantorixDevice.cpp).
  static constexpr const char* kUserReviewKey = "userhasreviewed";
  bool ShowRateUsDialog(int level);
  void openReviewDialogByGoogle() { flg_openGoogleReviewDialog = true; }
  void setUserReviewValue(int value);
  int getUserReviewValue() const;
  void startCheckingForAnUpdate();
  sdk::AppUpdate* appUpdateManager = nullptr;
  std::optional<sdk::AppUpdateInfo> appUpdateInfoResult;
  sdk::AppUpdateOptions appUpdateOptions;
  bool updateCheckRunning() const { return static_cast<bool>(updateCheck_); }

  // Common services.
  void log(std::string_view text);
  void LogException(const std::exception* exception, std::string_view text);
  bool checkForInternetOnly() const;
  bool checkForNoInternetDialog();
  void disableNoInternetDialog();
  void _ShowAndroidToastMessage(std::string_view text);
  void pauseOpenAdsTemporarily();
  void enableOpenAdsWhichWereTemporarilyPaused();
  bool getIfOpenAdsArePaused() const { return pauseOpenAds; }
  bool isOpenAdsPaused() const { return pauseOpenAds; }
  bool canShowDoubleBanners() const { return DoubleBannerAds; }
  static int getSessionNumber();
  void enabelRVInterAds();
  void updateUserLevelLTV(double revenue, std::string_view format);

  // Forwarding to FirebaseManager, arguments unchanged.
  void logEvent(std::string_view name);
  void logEventWithStringValueParameter(std::string_view name, std::string_view parameter,
                                        std::string_view value);
  void logEventWithIntValueParameter(std::string_view name, std::string_view parameter, int value);
  void logLevelProgression(LevelStatus status, LevelType type, int number, LevelFailReason reason);
  void logPowerUpUsage(PowerUpNames standard, std::string_view gameName);
  long long getRemoteLong(std::string_view key, long long fallback);
  bool getRemoteValuebool(std::string_view key, bool fallback);
  double getValueDouble(std::string_view key, double fallback);
  std::string getValueString(std::string_view key, std::string fallback);
  void setFirebaseRemoteFuntionsForGameLogic(
      std::function<void(std::map<std::string, std::string>&)> defaults, std::function<void()> afterApply);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  engine::Routine StartupRoutine();
  engine::Routine ConsentFailSafe();
  engine::Routine OpenAdPauseRelease();
  engine::Routine AdBreakTimerRoutine(bool runOnlyOnce);
  engine::Routine UpdateCheck();
  // initVantorix steps 2 and 4: whether the low-memory switch-off lets the
  // step run (logging the stop when it holds).
  bool LowMemorySwitchOffAllows();
  void StartConsent();
  void OnConsentInfoUpdated(std::optional<sdk::FormError> error);
  void OnConsentFormDone(std::optional<sdk::FormError> error);
  void AssignStartValues();
  void ApplyRevenue();
  void OnSceneLoaded(const std::string& name);
  bool IsRegistered() const { return instance_ == this; }

  static inline Vantorix* instance_ = nullptr;
  std::string subPlaceholders_[5] = {"Default", "Default", "Default", "Default", "Default"};
  std::shared_ptr<engine::AsyncOperation> mainMenuLoad_;
  engine::RoutineHandle consentFailSafe_, firebaseFailSafe_, openAdPauseRelease_, adBreak_, updateCheck_;
  std::function<void()> adBreakCallback_;
  bool updateChecked_ = false;
  std::optional<sdk::AppUpdateInfoResult> updateInfoAnswer_;
  std::optional<sdk::AppUpdateErrorCode> updateCompleteAnswer_;
  engine::ListenerId sceneListener_ = 0;
  bool menuReleased_ = false;
  bool consentAnswered_ = false;
  bool consentFormAnswered_ = false;
};

#undef VX_SETTING

}  // namespace pkg
