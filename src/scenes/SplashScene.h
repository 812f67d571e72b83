#pragma once
// The splash scene, the first of a run: its loading bar (Splash) and the
// monetisation package's persistent object, which survives every later
// scene load:
//   "Vantorix"  the package's canvas (drawn above every scene's, see
//               engine/ui/Canvas.h) with the facade (Vantorix), the
//               hand-over (OpenAdsManager), the interstitials
//               (InterestitialsManager), the rewarded videos (RVManager),
//               the review manager (GooglePlayReviewManager), the sandbox
//               store's screens (SandboxScreens) and the sandbox ads' view;
//               its children: the quality adjuster's object (its
//               ResolutionChanged halves the render scale), the rewarded
//               interstitial's object (RVInterObj, inactive), the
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
};

void BuildSplash(engine::Scene& scene);
// The package's persistent object alone (tests that need no splash).
engine::GameObject& BuildPackageObject(const PackageSettings& settings = {});

}  // namespace game::scenes
