// The billboards: MarketingManager on the manager object, the boards across
// the street from the config, the advert lists and the register's offer.
//
// In the world, each board i is an object "Billboard<i>" at its configured
// foot and yaw: two posts, the board, and on the board's front (its local +Z
// side, towards the street and the yard) the advert "billBoardAd<i>",
// hidden until placed, a SpriteRenderer that LogoAdvert keeps on the store's
// logo. Nothing here is solid: the boards stand off every walkway.
//
// The lists, one in the register's "AdvertsScreen" tab and one in the
// tablet's "TabletAdvertsScreen" (skipped when the tablet has no such
// screen), hold a card per board: its title, its picture (the free board
// until placed, then billBoardAdSprites[i]), its price, the placed marker
// (hidden until placed) and a button that opens the purchase panel for it.
// BillboardOffers switches a placed board's buttons off, and the register's
// PlaceAdBtn offers the first free board.
#include <array>
#include <string>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "scenes/BillboardOffers.h"
#include "scenes/Bindings.h"
#include "scenes/ListLayout.h"
#include "scenes/LogoAdvert.h"
#include "scenes/ShapeFactory.h"
#include "scenes/TrellwickBuilder.h"
#include "scenes/UiFactory.h"
#include "store/CashCounterManager.h"
#include "ui/MarketingManager.h"

namespace game::scenes {

namespace {

using engine::Color;
using engine::Vec3;
using Shapes = ShapeFactory;
using UI = UiFactory;

constexpr engine::Vec2 kCard{180, 300};  // pixels
constexpr float kSpacing = 10;           // pixels; five cards fill the register's 960 px list

// Metres: the board's face and how high it stands.
constexpr float kBoardWidth = 5, kBoardHeight = 2.6f, kBoardThickness = 0.2f, kBoardCentre = 4.8f;
constexpr Color kPostColor{0.35f, 0.33f, 0.3f, 1};
constexpr Color kBoardColor{0.85f, 0.85f, 0.82f, 1};

const engine::Sprite kFreeBoard{"BillboardFree", {0.55f, 0.55f, 0.58f, 1}};
// The list pictures of placed boards, in board order.
constexpr std::array kPosterColors{Color{0.93f, 0.62f, 0.16f, 1}, Color{0.25f, 0.7f, 0.3f, 1},
                                   Color{0.25f, 0.45f, 0.85f, 1}, Color{0.8f, 0.25f, 0.2f, 1},
                                   Color{0.6f, 0.3f, 0.7f, 1}};
static_assert(kPosterColors.size() >= kMaxBillboards);

engine::GameObject& WorldBoard(TrellwickContext& ctx, engine::Transform& parent, const BillboardConfig& b,
                               int i) {
  const std::string n = std::to_string(i);
  engine::GameObject& board = ctx.Keep(Shapes::Point("Billboard" + n, &parent, b.position, b.yaw));
  engine::Transform& t = board.transform();
  const float postHeight = kBoardCentre - kBoardHeight / 2;
  for (const float x : {-kBoardWidth / 2 + 0.4f, kBoardWidth / 2 - 0.4f})
    Shapes::Box(x < 0 ? "PostLeft" : "PostRight", &t, {x, postHeight / 2, 0}, {0.25f, postHeight, 0.25f},
                kPostColor);
  Shapes::Box("Board", &t, {0, kBoardCentre, 0}, {kBoardWidth, kBoardHeight, kBoardThickness}, kBoardColor);

  // A sprite faces its local -Z: turned about Y it faces the board's front.
  engine::GameObject& ad =
      ctx.Keep(Shapes::Point("billBoardAd" + n, &t, {0, kBoardCentre, kBoardThickness / 2 + 0.02f}, 180));
  ad.AddComponent<engine::SpriteRenderer>().size({kBoardWidth - 0.4f, kBoardHeight - 0.4f});
  ad.AddComponent<LogoAdvert>();
  ad.SetActive(false);
  return ad;
}

struct Card {
  engine::Text* price;
  engine::GameObject* placed;
  engine::Image* picture;
  engine::Button* button;
};

Card ListCard(TrellwickContext& ctx, engine::Transform& content, const std::string& prefix, int i) {
  const std::string n = std::to_string(i);
  engine::Image& card =
      ctx.Keep(UI::Panel(prefix + "AdvertItem" + n, content, Layout::Fill(), {0.16f, 0.18f, 0.22f, 1}));
  engine::Transform& t = card.transform();
  UI::Label("Title", t, Layout::At(anchor::Top, {0, -8}, {170, 34}), "Billboard " + std::to_string(i + 1),
            22);
  engine::Image& picture = ctx.Keep(UI::Picture(prefix + "AdvertPicture" + n, t,
                                                Layout::At(anchor::Top, {0, -48}, {160, 110}), kFreeBoard));
  picture.raycastTarget(false);
  engine::Text& price = ctx.Keep(
      UI::Label(prefix + "AdvertPrice" + n, t, Layout::At(anchor::Top, {0, -168}, {170, 40}), "", 28));
  engine::Button& button = ctx.Keep(
      UI::Button(prefix + "AdvertButton" + n, t, Layout::At(anchor::Bottom, {0, 10}, {160, 56}), "Place"));
  engine::Image& placed =
      ctx.Keep(UI::Panel(prefix + "AdvertPlaced" + n, t, Layout::At(anchor::TopRight, {-6, -6}, {90, 34}),
                         {0.2f, 0.6f, 0.25f, 1}));
  placed.raycastTarget(false);
  UI::Label("Label", placed.transform(), Layout::Fill(2), "Placed", 20);
  placed.gameObject().SetActive(false);  // MarketingManager shows it once placed
  return {&price, &placed.gameObject(), &picture, &button};
}

// The cards of every board; returns their buttons.
std::vector<engine::Button*> AdvertList(TrellwickContext& ctx, MarketingManager& marketing, const char* name,
                                        engine::GameObject& screen, bool tablet) {
  ScrollListParts list = ScrollList(name, screen.transform(), tablet ? TabletListArea() : RegisterListArea(),
                                    static_cast<int>(kMaxBillboards), kCard, kSpacing);
  ctx.Keep(list.view.gameObject());
  ctx.Keep(list.content.gameObject());
  std::vector<engine::Button*> buttons;
  for (std::size_t i = 0; i < marketing.billBoardAd.size(); ++i) {
    const int board = static_cast<int>(i);
    const Card card = ListCard(ctx, list.content, tablet ? "Tab" : "", board);
    (tablet ? marketing.TabbillBoardPricesText : marketing.billBoardPricesText).push_back(card.price);
    (tablet ? marketing.Tabpurchased : marketing.purchased).push_back(card.placed);
    (tablet ? marketing.TabbillBoardimgs : marketing.billBoardimgs).push_back(card.picture);
    Bind(*card.button, marketing, [board](MarketingManager& m) { m.PlaceAd(board); });
    buttons.push_back(card.button);
  }
  return buttons;
}

}  // namespace

void TrellwickBuilder::Billboards() {
  auto& marketing = ctx_.managers->AddComponent<MarketingManager>();
  ctx_.marketing = &marketing;
  marketing.billBoardPrices.clear();
  marketing.billBoardAd.clear();
  marketing.billBoardAdSprites.clear();
  engine::Transform& boards = ctx_.Keep(engine::CreateObject("Billboards")).transform();
  for (std::size_t i = 0; i < ctx_.config.billboards.size(); ++i) {
    const BillboardConfig& b = ctx_.config.billboards[i];
    marketing.billBoardPrices.push_back(b.price);
    marketing.billBoardAd.push_back(&WorldBoard(ctx_, boards, b, static_cast<int>(i)));
    marketing.billBoardAdSprites.push_back(
        {"AdvertPoster" + std::to_string(i + 1), kPosterColors[i % kPosterColors.size()]});
  }

  auto& offers = ctx_.managers->AddComponent<BillboardOffers>();
  offers.boards = static_cast<int>(marketing.billBoardAd.size());
  if (engine::GameObject* screen = ctx_.index->Find("AdvertsScreen"))
    for (engine::Button* b : AdvertList(ctx_, marketing, "AdvertsList", *screen, false))
      offers.buttons.push_back(b);
  if (engine::GameObject* screen = ctx_.index->Find("TabletAdvertsScreen"))
    for (engine::Button* b : AdvertList(ctx_, marketing, "TabAdvertsList", *screen, true))
      offers.tabButtons.push_back(b);

  if (ctx_.cashCounter && ctx_.cashCounter->PlaceAdBtn) {
    Bind(*ctx_.cashCounter->PlaceAdBtn, marketing,
         [](MarketingManager& m) { BillboardOffers::PlaceFirstFree(m); });
    offers.registerOffer = ctx_.cashCounter->PlaceAdBtn;
  }
}

}  // namespace game::scenes
