#pragma once
// The tool belt: choosing a tool unequips whatever was held (a carried
// package is dropped first) and equips the chosen one: 0 none, 1 broom,
// 2 spray, 3 wrench.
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
