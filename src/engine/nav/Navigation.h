#pragma once
// The world's navigation: one navigation mesh baked from the walkable floor and
// the obstacle boxes of a scene, and the crowd that moves the agents on it.
//
// Contract:
//  1. Bake builds a new mesh and, only when that succeeds, replaces the old
//     one; agents that were on the old mesh are placed on the new one at their
//     transforms' positions and re-plan towards their destinations. A failed
//     bake leaves the current mesh and agents as they were.
//  2. Positions at this interface are floor positions: y is the height of the
//     floor the point stands on (the mesh itself lies about one cell above it;
//     that offset never shows outside this module).
//  3. Step(dt) runs in phase 1 of the frame. It first treats every agent whose
//     transform was moved by something else since the last Step as warped,
//     then advances the crowd by dt game seconds and writes each agent's
//     position (and facing) to its transform. At dt <= 0 (a paused game)
//     nothing moves and no path is computed.
//  4. Queries (SamplePosition, CalculatePath) answer at once and do not touch
//     the agents.
//  5. The crowd steers an agent round others only while it follows a path,
//     has other agents near and is more than a metre from its end. An agent
//     whose remaining distance has not shrunk for 2.5 s of walking walks on
//     without avoidance for 1.5 s (the crowd still pushes agents apart), so
//     a jam where everyone steers round everyone else breaks up.
//  6. The remaining distance is exact through the crowd's next corners once
//     they reach the end of the path; further away it is the corridor's
//     length measured every quarter second, less the way walked since.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class NavMeshAgent;

// A walkable axis-aligned rectangle.
struct NavFloor {
  Vec3 center{0, 0, 0};  // metres; y is the floor's height
  Vec2 size{0, 0};       // metres along x and z
};

// A box agents walk around: a station, the counter, a wall, the fence.
struct NavObstacle {
  Vec3 center{0, 0, 0};  // metres, world space
  Vec3 size{0, 0, 0};    // metres, before the rotation
  float yaw = 0;         // degrees about +Y
};

// Defaults fit people. Cells are the resolution of the bake.
struct NavBakeSettings {
  float cellSize = 0.1f;     // metres, horizontal
  float cellHeight = 0.1f;   // metres, vertical
  float agentRadius = 0.3f;  // metres kept clear of obstacles and floor edges
  float agentHeight = 1.8f;  // metres of headroom needed to walk under something
  float maxClimb = 0.4f;     // metres of step between floors that can be walked up
  float maxSlope = 45.f;     // degrees
  int maxAgents = 128;       // crowd capacity
};

struct NavBakeInput {
  std::vector<NavFloor> floors;
  std::vector<NavObstacle> obstacles;
  NavBakeSettings settings;
};

class Navigation {
 public:
  Navigation();
  ~Navigation();
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  // Returns false and, when error is given, one line saying why: no floor, a
  // degenerate floor or box, settings out of range, a grid too large, or no
  // walkable area left once the obstacles are cut out.
  bool Bake(const NavBakeInput& input, std::string* error = nullptr);
  // Drops the mesh; enabled agents stay registered and are placed again by the
  // next successful bake.
  void Clear();
  bool hasMesh() const;
  int polygonCount() const;  // 0 without a mesh

  // The point on the mesh nearest to position within maxDistance metres.
  bool SamplePosition(const Vec3& position, float maxDistance, Vec3& out) const;
  // The corners of the shortest path from `from` to `to` (both snapped onto the
  // mesh), start and end included. False, with no corners, when either end is
  // off the mesh or `to` cannot be reached.
  bool CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

  // Called by the world in frame phase 1 with the scaled frame time.
  void Step(float dt);

  // Meshes built from scratch in this process; a layout baked before (in
  // this world or an earlier one) is copied from a cache and not counted.
  static std::uint64_t meshesBuilt();

  // Agents currently placed on the mesh (as the crowd counts them).
  std::size_t agentCount() const;

 private:
  friend class NavMeshAgent;
  struct Impl;

  // Called by the agent's hooks and setters.
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  bool Place(NavMeshAgent& agent, const Vec3& position);
  bool RequestMove(NavMeshAgent& agent);
  void ResetMove(NavMeshAgent& agent);
  void ApplyParams(NavMeshAgent& agent);
  void StepAgent(NavMeshAgent& agent, float dt);
  void UpdatePath(NavMeshAgent& agent, int targetState);
  float RemainingOnCorridor(int crowdIndex) const;
  // The agent's remaining distance along its corridor: exact through the
  // crowd's corners once they reach the end; further away the corridor's
  // length measured every quarter second, less the way walked since.
  float Remaining(NavMeshAgent& agent) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
