// Package: the monetisation package's hook in the gameplay scene (initSDK on
// its own object), made last so that it changes no other component's order,
// and the rewarded offers' buttons that the package serves:
//   skipTimeBtn (HUD), SkipTimeBtn (register)  UIManager::skipTimeAD
//   SkipWaitBtn (register)                     Recycling_Manager::SkipCustomerWait
// (the purchase panel binds its own video buttons as it opens).
#include "scenes/Bindings.h"
#include "scenes/TrellwickBuilder.h"
#include "store/CashCounterManager.h"
#include "store/Recycling_Manager.h"
#include "ui/UIManager.h"
#include "ui/initSDK.h"

namespace game::scenes {

void TrellwickBuilder::Package() {
  ctx_.Keep(engine::CreateObject("initSDK")).AddComponent<initSDK>();
  UIManager* hud = ctx_.hud;
  CashCounterManager* reg = ctx_.cashCounter;
  if (hud && hud->skipTimeBtn)
    if (engine::Button* skip = hud->skipTimeBtn->GetComponent<engine::Button>())
      Bind(*skip, *hud, [](UIManager& u) { u.skipTimeAD(); });
  if (hud && reg && reg->SkipTimeBtn) Bind(*reg->SkipTimeBtn, *hud, [](UIManager& u) { u.skipTimeAD(); });
  if (ctx_.store && reg && reg->SkipWaitBtn)
    Bind(*reg->SkipWaitBtn, *ctx_.store, [](Recycling_Manager& s) { s.SkipCustomerWait(); });
}

}  // namespace game::scenes
