#include "store/Recycling_Manager.h"

#include <algorithm>
#include <cmath>

#include "clock/TimeManager.h"
#include "core/Format.h"
#include "core/Singleton.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "store/Recycling_Mechine.h"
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

void Recycling_Manager::Cash(float v) {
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
}

// The numbers follow the start-up list of the header; the steps missing here
// belong to the spawner (4) and the ad break (6).
void Recycling_Manager::Start() {
  ReadTutorialFlag();      // 1
  RebuildLists();          // 2
  ShowExpansionByLevel();  // 3
  ShowCloudsAtNight();     // 5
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
  // The level manager's Level reads this same key; until it exists the store
  // reads the key itself.
  const bool belowExpansion = engine::prefs().GetInt("level", 0) < kExpansionLevel;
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
  isShopOpen = open;
  if (OpenSign) OpenSign->SetActive(open);
  if (CloseSign) CloseSign->SetActive(!open);
}

void Recycling_Manager::CustomersStatus(bool enable) {
  if (!enable) StopAllRoutines();
}

void Recycling_Manager::DayStarted() {
  GymTimeEnded = false;
  if (UIManager::instance) UIManager::instance->showNotification("JunkYard Opened!");
}

void Recycling_Manager::DayEnded() {
  UIManager* ui = UIManager::instance;
  if (ui) ui->showNotification("JunkYard Closed!");
  GymTimeEnded = true;
  if (ui && ui->skipTimeBtn) ui->skipTimeBtn->SetActive(true);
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
