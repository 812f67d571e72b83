#pragma once
// The hand-over from the splash scene to the main menu, on the package's
// object. App-open ads themselves (the launch and resume ads, preloading,
// the backdrop) join this component later; today a wanted launch ad is
// waited for and the launch wait releases the menu.
//
// Per-frame tick, in this order:
//  1. StartOpenAdLogic set (by the facade, Vantorix::StartOpenAdLogic):
//     cleared; the hand-over deadline starts; without network the menu is
//     requested ("FailSafeOpenAds"); with the launch rule false it is
//     requested at once; then InitMaxSDK
//  2. shouldSetMainMenu set and the menu not yet released: cleared; the
//     facade's setMainmenuScene with menuCallingPlace; mainMenuSet (once)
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
#include <string>

#include "engine/object/World.h"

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

  void InitMaxSDK();
  void InitAdmobSDK();
  void LoadOpenAds(bool isLaunchAd);
  void loadIntersAndRVs();
  // The launch rule: a launch app-open ad is wanted this session.
  bool LaunchRule();
  // The app-open entry's network (1 MAX; any other value AdMob).
  int OpenAdNetwork() const;

  void Awake() override;
  void Update() override;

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

  static inline OpenAdsManager* instance_ = nullptr;
  engine::RoutineHandle releaseTimer_, launchWait_, deadline_;
  bool admobInitRequested_ = false;
};

}  // namespace pkg
