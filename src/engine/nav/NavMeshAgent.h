#pragma once
// A character that walks on the world's navigation mesh.
//
// Contract:
//  1. OnEnable places the agent on the mesh at its transform's position
//     (snapped onto the mesh; the transform moves there). OnDisable and
//     OnDestroy take it off the mesh and forget its destination. The game may
//     move or re-parent a disabled agent's object freely; enabling it again
//     places it where the object now is.
//  2. While enabled, the navigation step owns the transform's position: each
//     frame it writes the agent's position (y = floor height) and, with
//     updateRotation, turns it towards its velocity at angularSpeed. A
//     position set by anything else between two steps is taken as a Warp.
//  3. SetDestination snaps the point onto the mesh and asks the crowd for a
//     path; the crowd answers in the next navigation step (or a later one for
//     a long search). A path that cannot reach the point ends as near to it
//     as the mesh allows.
//  4. Arrival: once the distance left along the path is at most
//     max(stoppingDistance, kArrivalEpsilon) the agent gives up its move
//     target and brakes at its acceleration.
//  5. Warp (and a bake) keeps the destination: the agent re-plans from where
//     it now stands, so pathPending is true again until the next step.
//
// What the queries read, frame by frame:
//   state                          pathPending  hasPath  remainingDistance
//   no destination / ResetPath     false        false    0
//   SetDestination .. path exists  true         false    +infinity
//   following the path             false        true     metres along the path
//   stopped on the path            false        true     metres along the path
//   arrived                        false        false    <= stoppingDistance
//   no path could be made          false        false    +infinity
// So `remainingDistance() <= stoppingDistance() && !pathPending()` holds from
// the frame of arrival until the next SetDestination, and never before the
// path of a new destination exists.
#include "engine/math/Math.h"
#include "engine/object/Component.h"

namespace engine {

class Navigation;

class NavMeshAgent : public Component {
 public:
  // Distance left at which an agent with no stopping distance has arrived:
  // the crowd slows down into the goal and would take ever longer to close
  // the last centimetres.
  static constexpr float kArrivalEpsilon = 0.05f;  // metres

  NavMeshAgent() = default;
  ~NavMeshAgent() override;

  // False when the agent is not enabled, not on a mesh, or the point has no
  // mesh near it.
  bool SetDestination(const Vec3& target);
  // The destination as snapped onto the mesh; the agent's own position when
  // it has none.
  Vec3 destination() const;
  void ResetPath();
  // Moves the agent to the point on the mesh nearest to position. False (and
  // nothing moves) when the agent is not enabled or no mesh is near.
  bool Warp(const Vec3& position);

  float remainingDistance() const;
  bool pathPending() const { return pathPending_; }
  bool hasPath() const { return hasPath_; }
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  // Stopped agents keep their destination and path but brake and stand.
  bool isStopped() const { return stopped_; }
  void isStopped(bool on);
  Vec3 velocity() const { return velocity_; }  // metres per game second

  float speed() const { return speed_; }
  void speed(float metresPerSecond);
  float acceleration() const { return acceleration_; }
  void acceleration(float metresPerSecondSquared);
  float angularSpeed() const { return angularSpeed_; }
  void angularSpeed(float degreesPerSecond);
  float stoppingDistance() const { return stoppingDistance_; }
  void stoppingDistance(float metres);
  float radius() const { return radius_; }
  void radius(float metres);
  float height() const { return height_; }
  void height(float metres);
  bool updateRotation() const { return updateRotation_; }
  void updateRotation(bool on) { updateRotation_ = on; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Navigation;
  void ForgetDestination();

  float speed_ = 3.5f;          // metres per game second
  float acceleration_ = 8.f;    // metres per game second squared
  float angularSpeed_ = 120.f;  // degrees per game second
  float stoppingDistance_ = 0;  // metres
  float radius_ = 0.3f;         // metres
  float height_ = 1.8f;         // metres
  bool updateRotation_ = true;
  bool stopped_ = false;

  // Path state (see the table above).
  bool hasDestination_ = false;  // a destination is set and not yet reached
  bool pathPending_ = false;
  bool hasPath_ = false;
  bool arrived_ = false;
  bool failed_ = false;
  Vec3 destination_{0, 0, 0};  // floor position, snapped onto the mesh
  float remaining_ = 0;        // metres, refreshed by each navigation step
  // The whole corridor is measured only now and then while its end lies
  // beyond the crowd's next corners (Navigation::Remaining).
  float measured_ = 0;            // metres: the corridor at its last measure
  float walkedSinceMeasure_ = 0;  // metres walked since
  int stepsToMeasure_ = 0;        // navigation steps until the next measure
  Vec3 lastMeshPosition_{0, 0, 0};
  // Progress, for an agent caught in a jam (Navigation::StepAgent).
  float progressMark_ = 0;  // metres remaining when it last made progress
  float stuckFor_ = 0;      // game seconds walked since without progress
  float unstickFor_ = 0;    // game seconds left without avoidance

  // Placement, owned by Navigation.
  Navigation* nav_ = nullptr;   // set while registered
  int slot_ = -1;               // index in the navigation's agent list
  int crowdIndex_ = -1;         // crowd slot; -1 while off the mesh
  Vec3 lastPosition_{0, 0, 0};  // world position the navigation last wrote
  Vec3 velocity_{0, 0, 0};
  bool avoiding_ = false;  // the crowd steers it round others and walls
};

}  // namespace engine
