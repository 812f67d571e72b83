#pragma once
// Every scene of the game under its name, registered with the scene manager
// at start-up (and by tests that load a scene).
#include <memory>

#include "engine/object/Scene.h"

namespace game::scenes {

struct TrellwickConfig;

// With a yard, the gameplay scene is built from it (the program reads the
// file once, at start); without, its builder reads the file at every load.
void RegisterScenes(engine::SceneManager& scenes, std::shared_ptr<const TrellwickConfig> yard = nullptr);

}  // namespace game::scenes
