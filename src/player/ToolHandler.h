#pragma once
// The tool belt: choosing a tool unequips whatever was held (a carried
// package is dropped first) and equips the chosen one: 0 none, 1 broom,
// 2 spray, 3 wrench.
//
// SelectTool(num), in order:
//  1. A package carried in the hands (garbage_item under PickupPoint while
//     HoldingSomthing) is dropped as DropPackage does; garbage flying into
//     the can is left to finish its flight.
//  2. Broom, spray and wrench unequipped; the interact button hidden.
//  3. EquipedTool = num; 0 clears the ray's look target (the object under the
//     crosshair is evaluated again next frame), 1-3 equip that tool, any
//     other number equips nothing.
//  4. The tools panel hidden.
#include "engine/object/World.h"

namespace game {

class broomHandler;
class SprayHandler;
class WrenchHandler;

class ToolHandler : public engine::Component {
 public:
  static inline ToolHandler* Instance = nullptr;

  ToolHandler();
  ~ToolHandler() override;

  engine::GameObject* ToolsPanel = nullptr;
  game::broomHandler* broomHandler = nullptr;
  game::SprayHandler* sprayHandler = nullptr;
  game::WrenchHandler* wrenchHandler = nullptr;

  void OpenToolsPanel();
  void SelectTool(int num);
};

}  // namespace game
