#pragma once
// The main menu: the play and exit buttons, the saved cash, and the loading
// overlay shown while the gameplay scene loads.
//
//  1. Start binds PlayBtn to StartGame and ExitBtn to ExitGame (each button's
//     listeners replaced by the one action) and writes CashText: the saved
//     cash ("GymCash") in the general number format followed by "$", so a
//     new player reads 0$.
//  2. StartGame shows Loading, fills loadingFill from 0 to 1 over 1 game
//     second after a 0.5 s delay, and asks for the gameplay scene in the
//     background. The scene replaces the menu as soon as the loader has it
//     (the engine's loader: at the end of the frame of the request, or of
//     the next frame for a request made between frames), whether or not the
//     bar has finished; the bar's tween dies with the menu.
//  3. ExitGame asks the application to quit; the front end ends the run.
#include "engine/object/World.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class MainMenu : public engine::Component {
 public:
  // Scene settings, in declaration order.
  engine::Button* PlayBtn = nullptr;
  engine::Button* ExitBtn = nullptr;
  engine::GameObject* Loading = nullptr;  // the loading overlay
  engine::Image* loadingFill = nullptr;   // the overlay's bar (a filled image)
  engine::Text* CashText = nullptr;

  void StartGame();
  void ExitGame();

  void Start() override;

  static constexpr float kFillDelaySeconds = 0.5f;  // game seconds before the bar moves
  static constexpr float kFillSeconds = 1.f;        // game seconds from empty to full
};

}  // namespace game
