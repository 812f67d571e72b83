/*
 * Keeps the store's garbage level in two places, the fill of a UI meter and a saved preference,
 * and spawns the mess that raises it. Each placed piece adds kStep through AddGarbage, and
 * RemoveGarbage takes one step off and saves the result. At start-up, outside the tutorial, Refill
 * rolls for new mess until the meter is back near the saved level. Without a meter the level stays
 * as it is.
 */
#include "player/GarbageHandler.h"

#include <cmath>

#include "core/Singleton.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "store/StoreStats.h"
#include "ui/SfxManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

constexpr const char* kGarbageKey = "Garbage";

engine::Image* Meter() {
  UIManager* ui = UIManager::instance;
  return ui ? ui->GarbageFill : nullptr;
}

int Size(std::size_t n) { return static_cast<int>(n); }

}  // namespace

GarbageHandler::GarbageHandler() { InstallSlot(Instance, this); }

GarbageHandler::~GarbageHandler() { ClearSlot(Instance, this); }

float GarbageHandler::garbageValue() const {
  const float saved = engine::prefs().GetFloat(kGarbageKey, 0.f);
  if (std::isfinite(saved)) return saved;
  // A NaN here would never compare lower than the fill, so AddGarbage could
  // never save again; writing 0 back means the line is logged once.
  engine::prefs().SetFloat(kGarbageKey, 0.f);
  engine::log().Error(engine::Str(kGarbageKey, " held ", saved, "; reset to 0"));
  return 0.f;
}

// Saving also hands the new level to StoreStats, so level changes should go through here rather
// than straight to the preferences.
void GarbageHandler::garbageValue(float v) {
  engine::prefs().SetFloat(kGarbageKey, v);
  StoreStats::HygieneAt(v);
}

float GarbageHandler::Fill() const {
  const engine::Image* meter = Meter();
  return meter ? meter->fillAmount() : 0.f;
}

bool GarbageHandler::Full() const { return Fill() == 1.f; }

void GarbageHandler::AddGarbage(float value) {
  engine::Image* meter = Meter();
  if (!meter) return;
  meter->fillAmount(meter->fillAmount() + value);
  const float fill = meter->fillAmount();
  // Adding only ever raises the saved level: with 0.6 saved and the meter going from 0.2 to 0.3,
  // 0.6 stays. This keeps the saved level intact while Refill builds the meter up from a lower
  // fill.
  if (garbageValue() < fill) garbageValue(fill);
}

void GarbageHandler::RemoveGarbage() {
  // Without a meter there is no fill to save: writing 0 would erase the level.
  if (engine::Image* meter = Meter()) {
    meter->fillAmount(meter->fillAmount() - kStep);
    // Unlike AddGarbage this saves unconditionally, since cleaning has to lower the level. The
    // points and the sound below are given even without a meter.
    garbageValue(meter->fillAmount());
  }
  if (LevelUpManager* levels = LevelUpManager::instance) levels->Xp(levels->Xp() + kCleanPoints);
  if (SfxManager* sfx = SfxManager::instance) sfx->Play(sfx->points);
}

void GarbageHandler::PlaceRandom() { PlaceOnFloor(garbagePrefabs); }

void GarbageHandler::PlaceRandomDirt() { PlaceOnFloor(dirtPrefabs); }

// Drops one random piece at a random spot within a random area's bounds, at their lowest height.
// An empty list, a null area or an empty template ends the call before anything is spawned, so the
// meter rises only for a piece that was placed.
void GarbageHandler::PlaceOnFloor(const std::vector<engine::Prefab>& templates) {
  if (Full() || areas.empty() || templates.empty()) return;
  engine::Random& random = engine::rng();
  engine::GameObject* area = areas[static_cast<std::size_t>(random.Range(0, Size(areas.size())))];
  const engine::MeshRenderer* renderer = area ? area->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!renderer) return;
  const engine::Bounds bounds = renderer->bounds();
  const engine::Vec3 lo = bounds.min(), hi = bounds.max();
  const float x = random.Range(lo.x, hi.x);
  const float z = random.Range(lo.z, hi.z);
  const engine::Prefab& piece = templates[static_cast<std::size_t>(random.Range(0, Size(templates.size())))];
  if (!piece) return;
  engine::Instantiate(piece, engine::Vec3(x, lo.y, z), engine::math::Identity());
  AddGarbage(kStep);
}

void GarbageHandler::PlaceSmell() {
  const Recycling_Manager* store = Recycling_Manager::instance;
  // A smell needs a purchased machine to hang over, so without one this roll places nothing.
  if (Full() || !store || store->PurchasedMachines.empty() || smellPrefabs.empty()) return;
  engine::Random& random = engine::rng();
  const std::vector<Recycling_Mechine*>& owned = store->PurchasedMachines;
  const Recycling_Mechine* machine = owned[static_cast<std::size_t>(random.Range(0, Size(owned.size())))];
  if (!machine) return;
  const engine::Prefab& smell =
      smellPrefabs[static_cast<std::size_t>(random.Range(0, Size(smellPrefabs.size())))];
  if (!smell) return;
  const engine::Vec3 at = machine->transform().position() + engine::Vec3(0, kSmellHeight, 0);
  engine::Instantiate(smell, at, engine::math::Identity());
  AddGarbage(kStep);
}

void GarbageHandler::MessRoll() {
  // The upper bound is exclusive, as in the index picks above. Of ten results, 0 places nothing, 1
  // to 3 garbage, 4 to 7 dirt, and 8 and 9 a smell.
  const int r = engine::rng().Range(0, 10);
  if (r == 0) return;
  if (r <= 3)
    PlaceRandom();
  else if (r <= 7)
    PlaceRandomDirt();
  else
    PlaceSmell();
}

void GarbageHandler::Start() {
  if (const Recycling_Manager* store = Recycling_Manager::instance; store && store->IsTutorial) return;
  Refill();
}

void GarbageHandler::Refill() {
  if (!Meter()) return;
  // Read once, before any piece is placed, so the goal stays fixed during the loop.
  const float target = garbageValue();
  // The cap guarantees an end, because a roll may add nothing: a 0, no areas, or no machines yet.
  for (int rolls = 0; rolls < kMaxRefillRolls; ++rolls) {
    // The tolerance accepts a fill just short of the target, where rounding in the added steps
    // would otherwise cost one piece too many.
    if (Full() || Fill() >= target - kReachTolerance) return;
    MessRoll();
  }
}

}  // namespace game
