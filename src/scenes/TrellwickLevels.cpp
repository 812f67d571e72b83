// Levels: LevelUpManager on the manager object, with the level panel of the
// HUD's main canvas (below the hygiene meter): the level text, the progress
// bar and the points text on the bar.
#include "engine/ui/UI.h"
#include "scenes/HudLayout.h"
#include "scenes/TrellwickBuilder.h"
#include "scenes/UiFactory.h"
#include "store/LevelUpManager.h"

namespace game::scenes {

using UI = UiFactory;

void LevelHud(TrellwickContext& ctx) {
  namespace column = hud_layout::left_column;
  engine::Image& panel =
      ctx.Keep(UI::Panel("LevelPanel", ctx.mainCanvas->transform(),
                         hud_layout::InRow(column::LevelPanel, column::kLeft, column::kWidth)));
  engine::Transform& p = panel.transform();
  ctx.Keep(UI::Label("LevelText", p, hud_layout::level_panel::Level.layout(), "", 30));
  engine::Image& track =
      ctx.Keep(UI::Panel("LevelTrack", p, hud_layout::level_panel::Track.layout(), {0, 0, 0, 0.5f}));
  engine::Image& bar = ctx.Keep(
      UI::Panel("LevelBar", track.transform(), Layout::Fill(hud_layout::kBarInset), {0.3f, 0.75f, 0.95f, 1}));
  bar.type(engine::ImageType::Filled);
  bar.fillMethod(engine::FillMethod::Horizontal);
  bar.fillAmount(0);
  bar.raycastTarget(false);
  ctx.Keep(UI::Label("XpText", track.transform(), Layout::Fill(hud_layout::kBarInset), "", 24));
}

void TrellwickBuilder::Levels() {
  auto& levels = ctx_.managers->AddComponent<LevelUpManager>();
  ctx_.levels = &levels;
  levels.LevelBar = ctx_.index->Get<engine::Image>("LevelBar");
  levels.LevelText = ctx_.index->Get<engine::Text>("LevelText");
  levels.XpText = ctx_.index->Get<engine::Text>("XpText");
  levels.LevelXp = ctx_.config.LevelXp;
}

}  // namespace game::scenes
