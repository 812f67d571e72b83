#pragma once
// Starts the walking animation of the ambient passers-by. A spline follower
// (configured in the scene) carries them along their path; at start-up this
// sets "Blend" to 0.5 (walking) on each of their animators.
#include <vector>

#include "engine/object/World.h"

namespace engine {
class Animator;
class SplinePath;
class SplineFollower;
}  // namespace engine

namespace game {

class NPCsManager : public engine::Component {
 public:
  // Scene settings.
  engine::SplinePath* paths = nullptr;     // the passers-by's path
  engine::SplineFollower* NPCs = nullptr;  // moves the passers-by along it
  std::vector<engine::Animator*> NPCsAnimators;

  void Start() override;
};

}  // namespace game
