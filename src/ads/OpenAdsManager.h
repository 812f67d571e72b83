#pragma once
// The hand-over from the splash scene to the main menu, and app-open ads,
// on the package's object.
//
// Per-frame tick, in this order:
//  1. StartOpenAdLogic set (by the facade, Vantorix::StartOpenAdLogic):
//     cleared; the hand-over deadline starts; without network the menu is
//     requested ("FailSafeOpenAds"); with the launch rule false it is
//     requested at once; then InitMaxSDK
//  2. shouldSetMainMenu set and the menu not yet released: cleared; the
//     facade's setMainmenuScene with menuCallingPlace; mainMenuSet (once)
//  3. ShowOpenAd set: cleared; showOpenAds
//  4. loadOpenAdsForPreloading set: cleared; LoadOpenAds for a resume ad
//  5. the close watchdog (ShowLog, FullScreenShow.h): an app-open ad whose
//     close never comes counts as closed once the application is back
//
// App-open ads ("Network" of the OpenAds entry: 1 MAX, else AdMob):
//   LoadOpenAds(launch)  a launch ad starts the launch wait; the low-memory
//                        stop releases the menu ("QualityPooer"); else the
//                        network's app-open load
//   loaded               a launch ad (or any ad without preloading) is shown
//                        on the next tick; the preload retry counter resets
//   load failed          backdrop hidden; in the splash the menu is released
//                        and the launch wait stopped; MAX retries a preload
//                        at most 3 times in a row
//   showOpenAds          "SDKStartTime" once; a launch ad after its wait ran
//                        out is dropped; else the ad goes up with the
//                        backdrop and the banners hidden for it, or (not
//                        ready) the backdrop goes and, in the splash, the
//                        menu is released; a failed attempt with preloading
//                        loads the next ad
//   shown / closed / failed   isShowingOpenAd; on a close (or failure) the
//                        banners come back with their stored placement; in
//                        the splash the menu is released and lastAdShownTime
//                        set adTimerInter seconds back (an interstitial may
//                        follow at once), elsewhere to now
//   paid                 once per show: after the menu's release to
//                        attribution and as AdPaid; before it, buffered
//                        (Vantorix::setBufferDataObjs) for the release
// Resume ads (checkForOpenAdsOnStateChanged, from the facade's focus
// handling): with focus, the OpenAds entry's "ShowOnResume", the resume
// rule and no full-screen ad up: placeholder Revive, the backdrop, and the
// preloaded ad shown (or one loaded and shown when it comes). A resume ad
// has the launch ad's deadline: maxWaitToShowOpenAd real seconds after the
// return, with nothing on screen, the backdrop goes and a later ad is
// dropped, so a slow load never pops up in the middle of play.
// InitMaxSDK: MAX starts when the configuration uses it (with the player's
// consent and the device's attribution id), else AdMob directly when it is
// used. MAX started: debuggers, MaxSDKInitted; for an app-open network of 1
// the launch rule decides ("SDKStartTime" and the release timer, or the
// launch ad); then AdMob or the first loads. AdMob starts after its
// main-thread switch is set; started: AdmobSDKInitted, the same launch
// decision for other app-open networks, then the first loads. The networks'
// callbacks only post to the main thread; duplicates are ignored.
//
// The first loads (loadIntersAndRVs), once per started network: the
// interstitials and rewarded videos of the formats it serves, and on AdMob
// the rewarded interstitial when its "RVInters" entry is enabled there.
//
// Releases: every path requests the menu through shouldSetMainMenu with its
// calling place; the tick releases it exactly once. The release timer
// resumes on the frame after it starts ("DelayedLoadMenu"); the launch wait
// lasts maxWaitToShowOpenAd real seconds ("MaxWaitToSwitchScenes"); the
// hand-over deadline, maxWaitToShowOpenAd + kDeadlineGraceSeconds real
// seconds after the hand-over starts ("HandOverDeadline"), covers networks
// that never start and configurations whose launch-ad network nothing
// starts.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/FullScreenShow.h"
#include "engine/object/World.h"
#include "sdk/FullScreenAds.h"

namespace pkg {

class OpenAdsManager : public engine::Component {
 public:
  static constexpr float kDeadlineGraceSeconds = 5;  // real seconds past the launch wait

  OpenAdsManager();
  ~OpenAdsManager() override;
  static OpenAdsManager* Instance();
  // The registered instance, without searching the scenes (null when none).
  static OpenAdsManager* Registered() { return instance_; }

  // Fields (false or empty at creation unless noted).
  bool AdmobSDKInitted = false;
  bool MaxSDKInitted = false;
  bool isShowingOpenAd = false;
  bool shouldSetMainMenu = false;
  bool ShowOpenAd = false;
  std::string menuCallingPlace = "Default";
  bool StartOpenAdLogic = false;
  bool TimerOverForOpenAdToShow = false;
  bool mainMenuSet = false;
  bool preLoadOpenAd = false;
  bool loadOpenAdsForPreloading = false;
  bool isStartOpenAd = false;
  bool logOnce = false;  // "SDKStartTime" sent
  int OpenAdFailedCounter = 0;
  bool AdLoadCallSentForMax = false;
  bool AdLoadCallSentForAdmob = false;
  std::shared_ptr<sdk::AppOpenAd> appOpenAd;  // the loaded AdMob ad
  sdk::AdRequest adRequest;                   // of the last AdMob load

  void InitMaxSDK();
  void InitAdmobSDK();
  void LoadOpenAds(bool isLaunchAd);
  void showOpenAds();
  void checkForOpenAdsOnStateChanged(bool hasFocus);
  void loadIntersAndRVs();
  // The launch rule: a launch app-open ad is wanted this session.
  bool LaunchRule();
  // The app-open entry's network (1 MAX; any other value AdMob).
  int OpenAdNetwork() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnMaxStarted();
  void OnAdmobStarted();
  void LaunchDecision();
  void SendStartTimeOnce();
  void StartReleaseTimer();
  void RequestMenu(const char* place);
  engine::Routine ReleaseTimer();
  engine::Routine LaunchWait(float seconds);
  engine::Routine HandOverDeadline(float seconds);
  engine::Routine ResumeDeadline(float seconds);
  bool InSplash() const;
  void Backdrop(bool on);
  void StopLaunchWait();
  void HideBannersForAd();
  void RestoreBanners();
  void OnLoaded();
  void OnLoadFailed(const std::string& reason, const char* place, bool retryPreload);
  void OnAdmobLoaded(std::shared_ptr<sdk::AppOpenAd> ad, std::optional<sdk::AdError> error);
  void AttachAdmob(const std::shared_ptr<sdk::AppOpenAd>& ad);
  void OnShown();
  void CloseMax();
  void CloseAdmob();
  void FailedToShow(bool max, const std::string& message);
  void Paid(bool max, const std::optional<sdk::AdValue>& value, const std::optional<sdk::MaxAdInfo>& info);
  void RegisterMaxCallbacks();

  static inline OpenAdsManager* instance_ = nullptr;
  engine::RoutineHandle releaseTimer_, launchWait_, deadline_, resumeDeadline_;
  bool admobInitRequested_ = false;
  ShowLog shows_;
  std::string maxFill_;  // the creative of the MAX ad loaded last
  std::vector<engine::ListenerId> maxListeners_;
};

}  // namespace pkg
