// The bills: BillsHandler on the manager object with the rent and the charge
// per station from the config, its row template and two scroll lists, one in
// the register's "BillsScreen" tab and one in the tablet's
// "TabletBillsScreen" (skipped when the tablet has no such screen). The
// unpaid indicators are the HUD's UnPaidBill and UnPaidBillTab.
//
// A row (the template's root carries the BillItem): NameText on the left,
// PriceText in the middle, and on the right the pay button "PayButton" and
// in its place the "paid" marker, of which BillsHandler shows one.
#include "engine/ui/UI.h"
#include "scenes/ListLayout.h"
#include "scenes/TrellwickBuilder.h"
#include "scenes/UiFactory.h"
#include "ui/BillItem.h"
#include "ui/BillsHandler.h"

namespace game::scenes {

namespace {

using UI = UiFactory;

constexpr engine::Vec2 kRow{0, 70};  // pixels; as wide as the list
constexpr float kSpacing = 8;        // pixels

engine::GameObject& BuildRow() {
  engine::GameObject& row = UI::Canvas("BillRow");
  row.AddComponent<engine::Image>().color({0.16f, 0.18f, 0.22f, 1});
  auto& bill = row.AddComponent<BillItem>();
  engine::Transform& t = row.transform();
  bill.NameText = &UI::Label("NameText", t, Layout::At(anchor::Left, {20, 0}, {300, 50}), "", 28,
                             engine::TextAnchor::MiddleLeft);
  bill.PriceText = &UI::Label("PriceText", t, Layout::At(anchor::Center, {0, 0}, {260, 50}), "", 28);
  bill.button = &UI::Button("PayButton", t, Layout::At(anchor::Right, {-20, 0}, {200, 54}), "Pay");
  engine::Image& paid =
      UI::Panel("paid", t, Layout::At(anchor::Right, {-20, 0}, {200, 54}), {0.2f, 0.6f, 0.25f, 1});
  paid.raycastTarget(false);
  UI::Label("Label", paid.transform(), Layout::Fill(4), "Paid", 28);
  paid.gameObject().SetActive(false);
  bill.paid = &paid.gameObject();
  return row;
}

engine::Transform& List(TrellwickContext& ctx, const char* name, engine::GameObject& screen,
                        const Layout& area) {
  ScrollListParts list = ScrollList(name, screen.transform(), area, 1, kRow, kSpacing);
  ctx.Keep(list.view.gameObject());
  return ctx.Keep(list.content.gameObject()).transform();
}

}  // namespace

void TrellwickBuilder::Bills() {
  auto& bills = ctx_.managers->AddComponent<BillsHandler>();
  ctx_.bills = &bills;
  bills.GymRent = ctx_.config.bills.GymRent;
  bills.IncrementPerMach = ctx_.config.bills.IncrementPerMach;
  bills.ItemPrefab = {"BillRow", BuildRow};
  if (engine::GameObject* screen = ctx_.index->Find("BillsScreen"))
    bills.Grid = &List(ctx_, "BillsList", *screen, RegisterListArea());
  if (engine::GameObject* screen = ctx_.index->Find("TabletBillsScreen"))
    bills.TabGrid = &List(ctx_, "TabBillsList", *screen, TabletListArea());
}

}  // namespace game::scenes
