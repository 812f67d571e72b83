// The purchase panel (made with the HUD) gets its close button, and the
// panel is moved to draw over everything that can open it: the register's
// screen is a root made before the HUD, and the tablet (with its catalogue,
// bills and advert lists) lies on the main canvas. The cash error, which a
// refused purchase flashes while the panel stays open, is moved over the
// panel, and the loading cover back over both.
#include "scenes/Bindings.h"
#include "scenes/TrellwickBuilder.h"
#include "scenes/UiFactory.h"
#include "ui/UIManager.h"

namespace game::scenes {

void TrellwickBuilder::Purchases() {
  UIManager& hud = *ctx_.hud;
  if (!hud.PurchasePanel) return;
  engine::Button& close = ctx_.Keep(UiFactory::Button("ClosePurchaseBtn", hud.PurchasePanel->transform(),
                                                      Layout::At(anchor::TopRight, {-12, -12}, {72, 72}), "X",
                                                      palette::Danger, 36));
  Bind(close, hud, [](UIManager& u) { u.ClosePurchasePanel(); });

  UiFactory::DrawOnTop(hud.PurchasePanel);
  UiFactory::DrawOnTop(hud.NotEnoughCashError);
  UiFactory::DrawOnTop(hud.Loading);
}

}  // namespace game::scenes
