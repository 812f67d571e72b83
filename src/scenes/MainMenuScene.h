#pragma once
// The main menu scene: a canvas with the title, the play and exit buttons, the
// saved cash, a native ad's card ("NativeAdCard", shown only when the
// configuration enables native ads) and the loading overlay (hidden until
// play is pressed), with MainMenu wired to them; the daily reminder
// (DailyNotification, every 24 hours from the last start); and LowMemory,
// which switches the engine's log off for the rest of the run.
#include <string_view>

#include "engine/object/Scene.h"

namespace game::scenes {

inline constexpr std::string_view kMainMenuScene = "MainMenu";

struct MainMenuSettings {
  // Place LowMemory in the scene. LowMemory survives scene loads, so a later
  // visit to the menu adds no second one. A front end that shows the log
  // (--verbose) builds the menu without it.
  bool silenceLog = true;
};

// The shipped menu (with LowMemory).
void BuildMainMenu(engine::Scene& scene);
void BuildMainMenu(engine::Scene& scene, const MainMenuSettings& settings);

}  // namespace game::scenes
