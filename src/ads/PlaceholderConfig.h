#pragma once
// The placeholder configuration document ("AdsConfig"): its records and how
// a text becomes one.
//
// Members are matched by exact, case-sensitive name; a missing member keeps
// its default below, a missing object has all its members' defaults (every
// entry and sub-object exists after a read), and members no record declares
// are ignored.
//
//   Root         17 entries (Placeholder), in this order: one per
//                Placeholders value ("Default" ... "Shop"), then "BannerAds",
//                "OpenAds", "RVInters", "Configs"
//   Placeholder  "Name" (text, not read), then the AdType objects "Inter",
//                "RV", "SimpleBanner", "MedRect", "OpenAd", "RVInter", "Config"
//   AdType       the 35 members below; one record type for every format and
//                for the package's settings (the Config object of "Configs")
//
// ReadPlaceholderJson is all or nothing. It refuses, naming the member and
// the rule (and changing nothing the caller holds):
//   - text over the size limit or nested past the depth limit (the engine's
//     JSON limits: 256 KiB and 32 levels), or not JSON;
//   - a member of the wrong type or a number out of its type's range;
//   - the range rules, wherever the member appears: "StartFromSession",
//     "LaunchOpenAdSessionNumber" and "ResumeOpenAdSessionNumber" >= 0,
//     "SDK_adTimerInter" >= 0, "SDKmaxWaitToShowOpenAd" in [0, 60],
//     "SDKAdBreakTimer" >= kMinAdBreakSeconds.
// JSON null (the whole text) reads as "no document" (`empty`), not an error.
#include <optional>
#include <string>
#include <string_view>

#include "ads/Placeholders.h"
#include "engine/json/JsonRecord.h"

namespace pkg {

struct AdType {
  bool Enabled = false;
  int Network = 0;  // 1 AppLovin MAX, 2 AdMob, 3 the second MAX interstitial unit
  bool DoubleAds = false;
  bool Adaptive = false;
  bool ExpandableBanner = false;
  int StartFromSession = 0;
  bool ShowOnLaunch = false;
  bool ShowOnResume = false;
  bool PreLoadOpenAd = false;
  int LaunchOpenAdSessionNumber = 0;
  int ResumeOpenAdSessionNumber = 0;
  bool SDKEnableLogs = true;
  bool SDKDoubleBannerAds = true;
  bool SDKEnableQualityControl = false;
  int SDK_adTimerInter = 30;  // seconds
  bool SDKEnableFirebaseLogs = true;
  int SDKmaxWaitToShowOpenAd = 7;  // seconds
  int UserReviewLevelNo = 7;
  bool SDKTestMode = false;
  bool SDKEnableNoInternetCheck = false;
  bool SDKEnableInAppReview = false;
  int ReviewDialogType = 2;
  bool EnableNativeAds = false;
  bool DisableSDKOnLowMemory = false;
  bool SendRevDataToBB = false;
  bool EnableQualityAdjuster = false;
  bool LogAdRequests = false;
  bool LogBannerAdData = false;
  bool SDKEnableAdBreak = false;
  int SDKAdBreakTimer = 90;  // seconds
  bool byPassCutomRateUsDialog = true;
  bool ScreenNeverSleep = true;
  bool SDKEnableForceUpdate = true;
  int SDKAdsCounterForTracking = 3;
  bool LogAFExtraEvents = false;
};
JY_JSON_RECORD(AdType, Enabled, Network, DoubleAds, Adaptive, ExpandableBanner, StartFromSession,
               ShowOnLaunch, ShowOnResume, PreLoadOpenAd, LaunchOpenAdSessionNumber,
               ResumeOpenAdSessionNumber, SDKEnableLogs, SDKDoubleBannerAds, SDKEnableQualityControl,
               SDK_adTimerInter, SDKEnableFirebaseLogs, SDKmaxWaitToShowOpenAd, UserReviewLevelNo,
               SDKTestMode, SDKEnableNoInternetCheck, SDKEnableInAppReview, ReviewDialogType, EnableNativeAds,
               DisableSDKOnLowMemory, SendRevDataToBB, EnableQualityAdjuster, LogAdRequests, LogBannerAdData,
               SDKEnableAdBreak, SDKAdBreakTimer, byPassCutomRateUsDialog, ScreenNeverSleep,
               SDKEnableForceUpdate, SDKAdsCounterForTracking, LogAFExtraEvents)

struct Placeholder {
  std::string Name;
  AdType Inter, RV, SimpleBanner, MedRect, OpenAd, RVInter, Config;
};
JY_JSON_RECORD(Placeholder, Name, Inter, RV, SimpleBanner, MedRect, OpenAd, RVInter, Config)

struct Root {
  Placeholder Default, Menu, Selection, Selection1, LevelComplete, LevelFailed, GamePlay, GamePlay1, AdBreak,
      Revive, Reward, SkipLevel, Shop, BannerAds, OpenAds, RVInters, Configs;

  // The entries in member order (the traversal's order).
  static constexpr int kEntryCount = 17;
  const Placeholder& entry(int i) const;
  // The entry of a placeholder value (its name's entry).
  const Placeholder& entry(Placeholders p) const { return entry(static_cast<int>(p)); }
};
JY_JSON_RECORD(Root, Default, Menu, Selection, Selection1, LevelComplete, LevelFailed, GamePlay, GamePlay1,
               AdBreak, Revive, Reward, SkipLevel, Shop, BannerAds, OpenAds, RVInters, Configs)

inline constexpr int kMinAdBreakSeconds = 5;
inline constexpr int kMaxOpenAdWaitSeconds = 60;

struct PlaceholderRead {
  std::optional<Root> root;  // set when the text was read and every rule holds
  bool empty = false;        // the text was JSON null
  std::string error;         // why it was refused, member first
  bool ok() const { return root.has_value(); }
};
PlaceholderRead ReadPlaceholderJson(std::string_view text);

}  // namespace pkg
