#pragma once
// The splash scene, the first of a run: its loading bar (Splash) and the
// monetisation package's persistent object, which survives every later
// scene load:
//   "Vantorix"  the package's canvas (drawn above every scene's, see
//               engine/ui/Canvas.h) with the facade (Vantorix) and the
//               hand-over (OpenAdsManager), the review manager
//               (GooglePlayReviewManager) and the sandbox store's screens
//               (SandboxScreens); its children: the quality adjuster's
//               object (its ResolutionChanged halves the render scale), the
//               no-internet dialog, the rate-us dialog, the tracking
//               dialogs, the store's review sheet and update screen and the
//               toast (all hidden; PackageDialogs.h)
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
};

void BuildSplash(engine::Scene& scene);
// The package's persistent object alone (tests that need no splash).
engine::GameObject& BuildPackageObject(const PackageSettings& settings = {});

}  // namespace game::scenes
