#pragma once
// Keeps the world's navigation mesh in step with the yard.
//
// Contract:
//  1. The builder fills floors and obstacles, sets the gates as the saved
//     game will have them, and calls Bake once, inside the scene's build, so
//     the mesh exists before any agent wakes.
//  2. An obstacle with a gate counts only while its gate object is shown
//     (active in the hierarchy, not destroyed); one without a gate always
//     counts. The expansion wall and the junk piles behind it are gated.
//  3. In LateUpdate, when any gate differs from the state it had at the last
//     bake, the mesh is baked again from the gates as they are now. So the
//     area behind the wall becomes walkable on the frame the expansion opens
//     (the level-up hides the wall), and a game loaded past the expansion
//     (the store hides wall and piles at start-up) re-bakes on its first
//     frame. Agents on the old mesh are carried over by the bake.
//  4. A failed bake keeps the old mesh, logs one error line and is not
//     retried until a gate changes again.
// Checking the gates allocates nothing; only a re-bake does.
#include <string>
#include <vector>

#include "engine/nav/Navigation.h"
#include "engine/object/World.h"

namespace engine {
class BoxCollider;
}

namespace game::scenes {

class NavFloorBaker : public engine::Component {
 public:
  struct Obstacle {
    engine::NavObstacle box;
    engine::Ref<engine::GameObject> gate;  // empty: always an obstacle
    bool gated = false;
  };

  engine::NavBakeSettings settings;
  std::vector<engine::NavFloor> floors;
  std::vector<Obstacle> obstacles;

  // The walkable floor under a level plane's renderer bounds.
  void AddFloor(const engine::GameObject& plane);
  // The box of a collider as placed now (centre, scaled size, yaw).
  static engine::NavObstacle BoxOf(const engine::BoxCollider& box);
  void AddObstacle(const engine::BoxCollider& box, engine::GameObject* gate = nullptr);

  // Bakes now from the gates as they are; false (and one error line) when the
  // bake fails.
  bool Bake();
  int bakes() const { return bakes_; }  // successful bakes so far

  void LateUpdate() override;

 private:
  static bool Shown(const Obstacle& o);

  engine::NavBakeInput input_;    // reused by every bake
  std::vector<char> bakedShown_;  // gate state of each obstacle at the last bake
  int bakes_ = 0;
};

}  // namespace game::scenes
