/*
 * Maps scene names to their build functions and registers them with the scene manager.
 */
#include "scenes/SceneRegistry.h"

#include <array>
#include <string_view>

#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"
#include "scenes/Trellwick.h"

namespace game::scenes {

namespace {

// A plain function pointer holds no settings, so overloaded builders are cast to their
// one-argument form.
struct SceneEntry {
  std::string_view name;
  void (*build)(engine::Scene&);
};

// One row per scene.
constexpr std::array kScenes{
    SceneEntry{kSplashScene, &BuildSplash},
    SceneEntry{kMainMenuScene, static_cast<void (*)(engine::Scene&)>(&BuildMainMenu)},
    SceneEntry{kTrellwickScene, static_cast<void (*)(engine::Scene&)>(&BuildTrellwick)},
};

}  // namespace

void RegisterScenes(engine::SceneManager& scenes, std::shared_ptr<const TrellwickConfig> yard) {
  for (const SceneEntry& entry : kScenes) scenes.Register(std::string(entry.name), entry.build);
  // With a configuration, the yard's name is registered again after the table's row. The callback
  // shares ownership of the configuration, which therefore lives as long as the callback does.
  if (yard)
    scenes.Register(std::string(kTrellwickScene),
                    [yard = std::move(yard)](engine::Scene& scene) { BuildTrellwick(scene, *yard); });
}

}  // namespace game::scenes
