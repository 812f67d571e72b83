// The in-game tablet: TabletHandler (on the HUD root, so its start-up runs
// with the scene's first frame whether or not the tablet is open), the
// tablet's backdrop, its tabs and screens.
//
//   TabletBackdrop  bg: a dimming cover over the whole main canvas (hidden);
//                   the HUD's Tablet panel is moved under it, so the backdrop
//                   draws behind the tablet and stops the pointer around it
//     Tablet        (hidden) TabletCloseButton at the top left, the four tab
//                   buttons along the top, and under them the screens, in
//                   this order:
//                     TabletCatalogueScreen  TabletCatalogueTab  "Store"
//                     TabletAdvertsScreen    TabletAdvertsTab    "Adverts"
//                     TabletBillsScreen      TabletBillsTab      "Bills"
//                     TabletSettingsScreen   TabletSettingsTab   "Settings"
//                     TabletStatsScreen      TabletStatsTab      "Stats"
// The screens start empty; the catalogue, advert and bill lists are added by
// the areas that build them. Screen 0 starts shown with its tab not
// pressable, as the handler's start-up leaves them.
#include <array>
#include <cstddef>

#include "engine/ui/UI.h"
#include "player/TabletHandler.h"
#include "scenes/Bindings.h"
#include "scenes/Tabs.h"
#include "scenes/TrellwickBuilder.h"
#include "scenes/UiFactory.h"
#include "ui/UIManager.h"

namespace game::scenes {

namespace {

using UI = UiFactory;

constexpr float kTabWidth = 210, kTabGap = 10, kHeaderHeight = 100;  // pixels

// The screens' area: the tablet under its header, 20 px inside the other edges.
const Layout kScreenArea{
    {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -(kHeaderHeight - 20) / 2}, {-40, -kHeaderHeight - 20}};

}  // namespace

void TrellwickBuilder::Tablet() {
  engine::Transform& canvas = ctx_.mainCanvas->transform();
  engine::Image& backdrop = ctx_.Keep(UI::Panel("TabletBackdrop", canvas, Layout::Fill(), {0, 0, 0, 0.6f}));
  backdrop.gameObject().SetActive(false);
  engine::GameObject& tablet = *ctx_.index->Find("Tablet");
  tablet.transform().SetParent(&backdrop.transform(), false);
  engine::Transform& t = tablet.transform();

  auto& handler = ctx_.hudRoot->AddComponent<TabletHandler>();
  ctx_.tablet = &handler;
  handler.Tablet = &tablet;
  handler.bg = &backdrop.gameObject();

  Bind(ctx_.Keep(UI::Button("TabletCloseButton", t, Layout::At(anchor::TopLeft, {20, -10}, {120, 80}),
                            "Close", palette::Danger)),
       handler, [](TabletHandler& h) { h.CloseTablet(); });

  handler.Screens.clear();
  handler.HeaderButtons.clear();
  const float firstX = -(kTabWidth + kTabGap) * (static_cast<float>(TabletTabs().size()) - 1) / 2;
  for (std::size_t i = 0; i < TabletTabs().size(); ++i) {
    engine::GameObject& screen = ctx_.Keep(UI::Box(TabletTabs()[i].screen, t, kScreenArea));
    screen.SetActive(i == 0);
    handler.Screens.push_back(&screen);

    const float x = firstX + (kTabWidth + kTabGap) * static_cast<float>(i);
    engine::Button& tab = ctx_.Keep(UI::Button(
        TabletTabs()[i].button, t, Layout::At(anchor::Top, {x, -10}, {kTabWidth, kHeaderHeight - 20}),
        TabletTabs()[i].label, palette::Secondary));
    tab.interactable(i != 0);
    const int index = static_cast<int>(i);
    Bind(tab, handler, [index](TabletHandler& h) { h.ShowScreen(index); });
    handler.HeaderButtons.push_back(&tab);
  }

  Bind(*ctx_.hud->TabletButton, handler, [](TabletHandler& h) { h.OpenTablet(); });
}

}  // namespace game::scenes
