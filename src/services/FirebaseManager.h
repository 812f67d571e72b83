#pragma once
// The package's bridge to Firebase Analytics and Remote Config, and the one
// place where analytics events are built.
//
// A plain object of the run (the world): Instance() makes it on first use;
// IfExists() is for callers that only log when the package is there (the
// game's level calls).
//
// Start-up (InitializeFirebase, called once by the facade's tick):
//  1. the thresholds from LTVjson; AdsJson := the shipped "AdsConfig" text
//  2. no network: the hand-over is triggered ("Call from Default") and
//     Firebase stays unready for the run
//  3. the facade's Firebase fail-safe (5 s) while the hand-over is still due
//  4. the dependency check; its continuation (a worker thread) only posts to
//     the main thread. Available: the defaults ("LTVjson_Android" and
//     "AdsConfig", plus the game's own), registered; then ready, fetch with
//     the 12 h cache, activate, and apply (below) whether the fetch
//     succeeded or not. Missing: the hand-over ("Call from Default") and the
//     facade's no-internet check.
//  Every continuation runs on the main thread, through the main-thread queue.
//
// Applying remote configuration (setUpSDKAfterFBInit, at most once a run):
//  1. the remote "AdsConfig" text, when longer than 50 characters, goes to
//     the placeholder reader, which replaces the tree only with a document
//     that passes every rule (a refused one is logged with its member; the
//     current tree stays and the rest of this step runs)
//  2. the settings copied from the current tree (ConfigCopy.h, remote order)
//  3. LTVjson := the remote "LTVjson_Android" text
//  4. PrefStore "EnableNoInternetCheck" := the facade's setting, written out
//  5. the game's hook; 6. the summary line; 7. test ad units in test mode;
//  8. the facade's last-ad time moved back by adTimerInter; 9. the hand-over
//     ("Call from Default")
//
// Events: every operation mirrors to the ByteBrew wrapper when one is
// installed (byteBrew), checks its switches in the documented order, and
// sends through the sandbox's Firebase Analytics. The low-memory stop
// (LowMemoryStop.h) holds back level, power-up and parameterised plain
// events; enableFirebaseLogs off holds back ad, level and power-up events;
// logEvent goes through both.
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/Placeholders.h"
#include "engine/object/Event.h"
#include "engine/object/WorldExtension.h"
#include "sdk/AnalyticsRecord.h"
#include "sdk/Networks.h"
#include "services/AnalyticsEnums.h"

namespace sdk {
enum class DependencyStatus;
struct FetchResult;
}  // namespace sdk

namespace pkg {

// The game-analytics wrapper (ByteBrew) that every event is mirrored to; its
// component installs itself in FirebaseManager::byteBrew while it exists.
class ByteBrewMirror {
 public:
  virtual ~ByteBrewMirror() = default;
  virtual void logEvent(std::string_view name) = 0;
  virtual void logCustomEvent(std::string_view name, std::string_view key, std::string_view value) = 0;
  virtual void logLevelProgression(LevelStatus status, LevelType type, int number,
                                   LevelFailReason reason) = 0;
  virtual void logAdmobData(AdStatus status, AdFormats format, std::string_view placeholder,
                            std::string_view subPlaceholder, const std::optional<sdk::AdValue>& value) = 0;
  virtual void logMaxAdData(AdStatus status, AdFormats format, std::string_view placeholder,
                            std::string_view subPlaceholder, const std::optional<sdk::MaxAdInfo>& info) = 0;
  virtual void logPowerUpUsage(PowerUpNames standard, std::string_view gameName) = 0;
};

// The attribution wrapper's level events (AppsFlyer).
class AppsFlyerLevels {
 public:
  virtual ~AppsFlyerLevels() = default;
  virtual void logAppsFlyerLevelAchieved(LevelStatus status, LevelType type, int number) = 0;
};

// The attribution wrapper's revenue reports (AppsFlyer's trackAdmobRevenue
// and its ad-revenue connector): every AdMob revenue handler reports its
// paid value here when one is installed, and every MAX paid impression its
// revenue.
class AppsFlyerRevenue {
 public:
  virtual ~AppsFlyerRevenue() = default;
  virtual void trackAdmobRevenue(const sdk::AdValue& value, AdFormats format) = 0;
  virtual void trackMaxRevenue(const sdk::MaxAdInfo&, AdFormats) {}
};

class FirebaseManager : public engine::WorldExtension {
 public:
  using LevelType = pkg::LevelType;
  using LevelStatus = pkg::LevelStatus;
  using AdFormats = pkg::AdFormats;
  using AdStatus = pkg::AdStatus;
  using LevelFailReason = pkg::LevelFailReason;
  using PowerUpNames = pkg::PowerUpNames;
  using Defaults = std::map<std::string, std::string>;

  static constexpr const char* kAdsConfigKey = "AdsConfig";
  static constexpr const char* kLtvKey = "LTVjson_Android";
  static constexpr const char* kDefaultLtvJson =
      R"({"ltvjson":{"AdLTV_OneDay_Top10Percent":0.035131999931763858,"AdLTV_OneDay_Top20Percent":0.013849999872036278,)"
      R"("AdLTV_OneDay_Top30Percent":0.0071549999993294477,"AdLTV_OneDay_Top40Percent":0.0039739999629091471,)"
      R"("AdLTV_OneDay_Top50Percent":0.0024639999028295279}})";
  static constexpr std::size_t kMinRemoteAdsConfig = 50;  // a remote text must be longer
  static constexpr double kFetchCacheSeconds = 12 * 3600;

  FirebaseManager();
  static FirebaseManager& Instance();
  static FirebaseManager* IfExists();

  // Fields, in declaration order.
  std::optional<Defaults> defaults;
  std::function<void(Defaults&)> customRemoteValuesFuntion;
  std::function<void()> setGameLogicRemoteValuesFuntion;
  bool _FirebaseOkToUse = false;
  int currentLevelNumber = -1;
  std::string currentLevelType = "Default";
  std::string currentLevelStatus = "Default";
  bool logAdRequests = false;
  bool logBannerAdData = false;
  bool canCallStartUpScene = true;
  std::string AdsJson;
  bool EnableNativeAds = false;
  bool EnableQualityAdjuster = false;
  bool DisableSDKOnLowMemory = false;
  bool SendRevDataToBB = false;
  std::string LTVjson = kDefaultLtvJson;
  double LtvDay1Top10 = 0, LtvDay1Top20 = 0, LtvDay1Top30 = 0, LtvDay1Top40 = 0, LtvDay1Top50 = 0;

  // Raised by logAdmobData and logMaxAdData for every ad event, before any
  // switch holds the event back: the game counts the full-screen ads shown.
  engine::Event<AdStatus, AdFormats> onAdData;

  // Installed by the wrappers while they exist; null otherwise.
  ByteBrewMirror* byteBrew = nullptr;
  AppsFlyerLevels* appsFlyer = nullptr;
  AppsFlyerRevenue* appsFlyerRevenue = nullptr;
  // The low-memory stop's "no adjuster" line was written this run.
  bool lowMemoryStopMissingLogged = false;

  void InitializeFirebase();
  void setUpSDKAfterFBInit();
  void loadLTVData();

  void logAdmobData(AdStatus status, AdFormats format, Placeholders placeholder,
                    std::string_view subPlaceholder, const std::optional<sdk::AdValue>& value = std::nullopt);
  void logMaxAdData(AdStatus status, AdFormats format, Placeholders placeholder,
                    std::string_view subPlaceholder,
                    const std::optional<sdk::MaxAdInfo>& info = std::nullopt);
  void logLevelProgression(LevelStatus status, LevelType type, int number, LevelFailReason reason);
  void logPowerUpUsage(PowerUpNames standard, std::string_view gameName);
  void logEvent(std::string_view name);
  void logEventWithIntValueParameter(std::string_view name, std::string_view parameter, int value);
  void LogEventWithStringValueParameter(std::string_view name, std::string_view parameter,
                                        std::string_view value);

  long long GetRemoteLong(std::string_view key, long long fallback);
  bool GetRemoteValueBool(std::string_view key, bool fallback);
  double GetRemoteValueDouble(std::string_view key, double fallback);
  std::string GetRemoteValueString(std::string_view key, std::string fallback);
  void setFirebaseRemoteValuesGameLogicFN(std::function<void(Defaults&)> customDefaults,
                                          std::function<void()> afterApply);

  bool shouldShowOpenAdsOnStartUpBasedOnSessionNumber();
  // The resume rule: more than kResumeAfterSeconds since the last
  // full-screen ad, the open-ad pause off, and the session at least the
  // OpenAds entry's "ResumeOpenAdSessionNumber".
  bool shouldShowOpenAdOnAppStateChanged();
  static constexpr double kResumeAfterSeconds = 30.0;  // wall-clock seconds
  void updateSessionNumber();
  bool isFirebaseOkToUse() const { return _FirebaseOkToUse; }
  void log(std::string_view text);

  bool remoteConfigApplied() const { return remoteApplied_; }

 private:
  void OnDependencies(sdk::DependencyStatus status);
  void OnDefaultsSet();
  void OnFetched(const sdk::FetchResult& result);
  void OnActivated(const sdk::FetchResult& result);
  void SendEvent(std::string_view name, std::vector<sdk::Param> params);

  bool initialized_ = false;
  bool dependenciesAnswered_ = false;
  bool fetchAnswered_ = false;
  bool remoteApplied_ = false;
};

}  // namespace pkg
