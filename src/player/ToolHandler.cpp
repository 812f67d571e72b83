#include "player/ToolHandler.h"

#include "core/Singleton.h"
#include "engine/ui/Button.h"
#include "player/CameraRaycast.h"
#include "player/PlayerManager.h"
#include "player/SprayHandler.h"
#include "player/ToolParts.h"
#include "player/WrenchHandler.h"
#include "player/broomHandler.h"
#include "ui/UIManager.h"

namespace game {

namespace {

enum Tool : int { kNone = 0, kBroom = 1, kSpray = 2, kWrench = 3 };

// A package sits under PickupPoint from its lift until it is dropped or
// thrown away; garbage on its way into the can sits under the can instead.
bool CarriesPackage(const PlayerManager& player) {
  const engine::GameObject* item = player.garbage_item.get();
  return player.HoldingSomthing && item && item->transform().parent() == player.PickupPoint;
}

}  // namespace

ToolHandler::ToolHandler() { InstallSlot(Instance, this); }

ToolHandler::~ToolHandler() { ClearSlot(Instance, this); }

void ToolHandler::OpenToolsPanel() { Show(ToolsPanel, true); }

void ToolHandler::SelectTool(int num) {
  PlayerManager* player = PlayerManager::instance;
  // The unequips below clear HoldingSomthing; a package still in the hands
  // would then stay there with nothing to let go of it.
  if (player && CarriesPackage(*player)) player->DropPackage();

  if (broomHandler) broomHandler->UnEquipBroom();
  if (sprayHandler) sprayHandler->UnEquipSpray();
  if (wrenchHandler) wrenchHandler->UnEquipWrench();
  if (UIManager* ui = UIManager::instance) Show(ui->interactButton, false);

  if (player) player->EquipedTool = num;
  switch (num) {
    case kNone:
      if (CameraRaycast* ray = CameraRaycast::instance) ray->lastHighlightedObject = nullptr;
      break;
    case kBroom:
      if (broomHandler) broomHandler->EquipBroom();
      break;
    case kSpray:
      if (sprayHandler) sprayHandler->EquipSpray();
      break;
    case kWrench:
      if (wrenchHandler) wrenchHandler->EquipWrench();
      break;
    default:
      break;
  }
  Show(ToolsPanel, false);
}

}  // namespace game
