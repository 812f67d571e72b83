#pragma once
// The game-analytics wrapper (ByteBrew), on the facade's ByteBrewHelperObj,
// which starts inactive: EnableByteBrewAndAppsFlyer activates it once the
// main menu is released. The game sends its own events through it too
// (logEvent, logCustomEvent), through Instance() when it exists.
//
//  1. created (its object activated) with EnableByteBrew: registers as
//     Instance (a second one destroys its object) and mirrors every
//     FirebaseManager event while it exists
//  2. first tick: ByteBrew is initialised, then its remote values fetched
//  3. the fetch: once ByteBrew reports itself initialised, the remote
//     values are asked for and the retry timer stops; before, with network,
//     it tries again 3 real seconds later, at most kMaxRetries times a run
//  4. remote values arrived: the stored callback (setRemoteConfigOnSuccess)
//
// Every operation first needs EnableByteBrew; the level and ad operations
// also need ByteBrew initialised, the ad operations SendRevDataToBB. Values
// go as texts: "LevelNo" and "LevelType" are those of the last level
// progression, "CurrentDay" the days since the first run. Lines go to the
// device log as "Vantorix BB:: " + text; an error inside an operation is
// caught and logged ("Error in BB ...").
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object/World.h"
#include "services/FirebaseManager.h"

namespace pkg {

class ByteBrewHelper : public engine::Component, public ByteBrewMirror {
 public:
  static constexpr int kMaxRetries = 11;     // remote-value fetches retried a run
  static constexpr float kRetrySeconds = 3;  // real seconds between them
  static constexpr const char* kPrefix = "Vantorix BB:: ";

  ByteBrewHelper();
  ~ByteBrewHelper() override;
  static ByteBrewHelper* Instance() { return instance_; }

  // Build settings of the ByteBrew settings asset (never logged).
  std::string gameId, sdkKey;

  int totalInterestitialAds = 0;  // ads paid since the last level start
  int totalRewardedVideoAds = 0;
  int currentLevelNumber = 0;
  std::string currentLevelType = "Default";
  std::string currentLevelStatus = "Default";
  double LevelStartTime = 0;  // wall clock, UTC seconds
  int retryCounter = 0;
  std::function<void()> customRemoteValuesMethod;
  double TimeTakenInSeconds() const;

  void logEvent(std::string_view name) override;
  void logCustomEvent(std::string_view name, std::string_view key, std::string_view value) override;
  void logLevelProgression(LevelStatus status, LevelType type, int number, LevelFailReason reason) override;
  void logAdmobData(AdStatus status, AdFormats format, std::string_view placeholder,
                    std::string_view subPlaceholder, const std::optional<sdk::AdValue>& value) override;
  void logMaxAdData(AdStatus status, AdFormats format, std::string_view placeholder,
                    std::string_view subPlaceholder, const std::optional<sdk::MaxAdInfo>& info) override;
  void logPowerUpUsage(PowerUpNames standard, std::string_view gameName) override;
  void setRemoteConfigOnSuccess(std::function<void()> callback);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void FetchRemoteValues();
  engine::Routine RetryFetch();
  void OnRemoteValues();
  bool Enabled(std::string_view what) const;
  bool Initialised(std::string_view what) const;
  bool RevenueAllowed(std::string_view what) const;
  void AdPaidCounters(AdFormats format, std::string_view placeholder);
  static void Log(std::string_view text);

  static inline ByteBrewHelper* instance_ = nullptr;
  engine::RoutineHandle retry_;
};

}  // namespace pkg
