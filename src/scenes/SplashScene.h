#pragma once
// The splash scene, the first of a run: its loading bar (Splash) and the
// monetisation package's persistent object, which survives every later
// scene load:
//   "Vantorix"  the package's canvas (drawn above every scene's, see
//               engine/ui/Canvas.h) with the facade (Vantorix), the
//               hand-over and app-open ads (OpenAdsManager), the
//               interstitials (InterestitialsManager), the rewarded videos
//               (RVManager), the banners (AdmobBanners, MaxBanners), the
//               review manager (GooglePlayReviewManager), the sandbox
//               store's screens (SandboxScreens) and the sandbox ads' views;
//               its children: the quality adjuster's object (its
//               ResolutionChanged halves the render scale), the attribution
//               and game-analytics objects (AppsFlyerObj, ByteBrewHelperObj,
//               inactive until the menu's release), the rewarded
//               interstitial's object (RVInterObj, inactive), the sandbox
//               banner strips, the app-open backdrop (OpenAdBG), the
//               no-internet dialog, the rate-us dialog, the tracking
//               dialogs, the store's review sheet and update screen, the
//               sandbox ad panel and the toast (all hidden;
//               PackageDialogs.h), in drawing order
//   "PreemptANRs"  the ANR watchdog's starter, kept across scene loads
// The package's build settings (scene names, ad-unit ids, the child-directed
// tag) are set here, in PackageSettings.
#include <string>
#include <string_view>

#include "engine/object/Scene.h"

namespace game::scenes {

inline constexpr std::string_view kSplashScene = "Splash";

struct PackageSettings {
  std::string splashScene = std::string(kSplashScene);
  std::string mainMenuScene = "MainMenu";
  bool isChildDirected = false;
  // The ad units (the sandbox networks serve any id).
  std::string admobInterstitial = "sandbox-admob-interstitial";
  std::string admobRewarded = "sandbox-admob-rewarded";
  std::string admobRewardedInterstitial = "sandbox-admob-rewarded-interstitial";
  std::string maxInterstitial = "sandbox-max-interstitial";
  std::string maxSecondInterstitial = "sandbox-max-interstitial-2";
  std::string maxRewarded = "sandbox-max-rewarded";
  std::string admobAppOpen = "sandbox-admob-appopen";
  std::string admobBanner = "sandbox-admob-banner";
  std::string admobMediumRectangle = "sandbox-admob-mrec";
  std::string maxAppOpen = "sandbox-max-appopen";
  std::string maxBanner = "sandbox-max-banner";
  std::string maxMrec = "sandbox-max-mrec";
  // Attribution and game analytics (keys are handed to their services only:
  // never logged or shown).
  bool enableAppsFlyer = true;
  std::string appsFlyerKey = "sandbox-appsflyer-dev-key";
  std::string storeId = "sandbox-store-id";
  bool enableByteBrew = true;
  std::string byteBrewGameId = "sandbox-bytebrew-game";
  std::string byteBrewKey = "sandbox-bytebrew-sdk-key";
};

void BuildSplash(engine::Scene& scene);
// The package's persistent object alone (tests that need no splash).
engine::GameObject& BuildPackageObject(const PackageSettings& settings = {});

}  // namespace game::scenes
