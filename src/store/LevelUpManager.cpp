#include "store/LevelUpManager.h"

#include <algorithm>
#include <cstddef>

#include "core/SavedRange.h"
#include "core/Singleton.h"
#include "engine/anim/Timeline.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/GarbageHandler.h"
#include "services/FirebaseManager.h"
#include "store/CashCounterManager.h"
#include "store/Recycling_Manager.h"
#include "store/StoreStats.h"
#include "ui/ShopManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

constexpr const char* kXpKey = "xp";
constexpr const char* kLevelKey = "level";
constexpr int kExpansionLevel = 2;          // internal level whose arrival opens the expansion area
constexpr float kExpansionGarbage = 0.55f;  // meter fill the new area brings in
constexpr float kFillSeconds = 0.5f;        // the bar's slide, game seconds
constexpr const char* kLevelUpNotice = "Reached New Level!";

// The analytics manager's level event, when the package is there.
void LogLevel(pkg::LevelStatus status, int displayedLevel) {
  if (pkg::FirebaseManager* analytics = pkg::FirebaseManager::IfExists())
    analytics->logLevelProgression(status, pkg::LevelType::Classic, displayedLevel,
                                   pkg::LevelFailReason::NotApplicable);
}

}  // namespace

LevelUpManager::LevelUpManager() { InstallSlot(instance, this); }

LevelUpManager::~LevelUpManager() { ClearSlot(instance, this); }

// Points stay below the largest threshold a yard may set: below any level's
// threshold, they could not have been saved otherwise.
int LevelUpManager::Xp() const { return SavedInt(kXpKey, 0, 0, kMaxLevelXp - 1); }

int LevelUpManager::Level() const { return SavedInt(kLevelKey, 0, 0, kMaxLevel); }

void LevelUpManager::Level(int v) { engine::prefs().SetInt(kLevelKey, v); }

int LevelUpManager::Threshold(int level) const {
  if (LevelXp.empty()) return 1;
  const std::size_t last = LevelXp.size() - 1;
  const std::size_t index = level <= 0 ? 0 : std::min(static_cast<std::size_t>(level), last);
  return std::max(LevelXp[index], 1);
}

// The award's level-ups are counted first and then run one by one: the same
// saves and calls, in the same order, as writing v - t again before each
// level rises, but with no nesting as deep as the award is large.
void LevelUpManager::Xp(int v, std::source_location where) {
  StoreStats::PointsWritten(Xp(), v, where);
  engine::prefs().SetInt(kXpKey, v);
  const int threshold = Threshold(Level());
  if (v >= threshold) {
    const int levelUps = v / threshold;
    engine::prefs().SetInt(kXpKey, v % threshold);
    for (int k = 0; k < levelUps; ++k) LevelUp();
  }
  updateUI();
}

void LevelUpManager::LevelUp() {
  LogLevel(pkg::LevelStatus::LevelComplete, Level() + 1);
  Level(std::min(Level() + 1, kMaxLevel));
  if (CashCounterManager* counter = CashCounterManager::Instance) counter->updateMemberShip();
  if (UIManager* ui = UIManager::instance) ui->showNotification(kLevelUpNotice);
  if (ShopManager* shop = ShopManager::instance) shop->checkLevel();
  if (Level() == kExpansionLevel) OpenExpansion();
}

void LevelUpManager::OpenExpansion() {
  Recycling_Manager* store = Recycling_Manager::instance;
  float cutSceneSeconds = 0;
  if (store) {
    if (store->GymWall) store->GymWall->SetActive(false);
    if (engine::GameObject* cutScene = store->GymExpansionTimeline) {
      cutScene->SetActive(true);
      if (auto* timeline = cutScene->GetComponent<engine::Timeline>()) cutSceneSeconds = timeline->duration();
    }
  }
  if (GarbageHandler* mess = GarbageHandler::Instance) mess->AddGarbage(kExpansionGarbage);
  // Run here, not on the store: the store's routine stops must not cut the
  // cut-scene's guard short.
  if (store) StartRoutine(store->Level3Anim(cutSceneSeconds));
}

void LevelUpManager::updateUI() {
  const int xp = Xp();
  const int level = Level();
  const int threshold = Threshold(level);
  if (engine::Image* bar = LevelBar) {
    fillTween_.Kill();
    const auto get = [bar] { return bar->fillAmount(); };
    const auto set = [bar](float f) { bar->fillAmount(f); };
    fillTween_ = engine::tw::Float(*bar, get, set, static_cast<float>(xp) / static_cast<float>(threshold),
                                   kFillSeconds);
  }
  if (XpText) XpText->text(engine::Str(xp, " / ", threshold));
  if (LevelText) LevelText->text(engine::Str("Level ", level + 1));
}

void LevelUpManager::Start() {
  updateUI();
  LogLevel(pkg::LevelStatus::LevelStart, Level() + 1);
}

}  // namespace game
