/*
 * Scales the velocity by frame time, keeping speed independent of frame rate.
 */
#include "player/Movement.h"

namespace game {

void Movement::Update() { transform().Translate(movementVector * engine::time().deltaTime()); }

}  // namespace game
