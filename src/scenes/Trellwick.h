#pragma once
// The gameplay scene: the yard, its stations and the store, clock, sound and
// HUD managers, laid out from assets/trellwick.json.
#include <string_view>

#include "engine/object/Scene.h"
#include "scenes/TrellwickConfig.h"

namespace game::scenes {

inline constexpr std::string_view kTrellwickScene = "Trellwick";

// The scene builder: reads the config file (TrellwickConfigPath); without
// one, or with one that cannot be used (reported in one error line; the
// program refuses such a file at start), the yard is built from the
// built-in defaults.
void BuildTrellwick(engine::Scene& scene);
// Builds from a given config (tests, tools); the config must be valid.
void BuildTrellwick(engine::Scene& scene, const TrellwickConfig& config);

}  // namespace game::scenes
