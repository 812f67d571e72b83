#pragma once
// The in-game tablet: slides up over the view (0.5 s) hiding the HUD, and
// back down (0.25 s), restoring the HUD once the slide has finished.
#include <vector>

#include "engine/object/World.h"

namespace engine {
class Button;
}

namespace game {

class TabletHandler : public engine::Component {
 public:
  engine::GameObject* Tablet = nullptr;
  engine::GameObject* bg = nullptr;
  std::vector<engine::GameObject*> Screens;
  std::vector<engine::Button*> HeaderButtons;

  void ShowScreen(int i);
  void OpenTablet();
  void CloseTablet();

  void Start() override;
};

}  // namespace game
