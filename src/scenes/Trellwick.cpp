/*
 * Builds the gameplay scene by running the area methods in a fixed order over one shared context.
 * The overload without a config loads the file, or falls back to a default config, and passes the
 * result to the other overload, whose builder lives only for that call.
 */
#include "scenes/Trellwick.h"

#include <utility>

#include "engine/object/World.h"
#include "scenes/TrellwickBuilder.h"

namespace game::scenes {

engine::GameObject& TrellwickContext::Keep(engine::GameObject& go, std::string key) {
  index->Add(key.empty() ? go.name() : std::move(key), go);
  return go;
}

TrellwickBuilder::TrellwickBuilder(engine::Scene& scene, TrellwickConfig config) {
  ctx_.config = std::move(config);
  ctx_.scene = &scene;
}

void TrellwickBuilder::Build() {
  // The root and its index come before any area, because Keep writes through ctx_.index, which is
  // null until then.
  ctx_.root = &engine::CreateObject(std::string(kTrellwickScene));
  ctx_.index = &ctx_.root->AddComponent<SceneIndex>();
  Managers();
  RegisterScreen();
  Hud();
  Sound();
  Yard();
  Stations();
  MessField();
  Counter();
  Points();
  Levels();
  Customers();
  PassersBy();
  Navigation();
  Lighting();
  ClockEvents();
  Player();
  Tools();
  Props();
  Tablet();
  Catalogue();
  Bills();
  Billboards();
  Purchases();
  Settings();
  Report();
  Tutorial();
  Package();
}

void BuildTrellwick(engine::Scene& scene, const TrellwickConfig& config) {
  TrellwickBuilder builder(scene, config);
  builder.Build();
}

void BuildTrellwick(engine::Scene& scene) {
  const std::string path = TrellwickConfigPath();
  TrellwickConfigLoad load = LoadTrellwickConfig(path);
  if (load.missing)
    engine::log().Info(
        engine::Str("Trellwick: no yard configuration at ", path, "; building the built-in yard"));
  // The return below keeps load.config from being dereferenced unless ok() held.
  if (!load.ok()) {
    engine::log().Error(
        engine::Str("Trellwick: ", load.error, " (building the yard from the built-in defaults)"));
    BuildTrellwick(scene, TrellwickConfig{});
    return;
  }
  BuildTrellwick(scene, *load.config);
}

}  // namespace game::scenes
