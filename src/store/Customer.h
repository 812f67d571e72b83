#pragma once
// A customer's visit: counter (or straight on for a member), changing room,
// helmet rack, machine, changing room again, exit. The route has no state
// field: the phase is the pending arrival action or the running activity.
//
//  phase            entered by                       left by
//  to counter       MoveToCounter                    arrival -> at counter
//  at counter       ReachedCounter                   right sale -> to changing room; wrong -> leaving
//  to changing room MoveToChangeRoom (room claimed)  arrival -> changing
//  in changing line no free room/rack, < 5 in line   released -> to changing room
//  changing         ChangeClothes                    returning -> leaving; else -> to rack
//  to helmet rack   Move_To_Helmets_Rack (claimed)   arrival -> fitting helmet
//  fitting helmet   WearHelmet                       -> to machine, or leaving
//  to machine       MoveToMachine (claimed)          arrival -> at machine
//  at machine       Start_Crushing                   -> to changing room (returning)
//  leaving          CustomerDone                     object removed `wait` s later
// From every phase the closing send-home leads to leaving, once per customer
// (calledOnce); a customer already leaving walks to the exit again and rolls
// for mess again, and its first removal time stands.
//
// Every frame, in order:
//  1. a member's fee falls due 4 game seconds after start-up (a due time,
//     not a routine: the send-home, which stops the routines, cannot cancel it)
//  2. arrival: armed, remainingDistance <= stoppingDistance and no path
//     pending -> disarm, then the arrival action runs (once per arming)
//  3. send-home: GymTimeEnded and not calledOnce -> routines stopped, leave,
//     the current machine restored (thingToOff shown, health - 1, released),
//     every station released, the counter line emptied
//
// Stations are claimed (isOccupied) in the same step that chooses them, so two
// customers never hold one station. A customer who leaves is taken out of the
// store's list and the changing-room line at once.
#include <functional>
#include <memory>
#include <vector>

#include "core/Types.h"
#include "engine/object/World.h"

namespace engine {
class NavMeshAgent;
class Animator;
class SkinnedMeshRenderer;
class Material;
}  // namespace engine

namespace game {

class Recycling_Mechine;

class Customer : public engine::Component {
 public:
  using ActionOnReached = std::function<void()>;

  // Route (set at start-up from the manager and the own object).
  engine::Transform* cashCounterTransform = nullptr;
  engine::Transform* moveOutTransform = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  ActionOnReached actionOnReached;
  bool canDetectDistance = false;
  int subsciption = 0;  // SubscriptionType of a member customer
  bool returning = false;
  Recycling_Mechine* currentMach = nullptr;
  bool calledOnce = false;
  std::vector<Recycling_Mechine*> availablelist;

  // Activities and looks (template settings).
  float duration = 0.5f;  // game seconds of an animation blend
  float walk = 0.5f;      // "Blend" values
  float idle = 0.f;
  float excersice = 1.f;
  engine::SkinnedMeshRenderer* skinnedMeshRenderer = nullptr;
  std::shared_ptr<engine::Material> gymOutfit;
  std::shared_ptr<engine::Material> backupOutfit;
  engine::GameObject* Jecket = nullptr;        // optional
  engine::GameObject* Helmet = nullptr;        // optional
  engine::GameObject* Garbage_item = nullptr;  // optional
  engine::Animator* animator = nullptr;        // taken from the own object at start-up

  // To the first free owned changing room (claimed), else into the line.
  void MoveToChangeRoom();
  // What the counter does after a sale.
  void Registered();
  // Leaves: walks to the exit with no arrival action, leaves the store's list
  // and the changing-room line, is removed `wait` game seconds from now, and
  // rolls for the mess it leaves behind.
  void CustomerDone(float wait);
  Recycling_Mechine* FindAvailableChanging() const;
  Recycling_Mechine* FindAvailable_Helmet_Rack() const;
  void Move_To_Helmets_Rack();
  // To a machine drawn from the free owned working ones; leaves if none.
  void MoveToMachine();
  void MoveToCounter();
  void ReachedCounter();
  // Agent on and moving, arrival armed, blend to walking, destination set.
  void MoveToDestination(engine::Vec3 point);
  Recycling_Mechine* FindAvailableMachines();
  void SubsribedFee();
  // Arrival at a place of the changing-room line: takes a free place, agent
  // stopped and off, blend to standing.
  void ReachedChangingQueue();
  engine::Routine PlayAnimation(float to, float ex);
  engine::Routine ChangeClothes(Recycling_Mechine* room);
  engine::Routine WearHelmet(Recycling_Mechine* rack);
  engine::Routine Start_Crushing(Recycling_Mechine* mach);

  // The customer has started leaving (CustomerDone ran at least once).
  bool hasLeft() const { return hasLeft_; }
  // A member's fee not yet paid.
  bool feePending() const { return feePending_; }

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void DetectArrival();
  void SendHome();
  // Starts a blend to `to` with "excersice" 0 at its end (moves and standing).
  void BlendTo(float to);
  Recycling_Mechine* FindFree(MachineType type) const;

  bool hasLeft_ = false;
  bool feePending_ = false;
  double feeDueAt_ = 0;  // game seconds (engine clock)
};

}  // namespace game
