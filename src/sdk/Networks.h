#pragma once
// The sandbox ad networks' start: AppLovin MAX and AdMob. The formats
// (interstitials, rewarded, banners, app-open ads) add their units here.
//
// MAX: the start callback listeners, the consent flag and the user id are
// recorded; InitializeSdk starts the network, whose initialised callback
// comes after the script's latency (or never); a second InitializeSdk
// starts nothing new. The mediation and creative debuggers are recorded.
// AdMob: the switch that makes it raise its ad events on the main thread and
// the consent it was given are recorded; Initialize starts it and its
// completion comes after the script's latency (or never); a second
// Initialize answers like the first.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

class Sandbox;

// An AdMob paid event's value: micros of the currency, with its code.
struct AdValue {
  long long valueMicros = 0;
  std::string currencyCode;  // "" when the network gave none
  int precision = 0;
};

// A MAX ad's information, as its revenue and click events carry it.
struct MaxAdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;     // MAX's format label ("INTER", "REWARDED", ...)
  std::string networkName;  // the network that served it
  double revenue = 0;       // USD
};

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

  explicit MaxSdk(Sandbox& sandbox) : sandbox_(sandbox) {}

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

  explicit MobileAds(Sandbox& sandbox) : sandbox_(sandbox) {}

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
};

}  // namespace sdk
