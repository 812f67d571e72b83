/*
 * Slides the tablet in and out and swaps it with the HUD. Closing reaches Closed through the
 * tween's completion, or directly when there is no tween. Because slide_ holds the single running
 * slide, opening during a close kills it before Closed could hide the tablet again.
 */
#include "player/TabletHandler.h"

#include <cstddef>

#include "engine/ui/Button.h"
#include "engine/ui/Rect.h"
#include "player/ToolHandler.h"
#include "player/ToolParts.h"
#include "ui/UIManager.h"

namespace game {

namespace {

void ShowHud(bool on) {
  UIManager* ui = UIManager::instance;
  if (!ui) return;
  Show(ui->PlayerCanvas, on);
  Show(ui->ToolsButton, on);
  Show(ui->TabletButton, on);
  Show(ui->pauseButton, on);
  Show(ui->HygieneMeter, on);
}

template <class T>
bool InRange(const std::vector<T>& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size();
}

}  // namespace

void TabletHandler::Start() { ShowScreen(0); }

void TabletHandler::ShowScreen(int i) {
  // The two lists are checked separately: with three screens and two tabs, index 2 switches the
  // screen and leaves the tabs alone.
  if (InRange(Screens, i)) {
    for (engine::GameObject* screen : Screens) Show(screen, false);
    Show(Screens[static_cast<std::size_t>(i)], true);
  }
  if (InRange(HeaderButtons, i)) {
    for (engine::Button* tab : HeaderButtons)
      if (tab) tab->interactable(true);
    if (engine::Button* current = HeaderButtons[static_cast<std::size_t>(i)]) current->interactable(false);
  }
}

void TabletHandler::OpenTablet() {
  // Putting the tool away also hides widgets ShowHud does not cover, such as the spray and
  // interact buttons.
  if (ToolHandler* belt = ToolHandler::Instance) belt->SelectTool(0);
  Show(bg, true);
  Show(Tablet, true);
  Slide(kHiddenY, 0.f, kOpenSeconds);
  ShowHud(false);
}

void TabletHandler::CloseTablet() {
  Slide(0.f, kHiddenY, kCloseSeconds);
  // Without a tablet to slide there is nothing to wait for.
  if (!slide_) return Closed();
  slide_.OnComplete([self = engine::Ref<TabletHandler>(this)] {
    if (TabletHandler* tablet = self.get()) tablet->Closed();
  });
}

void TabletHandler::Closed() {
  Show(Tablet, false);
  ShowHud(true);
  Show(bg, false);
}

void TabletHandler::Slide(float from, float to, float seconds) {
  slide_.Kill();
  // Emptied as well as killed, because CloseTablet reads an empty slide_ as nothing to wait for.
  slide_ = {};
  if (!Tablet) return;
  if (engine::Rect* rect = Tablet->GetComponent<engine::Rect>()) {
    auto setY = [rect](float y) {
      engine::Vec2 at = rect->anchoredPosition();
      at.y = y;
      rect->anchoredPosition(at);
    };
    // From fixes the starting height: opening halfway through a close begins again at -1500, not
    // at the current position.
    slide_ = engine::tw::Float(*rect, {}, setY, to, seconds).From(from);
  } else {
    slide_ = engine::tw::MoveLocalY(Tablet->transform(), to, seconds).From(from);
  }
}

}  // namespace game
