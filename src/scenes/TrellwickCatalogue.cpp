// The catalogue: ShopManager on the manager object, its row template and two
// scroll lists of rows, one in the register's "CatalogueScreen" tab and one
// in the tablet's "TabletCatalogueScreen" (skipped when the tablet has no such
// screen). ShopManager makes the rows 2 s after start.
//
// A row (the template's root carries the ShopItem):
//   image       the station's picture, at the top
//   Name, Price its type's name and its price
//   BuyButton   the row's button: opens the purchase panel
//   purchased   the owned badge, hidden until owned
//   LevelLock   last, so it covers the row: a dark overlay with the unlock
//               text on its child "LockText", hidden until locked
#include <string>

#include "engine/ui/UI.h"
#include "scenes/ListLayout.h"
#include "scenes/TrellwickBuilder.h"
#include "scenes/UiFactory.h"
#include "ui/ShopItem.h"
#include "ui/ShopManager.h"

namespace game::scenes {

namespace {

using UI = UiFactory;

constexpr engine::Vec2 kCard{225, 260};  // pixels
constexpr float kSpacing = 10;           // pixels
constexpr int kRegisterColumns = 4;      // 4 cards fill the register's 960 px list
constexpr int kTabletColumns = 5;

engine::GameObject& BuildRow() {
  engine::GameObject& row = UI::Canvas("CatalogueRow");
  row.AddComponent<engine::Image>().color({0.16f, 0.18f, 0.22f, 1});
  auto& item = row.AddComponent<ShopItem>();
  engine::Transform& t = row.transform();

  item.image = &UI::Picture("image", t, Layout::At(anchor::Top, {0, -10}, {120, 100}), {});
  item.image->raycastTarget(false);
  item.Name = &UI::Label("Name", t, Layout::At(anchor::Top, {0, -115}, {210, 36}), "", 24);
  item.Price = &UI::Label("Price", t, Layout::At(anchor::Top, {0, -152}, {210, 32}), "", 24);
  item.button = &UI::Button("BuyButton", t, Layout::At(anchor::Bottom, {0, 10}, {180, 56}), "Buy");

  engine::Image& owned =
      UI::Panel("purchased", t, Layout::At(anchor::TopRight, {-6, -6}, {90, 36}), {0.2f, 0.6f, 0.25f, 1});
  owned.raycastTarget(false);
  UI::Label("Label", owned.transform(), Layout::Fill(2), "Owned", 20);
  owned.gameObject().SetActive(false);
  item.purchased = &owned.gameObject();

  engine::Image& lock = UI::Panel("LevelLock", t, Layout::Fill(), {0, 0, 0, 0.72f});
  UI::Label("LockText", lock.transform(), Layout::Fill(8), "", 26);
  lock.gameObject().SetActive(false);
  item.LevelLock = &lock.gameObject();
  return row;
}

engine::Transform& List(TrellwickContext& ctx, const char* name, engine::GameObject& screen,
                        const Layout& area, int columns) {
  ScrollListParts list = ScrollList(name, screen.transform(), area, columns, kCard, kSpacing);
  ctx.Keep(list.view.gameObject());
  return ctx.Keep(list.content.gameObject()).transform();
}

}  // namespace

void TrellwickBuilder::Catalogue() {
  auto& shop = ctx_.managers->AddComponent<ShopManager>();
  ctx_.shop = &shop;
  shop.ItemPrefab = {"CatalogueRow", BuildRow};
  if (engine::GameObject* screen = ctx_.index->Find("CatalogueScreen"))
    shop.Grid = &List(ctx_, "CatalogueList", *screen, RegisterListArea(), kRegisterColumns);
  if (engine::GameObject* screen = ctx_.index->Find("TabletCatalogueScreen"))
    shop.TabGrid = &List(ctx_, "TabCatalogueList", *screen, TabletListArea(), kTabletColumns);
}

}  // namespace game::scenes
