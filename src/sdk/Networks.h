#pragma once
// The sandbox ad networks: AppLovin MAX and AdMob, their start and their
// full-screen units (interstitials, rewarded, rewarded interstitials; see
// FullScreenAds.h for AdMob's ad objects and AdScreen.h for the screen).
// Banners and app-open ads add their units here.
//
// MAX: the start callback listeners, the consent flag and the user id are
// recorded; InitializeSdk starts the network, whose initialised callback
// comes after the script's latency (or never); a second InitializeSdk
// starts nothing new. The mediation and creative debuggers are recorded.
// AdMob: the switch that makes it raise its ad events on the main thread and
// the consent it was given are recorded; Initialize starts it and its
// completion comes after the script's latency (or never); a second
// Initialize answers like the first.
//
// MAX full-screen units, by id (LoadInterstitial / IsInterstitialReady /
// ShowInterstitial, and the same for rewarded ads), report through the
// format's events (Interstitial, Rewarded):
//   load      before the start: OnAdLoadFailedEvent NotInitialized; while a
//             load is in flight: OnAdLoadFailedEvent AlreadyLoading; with an
//             ad ready: OnAdLoadedEvent again for it; else the unit's load
//             script: OnAdLoadedEvent (a new fill, its own creative id) or
//             OnAdLoadFailedEvent (offline: NoNetwork, whatever the script) or nothing
//   ready     a fill not yet shown and not expired; an expired fill is
//             reloaded by the network itself, reported like a load
//   show      not ready: OnAdDisplayFailedEvent NotReady; another ad up:
//             OnAdDisplayFailedEvent AlreadyShowing; a show step that is an
//             error: OnAdDisplayFailedEvent with its code; else the ad goes up
//             (the unit is empty again): OnAdDisplayedEvent,
//             OnAdRevenuePaidEvent, then (rewarded) OnAdReceivedRewardEvent
//             once watched out, OnAdHiddenEvent once closed
// A load that never answers stays in flight for the network's own
// kOwnLoadTimeoutSeconds, then ends without a callback.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/Event.h"

namespace sdk {

class Sandbox;

// An AdMob paid event's value: micros of the currency, with its code.
struct AdValue {
  long long valueMicros = 0;
  std::string currencyCode;  // "" when the network gave none
  int precision = 0;
};

// A MAX ad's information, as its events carry it.
struct MaxAdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;            // MAX's format label ("INTER", "REWARDED", ...)
  std::string networkName;         // the network that served it
  double revenue = 0;              // USD
  std::string creativeIdentifier;  // which fill this is (the sandbox numbers every fill)
};

struct MaxErrorInfo {
  int Code = 0;
  std::string Message;
};

struct MaxReward {
  std::string Label = "coins";
  int Amount = 1;
};

// The events of one MAX full-screen format (MaxSdkCallbacks.Interstitial,
// .Rewarded); every one carries the ad-unit id first.
struct MaxFullScreenEvents {
  engine::Event<std::string, MaxAdInfo> OnAdLoadedEvent;
  engine::Event<std::string, MaxErrorInfo> OnAdLoadFailedEvent;
  engine::Event<std::string, MaxAdInfo> OnAdDisplayedEvent;
  engine::Event<std::string, MaxErrorInfo, MaxAdInfo> OnAdDisplayFailedEvent;
  engine::Event<std::string, MaxAdInfo> OnAdClickedEvent;
  engine::Event<std::string, MaxAdInfo> OnAdRevenuePaidEvent;
  engine::Event<std::string, MaxReward, MaxAdInfo> OnAdReceivedRewardEvent;  // rewarded only
  engine::Event<std::string, MaxAdInfo> OnAdHiddenEvent;
};

struct AdUnitProfile;
struct ShowStep;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
struct AdRequest;
struct AdError;

class MaxSdk {
 public:
  enum class BannerPosition {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
  };
  struct SdkConfiguration {
    bool isSuccessfullyInitialized = true;
  };

  // Error codes (MAX's style).
  static constexpr int kNoFill = 204;
  static constexpr int kNoNetwork = -1009;
  static constexpr int kNotInitialized = -5001;
  static constexpr int kAlreadyLoading = -5201;
  static constexpr int kAlreadyShowing = -23;
  static constexpr int kNotReady = -24;
  static constexpr double kOwnLoadTimeoutSeconds = 60;  // real seconds

  explicit MaxSdk(Sandbox& sandbox) : sandbox_(sandbox) {}

  MaxFullScreenEvents Interstitial;
  MaxFullScreenEvents Rewarded;
  void LoadInterstitial(const std::string& adUnitId);
  bool IsInterstitialReady(const std::string& adUnitId) const;
  void ShowInterstitial(const std::string& adUnitId);
  void LoadRewardedAd(const std::string& adUnitId);
  bool IsRewardedAdReady(const std::string& adUnitId) const;
  void ShowRewardedAd(const std::string& adUnitId);
  // Loads asked of a unit this run (answered or not).
  int loadsRequested(const std::string& adUnitId) const;
  // The network's frame step: expired fills reloaded, stuck loads given up.
  void Tick();

  void AddSdkInitializedListener(std::function<void(const SdkConfiguration&)> listener);
  void SetHasUserConsent(bool consent) { hasUserConsent_ = consent; }
  void SetUserId(std::string id) { userId_ = std::move(id); }
  void InitializeSdk();
  bool IsInitialized() const { return initialized_; }
  void ShowMediationDebugger() { ++mediationDebuggerShown_; }
  void SetCreativeDebuggerEnabled(bool on) { creativeDebugger_ = on; }

  std::optional<bool> hasUserConsent() const { return hasUserConsent_; }
  const std::string& userId() const { return userId_; }
  int initializeCalls() const { return initializeCalls_; }
  int mediationDebuggerShown() const { return mediationDebuggerShown_; }
  std::optional<bool> creativeDebugger() const { return creativeDebugger_; }

 private:
  Sandbox& sandbox_;
  std::size_t cursor_ = 0;
  std::vector<std::function<void(const SdkConfiguration&)>> listeners_;
  std::optional<bool> hasUserConsent_;
  std::string userId_;
  bool initialized_ = false;
  bool starting_ = false;
  int initializeCalls_ = 0;
  int mediationDebuggerShown_ = 0;
  std::optional<bool> creativeDebugger_;

  struct Unit {
    bool rewarded = false;
    bool loading = false;
    bool ready = false;
    bool neverAnswers = false;    // the load in flight was scripted to get no answer
    std::uint64_t loadToken = 0;  // the load in flight
    double loadStartedAt = 0;     // real seconds
    double filledAt = 0;
    MaxAdInfo info;
    std::size_t loadCursor = 0, showCursor = 0;
    int loads = 0;
  };
  void Load(const std::string& id, bool rewarded);
  bool Ready(const std::string& id, bool rewarded) const;
  void Show(const std::string& id, bool rewarded);
  void StartLoad(Unit& unit, const std::string& id);
  const AdUnitProfile& ProfileOf(const std::string& id, bool rewarded) const;
  bool Expired(const Unit& unit, const std::string& id) const;
  MaxFullScreenEvents& EventsOf(bool rewarded) { return rewarded ? Rewarded : Interstitial; }
  std::map<std::string, Unit> units_;
  std::uint64_t nextToken_ = 0;
  std::uint64_t nextCreative_ = 0;
};

class MobileAds {
 public:
  enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
  };
  struct InitializationStatus {
    bool ready = true;
  };
  // The sandbox's test ad units (test mode uses them in place of the build's).
  static constexpr const char* kTestBannerId = "sandbox-admob-test-banner";
  static constexpr const char* kTestAppOpenId = "sandbox-admob-test-appopen";
  static constexpr const char* kTestInterstitialId = "sandbox-admob-test-interstitial";
  static constexpr const char* kTestRewardedId = "sandbox-admob-test-rewarded";
  static constexpr const char* kTestRewardedInterstitialId = "sandbox-admob-test-rewarded-interstitial";

  // Error codes (AdMob's style).
  static constexpr int kInternalError = 0;
  static constexpr int kInvalidRequest = 1;  // also a load while the unit's last one is in flight
  static constexpr int kNetworkError = 2;
  static constexpr int kNoFill = 3;
  static constexpr int kAdNotReady = 1;                 // a show of a spent, destroyed or expired ad
  static constexpr int kAnotherAdShowing = 3;           // a show while a full-screen ad is up
  static constexpr double kOwnLoadTimeoutSeconds = 60;  // real seconds

  explicit MobileAds(Sandbox& sandbox) : sandbox_(sandbox) {}

  using InterstitialLoaded = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
  using RewardedLoaded = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
  using RewardedInterstitialLoaded =
      std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;
  void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request, InterstitialLoaded done);
  void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, RewardedLoaded done);
  void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  RewardedInterstitialLoaded done);
  int loadsRequested(const std::string& adUnitId) const;
  void Tick();
  // The unit's profile and its show cursor (for the ad objects' shows).
  const AdUnitProfile& ProfileOf(const std::string& adUnitId, int format) const;
  std::size_t& showCursor(const std::string& adUnitId) { return units_[adUnitId].showCursor; }

  void RaiseAdEventsOnMainThread(bool on) { raiseOnMainThread_ = on; }
  bool raiseAdEventsOnMainThread() const { return raiseOnMainThread_; }
  void SetUserConsent(bool consent) { userConsent_ = consent; }
  std::optional<bool> userConsent() const { return userConsent_; }
  void Initialize(std::function<void(const InitializationStatus&)> completion);
  bool IsInitialized() const { return initialized_; }
  int initializeCalls() const { return initializeCalls_; }

 private:
  Sandbox& sandbox_;
  std::size_t cursor_ = 0;
  bool raiseOnMainThread_ = false;
  std::optional<bool> userConsent_;
  bool initialized_ = false;
  int initializeCalls_ = 0;

  struct Unit {
    bool loading = false;
    bool neverAnswers = false;  // the load in flight was scripted to get no answer
    std::uint64_t loadToken = 0;
    double loadStartedAt = 0;  // real seconds
    std::size_t loadCursor = 0, showCursor = 0;
    int loads = 0;
  };
  template <class Ad>
  void Load(const std::string& id, int format,
            std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)> done);
  std::map<std::string, Unit> units_;
  std::uint64_t nextToken_ = 0;
  std::uint64_t nextSerial_ = 0;
};

}  // namespace sdk
