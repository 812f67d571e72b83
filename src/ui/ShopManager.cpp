/*
 * Builds catalogue rows for the stations, one in the main grid and a copy on the tablet, and keeps
 * both in step with ownership and player level. Start copies the station list and launches the
 * delayed SetupStore, which fills the two row lists and ends with checkLevel. After that
 * checkLevel, checkPurchaseStatus and MarkPurchased walk both lists and reach the station through
 * the row's machine pointer. A press on a row hands its station to UIManager's purchase panel.
 */
#include "ui/ShopManager.h"

#include <cstddef>
#include <string>

#include "core/Format.h"
#include "core/Show.h"
#include "core/Singleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "ui/ShopItem.h"
#include "ui/UIManager.h"

namespace game {

namespace {

constexpr float kSetupDelaySeconds = 2.f;  // game seconds: the stations have read their saves by then

bool Owned(const ShopItem& row) { return row.machine && row.machine->isPurchased; }

void SetInteractable(const ShopItem& row, bool on) {
  if (row.button) row.button->interactable(on);
}

// The text among the lock overlay's children (hidden ones included).
engine::Text* LockText(const ShopItem& row) {
  return row.LevelLock ? row.LevelLock->GetComponentInChildren<engine::Text>(true) : nullptr;
}

// Clearing first keeps a single listener however often a button is bound. The station is held
// through a Ref and the UIManager is looked up at press time, so a press after either is gone does
// nothing.
void BindOpenPanel(engine::Button* button, Recycling_Mechine* station) {
  if (!button) return;
  button->onClick.RemoveAllListeners();
  engine::Ref<Recycling_Mechine> target = station;
  button->onClick.AddListener([target] {
    if (UIManager* ui = UIManager::instance)
      if (Recycling_Mechine* m = target.get()) ui->OpenPurchasePanel(m);
  });
}

// Gives the tablet's row what the finished main row shows.
void CopyRow(const ShopItem& from, ShopItem& to) {
  to.machine = from.machine;
  if (from.Name && to.Name) to.Name->text(from.Name->text());
  if (from.Price && to.Price) to.Price->text(from.Price->text());
  if (from.image && to.image) to.image->sprite(from.image->sprite());
  if (from.button && to.button) to.button->interactable(from.button->interactable());
  if (from.purchased) Show(to.purchased, from.purchased->activeSelf());
  if (from.LevelLock) Show(to.LevelLock, from.LevelLock->activeSelf());
  if (engine::Text* lock = LockText(from))
    if (engine::Text* copy = LockText(to)) copy->text(lock->text());
}

}  // namespace

ShopManager::ShopManager() { InstallSlot(instance, this); }

ShopManager::~ShopManager() { ClearSlot(instance, this); }

int ShopManager::UnlockLevel(MachineType type) {
  const MachineTypeRow* row = RowOf(type);
  return row ? row->unlockLevel : 0;  // a type past the table needs none
}

void ShopManager::Start() {
  if (const Recycling_Manager* store = Recycling_Manager::instance) machines = store->Machines;
  shopItems.clear();
  TabshopItems.clear();
  StartRoutine(SetupAfterDelay());
}

engine::Routine ShopManager::SetupAfterDelay() {
  // Both lists are empty until this wait ends, so a MarkPurchased call before then changes no row;
  // SetupStore reads isPurchased afresh when it builds.
  co_await engine::Wait(kSetupDelaySeconds);
  SetupStore();
}

ShopItem* ShopManager::MakeRow(engine::Transform* parent) {
  if (!ItemPrefab) return nullptr;
  return engine::world().Instantiate(ItemPrefab, parent).GetComponent<ShopItem>();
}

// Null stations are skipped without leaving a gap: machines A, null, B give rows A, B, and row 1
// then sells machines[2].
void ShopManager::SetupStore() {
  for (Recycling_Mechine* station : machines) {
    if (!station) continue;
    ShopItem* row = MakeRow(Grid);
    if (!row) continue;
    shopItems.push_back(row);
    row->machine = station;
    if (row->Name) row->Name->text(std::string(Name(station->type)));
    if (row->Price) row->Price->text(Dollars(station->PurchasePrice));
    if (row->image) row->image->sprite(station->UiSprite);
    BindOpenPanel(row->button, station);
    // Ignores the level for now; the closing checkLevel disables the locked rows. Without a level
    // manager this setting stands.
    SetInteractable(*row, !station->isPurchased);
    Show(row->purchased, station->isPurchased);

    // The tablet's copy comes from the same template, so it gets exactly one
    // listener of its own: one press opens the panel once.
    ShopItem* copy = MakeRow(TabGrid);
    if (!copy) continue;
    TabshopItems.push_back(copy);
    CopyRow(*row, *copy);
    BindOpenPanel(copy->button, station);
  }
  checkLevel();
}

void ShopManager::checkLevel() {
  const LevelUpManager* levels = LevelUpManager::instance;
  if (!levels) return;
  const int level = levels->Level();
  for (auto* list : {&shopItems, &TabshopItems}) {
    for (ShopItem* row : *list) {
      if (!row || !row->machine) continue;
      const int needed = UnlockLevel(row->machine->type);
      // The stored level is one below the displayed one: with needed 3, levels 0 and 1 lock the
      // row and level 2, shown to the player as 3, opens it.
      if (level < needed - 1) {
        Show(row->LevelLock, true);
        SetInteractable(*row, false);
        if (engine::Text* text = LockText(*row)) text->text(engine::Str("Unlocks at\r\nLEVEL ", needed));
      } else {
        Show(row->LevelLock, false);
        SetInteractable(*row, !Owned(*row));
      }
    }
  }
}

void ShopManager::checkPurchaseStatus() {
  for (auto* list : {&shopItems, &TabshopItems}) {
    for (ShopItem* row : *list) {
      if (!row) continue;
      Show(row->purchased, Owned(*row));
      SetInteractable(*row, !Owned(*row));
    }
  }
  // The loop above makes unowned rows pressable even when they are locked, so the level check has
  // to come after it to disable those again.
  checkLevel();
}

// Matches by pointer, not by type, so another station of the same type stays for sale.
void ShopManager::MarkPurchased(const Recycling_Mechine& station) {
  for (auto* list : {&shopItems, &TabshopItems}) {
    for (ShopItem* row : *list) {
      if (!row || row->machine != &station) continue;
      SetInteractable(*row, false);
      Show(row->purchased, true);
    }
  }
}

}  // namespace game
