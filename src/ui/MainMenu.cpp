/*
 * Wires the menu's buttons, shows the saved cash and starts the gameplay scene behind a loading
 * overlay. The bar runs on a timer and does not measure loading progress.
 */
#include "ui/MainMenu.h"

#include <string_view>

#include "core/Format.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "store/Recycling_Manager.h"

namespace game {

namespace {
constexpr std::string_view kGameplayScene = "Trellwick";
}  // namespace

void MainMenu::Start() {
  if (PlayBtn) {
    PlayBtn->onClick.RemoveAllListeners();
    PlayBtn->onClick.AddListener([this] { StartGame(); });
  }
  if (ExitBtn) {
    ExitBtn->onClick.RemoveAllListeners();
    ExitBtn->onClick.AddListener([this] { ExitGame(); });
  }
  if (CashText) CashText->text(Dollars(Recycling_Manager::Cash()));
}

void MainMenu::StartGame() {
  if (Loading) Loading->SetActive(true);
  if (engine::Image* fill = loadingFill) {
    // Captures the image itself, not the menu, as the setter needs nothing else.
    auto set = [fill](float v) { fill->fillAmount(v); };
    // The bar is full 1.5 game seconds after the press: 0.5 of delay, then 1 of filling.
    engine::tw::Float(*fill, nullptr, set, 1.f, kFillSeconds).From(0.f).Delay(kFillDelaySeconds);
  }
  engine::scenes().LoadSceneAsync(kGameplayScene);
}

void MainMenu::ExitGame() { engine::platform().application().Quit(); }

}  // namespace game
