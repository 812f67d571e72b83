#pragma once
// The attribution wrapper (AppsFlyer), on the facade's AppsFlyerObj, which
// starts inactive: EnableByteBrewAndAppsFlyer activates it once the main
// menu is released and runs initAppsFlyer.
//
// Created (its object activated): registers as Instance, ObjAddedToScene,
// survives scene loads, and installs itself as FirebaseManager's revenue
// and level reporter (removed again when it goes).
// initAppsFlyer (only with ObjAddedToScene and EnableAppsflyer): debug
// logging := test mode; child-directed: TCF collection off and consent data
// of a GDPR user with no consent; init with the key and store id, this
// component receiving the conversion callbacks (logged only); the
// ad-revenue connector; start; with Firebase usable the messaging token
// becomes the uninstall token; AppsFlyerInit_Sent.
// Reports (refused with their line unless started and in the scene):
//   trackAdmobRevenue  "Admob" / Google AdMob, the value's currency,
//                      micros / 1,000,000, "ad_type" = the format's name
//   trackMaxRevenue    the MAX network / AppLovin MAX, "USD", the revenue,
//                      "ad_unit" and "ad_type" = MAX's format label
//   after either, for OpenAd and later formats with LogAFExtraEvents:
//   "af_ad_view" with "ad_type"
//   logAppsFlyerLevelAchieved  LevelComplete with LogAFExtraEvents only:
//                      "af_level_achieved" and "af_level_achieved_" + level
// The key and store id are handed to AppsFlyer only: never logged.
#include <string>

#include "engine/object/World.h"
#include "services/FirebaseManager.h"

namespace pkg {

class Vantorix_AppsFlyer : public engine::Component, public AppsFlyerRevenue, public AppsFlyerLevels {
 public:
  static constexpr const char* kRefused =
      "Either AppsFlyer SDK is not Inited or AppsFlyer Vantorix Obj is Not Placed in Scene";

  Vantorix_AppsFlyer();
  ~Vantorix_AppsFlyer() override;
  static Vantorix_AppsFlyer* Registered() { return instance_; }

  bool AppsFlyerInit_Sent = false;
  bool ObjAddedToScene = false;
  bool callbackNotSet = false;

  void initAppsFlyer();
  void trackAdmobRevenue(const sdk::AdValue& value, AdFormats format) override;
  void trackMaxRevenue(const sdk::MaxAdInfo& info, AdFormats format) override;
  void logAppsFlyerLevelAchieved(LevelStatus status, LevelType type, int number) override;

  void Awake() override;
  void OnDestroy() override;

 private:
  bool Allowed();
  void ExtraAdView(AdFormats format);
  static inline Vantorix_AppsFlyer* instance_ = nullptr;
};

}  // namespace pkg
