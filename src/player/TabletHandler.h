#pragma once
// The in-game tablet: slides up over the view (0.5 s) hiding the HUD, and
// back down (0.25 s), restoring the HUD once the slide has finished.
//
//  1. Start (first frame) shows screen 0.
//  2. ShowScreen(i): every screen hidden, then screen i shown; every tab
//     button interactable, then tab i not (the current tab cannot be pressed
//     again). An index outside a list leaves that list as it is.
//  3. OpenTablet: tool 0 through the tool belt; bg and Tablet shown; the HUD
//     (PlayerCanvas, ToolsButton, TabletButton, pauseButton, HygieneMeter)
//     hidden at once; Tablet slides from y = -1500 to 0 in 0.5 game seconds.
//  4. CloseTablet: Tablet slides from y = 0 to -1500 in 0.25 game seconds;
//     when the slide ends Tablet and bg are hidden and the HUD shown again.
//  5. The slide moves the widget's anchored y when Tablet has a Rect (what
//     the window draws), otherwise its transform's local y. A new slide ends
//     the one still running, without its completion.
#include <vector>

#include "engine/object/World.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
}

namespace game {

class TabletHandler : public engine::Component {
 public:
  static constexpr float kHiddenY = -1500.f;     // local y of the tablet below the screen
  static constexpr float kOpenSeconds = 0.5f;    // game seconds
  static constexpr float kCloseSeconds = 0.25f;  // game seconds

  engine::GameObject* Tablet = nullptr;
  engine::GameObject* bg = nullptr;
  std::vector<engine::GameObject*> Screens;
  std::vector<engine::Button*> HeaderButtons;  // index for index with Screens

  void ShowScreen(int i);
  void OpenTablet();
  void CloseTablet();

  void Start() override;

 private:
  void Slide(float from, float to, float seconds);
  void Closed();

  engine::Tween slide_;
};

}  // namespace game
