#include "store/Customer.h"

#include <algorithm>
#include <utility>

#include "core/Show.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "player/GarbageHandler.h"
#include "store/CashCounterManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "store/StoreStats.h"

namespace game {

namespace {

constexpr int kMemberDraw = 5;           // a member when a draw in [0, 5) ...
constexpr int kMemberValue = 4;          // ... equals this
constexpr float kFeeDelaySeconds = 4.f;  // game seconds from start-up to a member's fee
constexpr float kFeeBase = 10.f;         // a member's fee: 10, 15 or 20
constexpr float kFeePerType = 5.f;
constexpr float kLeaveSeconds = 10.f;    // removal delay of a leaving customer
constexpr float kChangingSeconds = 3.f;  // game seconds in a changing room before the outfit changes
constexpr float kHelmetSeconds = 2.f;    // game seconds at a rack before the helmet is on
constexpr float kStepAwaySeconds =
    1.f;  // game seconds from the change (or the helmet) to freeing the station
constexpr float kCrushHalfSeconds =
    10.f;  // game seconds of each half of a crushing run; the smell roll between
constexpr float kExerciseVariant = 0.1f;  // "excersice" at the end of the working blend
constexpr float kSmellHeight = 1.5f;      // metres above the customer
constexpr int kSmellDraw = 4;             // a smell in one crushing run out of four
constexpr const char* kBlend = "Blend";
constexpr const char* kExercise = "excersice";

void ShowAll(const std::vector<engine::GameObject*>& objects, bool on) {
  for (engine::GameObject* go : objects) Show(go, on);
}

engine::Vec3 StandingPoint(const Recycling_Mechine& station) {
  return station.pos ? station.pos->position() : station.transform().position();
}

// Where the customer at index n of the counter line stands.
engine::Vec3 CounterPlace(const engine::Transform& head, std::size_t n) {
  return head.position() - engine::Vec3(static_cast<float>(n), 0, 0);
}

std::size_t CounterLineCount() {
  return CashCounterManager::Instance ? CashCounterManager::Instance->CustomerQueue.size() : 0;
}

}  // namespace

void Customer::OnEnable() {
  Show(Jecket, false);
  Show(Helmet, false);
}

void Customer::Start() {
  if (Recycling_Manager* store = Recycling_Manager::instance) {
    cashCounterTransform = store->CashCounterQueue;
    moveOutTransform = store->moveOutTransform;
  }
  if (auto* own = GetComponent<engine::NavMeshAgent>()) agent = own;
  if (auto* own = GetComponent<engine::Animator>()) animator = own;

  const int r = engine::rng().Range(0, kMemberDraw);
  const bool tutorial = Recycling_Manager::instance && Recycling_Manager::instance->IsTutorial;
  if (r == kMemberValue && !tutorial) {
    engine::log().Info("subcribed");
    MoveToChangeRoom();
    subsciption = engine::rng().Range(0, kSubscriptionTypeCount);
    feePending_ = true;
    feeDueAt_ = engine::time().time() + kFeeDelaySeconds;
  } else {
    MoveToCounter();
  }
}

void Customer::Update() {
  // A hair of tolerance: game time is a sum of frame steps.
  if (feePending_ && engine::time().time() + 1e-6 >= feeDueAt_) {
    feePending_ = false;
    SubsribedFee();
  }
  DetectArrival();
  SendHome();
}

void Customer::OnDestroy() {
  // Normally the lists were left when the customer started leaving; this
  // covers a customer removed any other way (a scene unload), so nobody keeps
  // a pointer to it.
  if (Recycling_Manager* store = Recycling_Manager::instance) {
    std::erase(store->CustomersSpawned, this);
    std::erase(store->ChangingQueue, this);
  }
  if (CashCounterManager* counter = CashCounterManager::Instance) std::erase(counter->CustomerQueue, this);
}

void Customer::DetectArrival() {
  if (!canDetectDistance || !agent) return;
  if (agent->remainingDistance() > agent->stoppingDistance() || agent->pathPending()) return;
  // Disarmed first, and the action taken out of the member, so an action that
  // arms the next walk (or replaces itself) is not undone or destroyed while
  // it runs.
  canDetectDistance = false;
  ActionOnReached action = std::move(actionOnReached);
  actionOnReached = nullptr;
  if (action) action();
}

void Customer::SendHome() {
  const Recycling_Manager* store = Recycling_Manager::instance;
  if (!store || !store->GymTimeEnded || calledOnce) return;
  StopAllRoutines();
  CustomerDone(kLeaveSeconds);
  if (currentMach) {
    ShowAll(currentMach->thingToOff, true);
    currentMach->health(currentMach->health() - 1);
    currentMach->isOccupied = false;
    currentMach = nullptr;
  }
  for (Recycling_Mechine* m : store->Machines)
    if (m) m->isOccupied = false;
  if (CashCounterManager* counter = CashCounterManager::Instance) counter->CustomerQueue.clear();
  calledOnce = true;
}

void Customer::SubsribedFee() {
  Recycling_Manager::Cash(Recycling_Manager::Cash() + kFeeBase +
                          kFeePerType * static_cast<float>(subsciption));
  StoreStats::FeePaid();
}

void Customer::MoveToCounter() {
  BlendTo(walk);
  actionOnReached = [this] { ReachedCounter(); };
  canDetectDistance = true;
  if (agent && cashCounterTransform)
    agent->SetDestination(CounterPlace(*cashCounterTransform, CounterLineCount()));
}

void Customer::ReachedCounter() {
  if (cashCounterTransform)
    transform().SetPositionAndRotation(CounterPlace(*cashCounterTransform, CounterLineCount()),
                                       cashCounterTransform->rotation());
  engine::log().Info("Shopping complete. Moving to cash counter.");
  if (CashCounterManager* counter = CashCounterManager::Instance) counter->CustomerQueue.push_back(this);
  if (agent) {
    agent->isStopped(true);
    agent->enabled(false);
  }
  BlendTo(idle);
}

void Customer::Registered() { MoveToChangeRoom(); }

Recycling_Mechine* Customer::FindFree(MachineType type) const {
  const Recycling_Manager* store = Recycling_Manager::instance;
  if (!store) return nullptr;
  for (Recycling_Mechine* m : store->Machines)
    if (m && m->type == type && m->isPurchased && !m->isOccupied) return m;
  return nullptr;
}

Recycling_Mechine* Customer::FindAvailableChanging() const { return FindFree(MachineType::ChangeRoom); }

Recycling_Mechine* Customer::FindAvailable_Helmet_Rack() const { return FindFree(MachineType::Rack); }

void Customer::MoveToChangeRoom() {
  if (Recycling_Mechine* room = FindAvailableChanging()) {
    actionOnReached = [this, room] { StartRoutine(ChangeClothes(room)); };
    room->isOccupied = true;
    MoveToDestination(StandingPoint(*room));
  } else if (Recycling_Manager* store = Recycling_Manager::instance) {
    const bool inStore = !hasLeft_;
    store->JoinChangingQueue(*this);
    if (inStore && hasLeft_ && !returning)
      StoreStats::TurnedAway(TurnedAwayReason::LineFull);  // the full line sent it away
  }
}

void Customer::Move_To_Helmets_Rack() {
  if (Recycling_Mechine* rack = FindAvailable_Helmet_Rack()) {
    actionOnReached = [this, rack] { StartRoutine(WearHelmet(rack)); };
    rack->isOccupied = true;
    MoveToDestination(StandingPoint(*rack));
  } else if (Recycling_Manager* store = Recycling_Manager::instance) {
    const bool inStore = !hasLeft_;
    store->JoinChangingQueue(*this);
    if (inStore && hasLeft_)
      StoreStats::TurnedAway(TurnedAwayReason::LineFull);  // the full line sent it away
  }
}

Recycling_Mechine* Customer::FindAvailableMachines() {
  availablelist.clear();
  if (const Recycling_Manager* store = Recycling_Manager::instance)
    for (Recycling_Mechine* m : store->Machines)
      if (m && IsWorkingMachine(m->type) && m->isPurchased && !m->isOccupied && m->isRepaired)
        availablelist.push_back(m);
  if (availablelist.empty()) return nullptr;
  return availablelist[static_cast<std::size_t>(
      engine::rng().Range(0, static_cast<int>(availablelist.size())))];
}

void Customer::MoveToMachine() {
  Recycling_Mechine* machine = FindAvailableMachines();
  if (!machine) {
    StoreStats::TurnedAway(TurnedAwayReason::NoMachine);
    CustomerDone(kLeaveSeconds);
    return;
  }
  actionOnReached = [this, machine] { StartRoutine(Start_Crushing(machine)); };
  machine->isOccupied = true;
  MoveToDestination(StandingPoint(*machine));
}

void Customer::MoveToDestination(engine::Vec3 point) {
  if (agent) {
    agent->enabled(true);
    agent->isStopped(false);
  }
  canDetectDistance = true;
  BlendTo(walk);
  if (agent) agent->SetDestination(point);
}

void Customer::ReachedChangingQueue() {
  if (Recycling_Manager* store = Recycling_Manager::instance) store->AddinChangingQueue(this);
  if (agent) {
    agent->isStopped(true);
    agent->enabled(false);
  }
  BlendTo(idle);
}

void Customer::CustomerDone(float wait) {
  canDetectDistance = false;
  // Off its standing place first, so the agent starts from where it stands.
  if (Recycling_Manager* store = Recycling_Manager::instance) store->LeaveChangingQueue(*this);
  if (agent) {
    agent->enabled(true);
    if (moveOutTransform) agent->SetDestination(moveOutTransform->position());
  }
  BlendTo(walk);
  if (agent) agent->isStopped(false);
  if (Recycling_Manager* store = Recycling_Manager::instance) std::erase(store->CustomersSpawned, this);
  engine::Destroy(gameObject(), wait);
  hasLeft_ = true;
  if (GarbageHandler* mess = GarbageHandler::Instance) mess->MessRoll();
}

void Customer::BlendTo(float to) { StartRoutine(PlayAnimation(to, 0.f)); }

engine::Routine Customer::PlayAnimation(float to, float ex) {
  if (!animator) co_return;
  const float start = animator->GetFloat(kBlend);
  // A deadline in game seconds, counted from the start of the frame the
  // blend begins in (that frame's step is the blend's first).
  const engine::Time& clock = engine::time();
  const double began = clock.time() - clock.deltaTime();
  for (float t = 0; t < duration;) {
    t = static_cast<float>(clock.time() - began);
    animator->SetFloat(kBlend, start + std::clamp(t / duration, 0.f, 1.f) * (to - start));
    co_await engine::NextFrame();
  }
  animator->SetFloat(kBlend, to);
  animator->SetFloat(kExercise, ex);
}

engine::Routine Customer::ChangeClothes(Recycling_Mechine* room) {
  BlendTo(idle);
  co_await engine::Wait(kChangingSeconds);
  if (returning) {
    if (skinnedMeshRenderer) skinnedMeshRenderer->material(backupOutfit);
    Show(Jecket, false);
    Show(Helmet, false);
  } else {
    Show(Jecket, true);
  }
  co_await engine::Wait(kStepAwaySeconds);
  room->isOccupied = false;
  if (returning)
    CustomerDone(kLeaveSeconds);
  else
    Move_To_Helmets_Rack();
}

engine::Routine Customer::WearHelmet(Recycling_Mechine* rack) {
  BlendTo(idle);
  co_await engine::Wait(kHelmetSeconds);
  if (skinnedMeshRenderer) {
    backupOutfit = skinnedMeshRenderer->material();
    skinnedMeshRenderer->material(gymOutfit);
  }
  Show(Helmet, true);
  co_await engine::Wait(kStepAwaySeconds);
  rack->isOccupied = false;
  MoveToMachine();
}

engine::Routine Customer::Start_Crushing(Recycling_Mechine* mach) {
  currentMach = mach;
  if (agent) {
    agent->isStopped(true);
    agent->enabled(false);
  }
  Show(Garbage_item, false);
  if (mach->type == MachineType::MetalMachine || mach->type == MachineType::PaperMechine) {
    StartRoutine(PlayAnimation(excersice, kExerciseVariant));
    engine::log().Info("........");  // a trace of normal play, not an error
  }
  ShowAll(mach->thingToOff, false);
  co_await engine::Wait(kCrushHalfSeconds);
  if (engine::rng().Range(0, kSmellDraw) == 0) {
    const GarbageHandler* mess = GarbageHandler::Instance;
    if (mess && !mess->smellPrefabs.empty() && mess->smellPrefabs.front())
      engine::Instantiate(mess->smellPrefabs.front(),
                          transform().position() + engine::Vec3(0, kSmellHeight, 0), engine::math::Identity(),
                          &transform());
  }
  co_await engine::Wait(kCrushHalfSeconds);
  ShowAll(mach->thingToOff, true);
  mach->health(mach->health() - 1);
  mach->isOccupied = false;
  returning = true;
  currentMach = nullptr;
  MoveToChangeRoom();
}

}  // namespace game
