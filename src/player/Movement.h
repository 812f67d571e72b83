#pragma once
// Pushes its object at a constant velocity (world units per second of game time).
#include "engine/object/World.h"

namespace game {

class Movement : public engine::Component {
 public:
  engine::Vec3 movementVector{0, 0, 0};
  void Update() override;
};

// A marker component of the scene with no behaviour of its own.
class CleanerHandler : public engine::Component {};

}  // namespace game
