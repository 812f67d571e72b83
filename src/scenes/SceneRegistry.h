#pragma once
// Every scene of the game under its name, registered with the scene manager
// at start-up (and by tests that load a scene).
#include "engine/object/Scene.h"

namespace game::scenes {

void RegisterScenes(engine::SceneManager& scenes);

}  // namespace game::scenes
