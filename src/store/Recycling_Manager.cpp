#include "store/Recycling_Manager.h"

#include <algorithm>
#include <cmath>

#include "clock/TimeManager.h"
#include "core/Format.h"
#include "core/SavedRange.h"
#include "core/Singleton.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "store/Customer.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Mechine.h"
#include "store/StoreStats.h"
#include "ui/SfxManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

constexpr const char* kCashKey = "GymCash";
constexpr float kDoorSeconds = 1.f;
constexpr float kDoorOpenDegrees = 135.f;
constexpr int kExpansionLevel = 2;  // internal level at which the expansion area opens
constexpr float kNightFrom = 19.f;  // hours: clouds from this hour ...
constexpr float kNightTo = 5.f;     // ... up to and including this one

constexpr const char* kMultiplierKey = "CustomerMultiplier";
constexpr float kSpawnBaseSeconds = 25.f;   // game seconds between customers with no billboard
constexpr float kSpawnStepSeconds = 5.f;    // game seconds less per billboard
constexpr float kClosedRetrySeconds = 5.f;  // game seconds added to a cycle outside opening hours
constexpr std::size_t kMaxSpawned = 10;     // the spawner stops adding at this many inside
constexpr std::size_t kMaxWaiting = 5;      // the changing-room line holds at most this many
constexpr float kTurnedAwaySeconds = 10.f;  // removal delay of a customer the full line turns away
constexpr float kReseatSeconds = 1.2f;      // game seconds from a release to the re-seat
constexpr float kSlideWithin = 5.f;         // metres: closer customers slide to their place
constexpr float kSlideSeconds = 0.5f;

}  // namespace

Recycling_Manager::Recycling_Manager() { InstallSlot(instance, this); }

Recycling_Manager::~Recycling_Manager() { ClearSlot(instance, this); }

float Recycling_Manager::Cash() {
  const float saved = engine::prefs().GetFloat(kCashKey, 0.f);
  if (std::isfinite(saved)) return saved;
  // Only a damaged or hand-edited save holds this; writing 0 back means the
  // line is logged once.
  engine::prefs().SetFloat(kCashKey, 0.f);
  engine::log().Error(engine::Str(kCashKey, " held ", saved, "; reset to 0"));
  return 0.f;
}

void Recycling_Manager::Cash(float v, std::source_location where) {
  const float old = Cash();
  UIManager* ui = UIManager::instance;
  if (ui) {
    if (v < old)
      ui->ShowTransaction(engine::Str("-", General(old - v)), engine::Color(1, 0, 0, 1));
    else
      ui->ShowTransaction(engine::Str("+", General(v - old)), engine::Color(0, 1, 0, 1));
  }
  engine::prefs().SetFloat(kCashKey, v);
  if (ui) ui->UpdateCashBar();
  if (SfxManager* sfx = SfxManager::instance; sfx && sfx->audioSource && sfx->cardSuccess)
    sfx->audioSource->PlayOneShot(sfx->cardSuccess);
  StoreStats::CashWritten(old, v, where);
  if (Recycling_Manager* store = instance) store->onCashChanged.Invoke(old, v);
}

// One per billboard; from this many on the spawner already waits 0 seconds.
float Recycling_Manager::CustomerMultiplier() const {
  return SavedFloat(kMultiplierKey, 0.f, 0.f, kSpawnBaseSeconds / kSpawnStepSeconds);
}

void Recycling_Manager::CustomerMultiplier(float v) { engine::prefs().SetFloat(kMultiplierKey, v); }

// The numbers follow the start-up list of the header; the step missing here
// belongs to the ad break (6).
void Recycling_Manager::Start() {
  ReadTutorialFlag();                 // 1
  RebuildLists();                     // 2
  ShowExpansionByLevel();             // 3
  StartRoutine(GenerateCustomers());  // 4
  ShowCloudsAtNight();                // 5
  Set_AdBreak();                      // 6
}

void Recycling_Manager::Update() {
  if (!ChangingQueue.empty() && FindAvailableChanging()) RemoveFromChangingQueue();
}

void Recycling_Manager::ReadTutorialFlag() { IsTutorial = engine::prefs().GetInt("IsTutorial", 0) == 0; }

void Recycling_Manager::RebuildLists() {
  CustomersSpawned.clear();
  ChangingQueue.clear();
  PurchasedMachines.clear();
  // A station that started first has loaded its saved purchase already, so
  // its flag is true here; one that starts later lists itself (AddPurchased).
  for (Recycling_Mechine* m : Machines)
    if (m && m->isPurchased) AddPurchased(m);
}

void Recycling_Manager::ShowExpansionByLevel() {
  // Without a level manager the store reads the saved level itself.
  const int level =
      LevelUpManager::instance ? LevelUpManager::instance->Level() : SavedInt("level", 0, 0, kMaxLevel);
  const bool belowExpansion = level < kExpansionLevel;
  if (GymWall) GymWall->SetActive(belowExpansion);
  if (ExpansionGarbage) ExpansionGarbage->SetActive(belowExpansion);
}

void Recycling_Manager::ShowCloudsAtNight() {
  if (!clouds || !TimeManager::instance) return;
  const float hour = TimeManager::instance->TimeOfDay();
  clouds->SetActive(hour >= kNightFrom || hour <= kNightTo);
}

void Recycling_Manager::AddPurchased(Recycling_Mechine* station) {
  if (!station) return;
  if (std::find(PurchasedMachines.begin(), PurchasedMachines.end(), station) != PurchasedMachines.end())
    return;
  PurchasedMachines.push_back(station);
}

void Recycling_Manager::TurnDoors(float leftDegrees, float rightDegrees) {
  // A door still turning from the last request would fight the new tween.
  doorLeftTween_.Kill();
  doorRightTween_.Kill();
  if (DoorLeft)
    doorLeftTween_ =
        engine::tw::RotateLocal(DoorLeft->transform(), engine::math::Euler(0, leftDegrees, 0), kDoorSeconds);
  if (DoorRight)
    doorRightTween_ = engine::tw::RotateLocal(DoorRight->transform(), engine::math::Euler(0, rightDegrees, 0),
                                              kDoorSeconds);
}

void Recycling_Manager::ShopStatus(bool open) {
  if (!open && !CustomersSpawned.empty()) return;
  TurnDoors(open ? kDoorOpenDegrees : 0.f, open ? -kDoorOpenDegrees : 0.f);
  StopAllRoutines();
  if (open) StartRoutine(GenerateCustomers());
  isShopOpen = open;
  if (OpenSign) OpenSign->SetActive(open);
  if (CloseSign) CloseSign->SetActive(!open);
}

void Recycling_Manager::CustomersStatus(bool enable) {
  if (enable)
    StartRoutine(GenerateCustomers());
  else
    StopAllRoutines();
}

// Without a clock the hour is never inside the opening window. Each turn of
// the loop is one cycle of the header's contract: the cycles run in one
// routine, so a spawner that cycles every frame (five billboards) allocates
// nothing.
engine::Routine Recycling_Manager::GenerateCustomers() {
  for (;;) {
    co_await engine::Wait(kSpawnBaseSeconds - kSpawnStepSeconds * CustomerMultiplier());
    const TimeManager* clock = TimeManager::instance;
    if (clock && IsOpenHour(clock->TimeOfDay())) {
      // After the closing (its event fires up to eventsTolerance before the
      // closing hour) a newcomer would only be sent home on its next frame,
      // and the one after it too: from five billboards one a frame.
      if (!CustomersPrefabs.empty() && !GymTimeEnded) {
        const auto k =
            static_cast<std::size_t>(engine::rng().Range(0, static_cast<int>(CustomersPrefabs.size())));
        if (CustomersSpawned.size() < kMaxSpawned && !stopCustomers) SpawnCustomer(k);
      }
    } else {
      co_await engine::Wait(kClosedRetrySeconds);
    }
  }
}

void Recycling_Manager::GenerateCustomerNow() {
  StopAllRoutines();
  if (!CustomersPrefabs.empty()) SpawnCustomer(0);
  StartRoutine(GenerateCustomers());
}

void Recycling_Manager::SpawnCustomer(std::size_t k) {
  const engine::Prefab& prefab = CustomersPrefabs[k];
  if (!prefab) return;
  const engine::Vec3 at = CustomerSpawn ? CustomerSpawn->position() : engine::Vec3(0);
  const engine::Quat facing = CustomerSpawn ? CustomerSpawn->rotation() : engine::math::Identity();
  engine::GameObject& go = engine::Instantiate(prefab, at, facing);
  if (Customer* customer = go.GetComponent<Customer>()) CustomersSpawned.push_back(customer);
}

bool Recycling_Manager::FindAvailableChanging() const {
  for (const Recycling_Mechine* m : Machines)
    if (m && m->type == MachineType::ChangeRoom && m->isPurchased && !m->isOccupied) return true;
  return false;
}

void Recycling_Manager::JoinChangingQueue(Customer& customer) {
  // The line only ever holds customers who are still in the store.
  if (customer.hasLeft()) return;
  if (ChangingQueue.size() >= kMaxWaiting) {
    customer.CustomerDone(kTurnedAwaySeconds);
    return;
  }
  ChangingQueue.push_back(&customer);
  const std::size_t i = ChangingQueue.size() - 1;
  const engine::Transform* place = i < changingQueueSlots.size() ? changingQueueSlots[i] : nullptr;
  customer.actionOnReached = [&customer] { customer.ReachedChangingQueue(); };
  customer.MoveToDestination(place ? place->position() : customer.transform().position());
}

void Recycling_Manager::AddinChangingQueue(Customer* customer) {
  if (!customer) return;
  for (engine::Transform* place : changingQueueSlots) {
    if (!place || place->childCount() > 0) continue;
    engine::Transform& t = customer->transform();
    t.SetParent(place);
    t.SetPositionAndRotation(place->position(), place->rotation());
    return;
  }
}

// The head leaves the list before it is sent on, so whatever MoveToChangeRoom
// does with the line (there is a free room whenever the dispatch calls this)
// cannot remove anybody else.
void Recycling_Manager::RemoveFromChangingQueue() {
  if (ChangingQueue.empty()) return;
  Customer* head = ChangingQueue.front();
  ChangingQueue.erase(ChangingQueue.begin());
  head->transform().SetParent(nullptr);
  head->MoveToChangeRoom();
  StartRoutine(Delay_For_Changing_RoomQueue());
}

engine::Routine Recycling_Manager::Delay_For_Changing_RoomQueue() {
  co_await engine::Wait(kReseatSeconds);
  for (std::size_t i = 0; i < ChangingQueue.size(); ++i) {
    Customer* customer = ChangingQueue[i];
    engine::Transform* place = i < changingQueueSlots.size() ? changingQueueSlots[i] : nullptr;
    if (!customer || !place) continue;
    engine::Transform& t = customer->transform();
    const engine::Vec3 difference = place->position() - t.position();
    const float distance = glm::length(difference);
    if (engine::log().enabled()) {  // no texts made for a log that is off
      engine::log().Info(
          engine::Str("Difference: (", difference.x, ", ", difference.y, ", ", difference.z, ")"));
      engine::log().Info(engine::Str("Distance: ", distance));
    }
    t.SetParent(place);
    if (distance < kSlideWithin) {
      engine::tw::MoveLocal(t, engine::Vec3(0), kSlideSeconds);
      t.rotation(place->rotation());
    }
  }
}

void Recycling_Manager::LeaveChangingQueue(Customer& customer) {
  if (std::erase(ChangingQueue, &customer) == 0) return;
  engine::Transform& t = customer.transform();
  if (std::find(changingQueueSlots.begin(), changingQueueSlots.end(), t.parent()) != changingQueueSlots.end())
    t.SetParent(nullptr);
  StartRoutine(Delay_For_Changing_RoomQueue());
}

void Recycling_Manager::DayStarted() {
  SetDayEnded(false);
  if (UIManager::instance) UIManager::instance->showNotification("JunkYard Opened!");
}

void Recycling_Manager::DayEnded() {
  if (UIManager::instance) UIManager::instance->showNotification("JunkYard Closed!");
  SetDayEnded(true);
}

void Recycling_Manager::SetDayEnded(bool ended) {
  GymTimeEnded = ended;
  if (UIManager* ui = UIManager::instance; ui && ui->skipTimeBtn) ui->skipTimeBtn->SetActive(ended);
}

void Recycling_Manager::PlayerReset() {
  if (!PlayerObject) return;
  PlayerObject->SetActive(false);
  PlayerObject->SetActive(true);
}

engine::Routine Recycling_Manager::Level3Anim(float wait) {
  bool playerCanvasWasShown = false;
  if (UIManager* ui = UIManager::instance) {
    if (ui->PlayerCanvas && ui->PlayerCanvas->activeSelf()) {
      playerCanvasWasShown = true;
      ui->PlayerCanvas->SetActive(false);
    }
    if (ui->MainCanvas) ui->MainCanvas->SetActive(false);
  }
  co_await engine::Wait(wait);
  // Read the slot again: the HUD may have gone meanwhile.
  if (UIManager* ui = UIManager::instance) {
    if (playerCanvasWasShown && ui->PlayerCanvas) ui->PlayerCanvas->SetActive(true);
    if (ui->MainCanvas) ui->MainCanvas->SetActive(true);
  }
}

}  // namespace game
