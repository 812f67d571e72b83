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
// From every phase the closing send-home leads to leaving, once per customer.
#include <functional>
#include <memory>
#include <vector>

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
  float duration = 0.5f;  // seconds of an animation blend
  float walk = 0.5f;
  float idle = 0.f;
  float excersice = 1.f;
  engine::SkinnedMeshRenderer* skinnedMeshRenderer = nullptr;
  std::shared_ptr<engine::Material> gymOutfit;
  std::shared_ptr<engine::Material> backupOutfit;
  engine::GameObject* Jecket = nullptr;        // optional
  engine::GameObject* Helmet = nullptr;        // optional
  engine::GameObject* Garbage_item = nullptr;  // optional
  engine::Animator* animator = nullptr;

  void MoveToChangeRoom();
  void Registered();
  void CustomerDone(float wait);
  Recycling_Mechine* FindAvailableChanging() const;
  Recycling_Mechine* FindAvailable_Helmet_Rack() const;
  void Move_To_Helmets_Rack();
  void MoveToMachine();
  void MoveToCounter();
  void ReachedCounter();
  void MoveToDestination(engine::Vec3 point);
  Recycling_Mechine* FindAvailableMachines();
  void SubsribedFee();
  engine::Routine PlayAnimation(float to, float ex);
  engine::Routine ChangeClothes(Recycling_Mechine* room);
  engine::Routine WearHelmet(Recycling_Mechine* rack);
  engine::Routine Start_Crushing(Recycling_Mechine* mach);

  // The customer has started leaving (CustomerDone ran at least once).
  bool hasLeft() const { return hasLeft_; }

  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  bool hasLeft_ = false;
};

}  // namespace game
