// The management parts of the gameplay scene: the catalogue lists and their
// rows, the purchase panel, the settings controls and their config. Bills and
// billboards are in TrellwickManagementMoneyTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/Format.h"
#include "core/Types.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/TouchLook.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Light.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "player/PlayerManager.h"
#include "scenes/BillboardOffers.h"
#include "scenes/ListLayout.h"
#include "scenes/LogoAdvert.h"
#include "scenes/SceneFixture.h"
#include "scenes/TrellwickConfig.h"
#include "store/CashCounterManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "support/AllocationCounter.h"
#include "ui/BillsHandler.h"
#include "ui/MarketingManager.h"
#include "ui/SfxManager.h"
#include "ui/ShopItem.h"
#include "ui/ShopManager.h"
#include "ui/UIManager.h"

using namespace game;
using scenes::TrellwickConfig;

namespace {

// Rectangles and pointer positions compare only when worked out for the same screen, so
// ScreenRect, ViewRect and PickButton are all given this one.
constexpr engine::Vec2 kScreen{1920, 1080};  // pixels: the layouts' reference screen

using scenes_test::ShippedConfig;

// The object must carry an engine::Rect: the pointer is used without a check.
engine::PixelRect ScreenRect(const engine::Component& c) {
  return c.gameObject().GetComponent<engine::Rect>()->ScreenRect(kScreen);
}

// The comparisons are strict, so rectangles that only touch do not overlap. Rows spanning y 0 to
// 100 and 100 to 200 give 100 < 100, which is false; this lets list rows sit edge to edge.
bool Overlap(const engine::PixelRect& a, const engine::PixelRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

// Base for the scene tests here. A test saves any extra prefs, calls Load, lets game time pass,
// then drives the scene through its buttons and reads the singletons back.
class TrellwickManagement : public scenes_test::SceneTest {
 protected:
  // A game past its tutorial at `hour`.
  void Load(float hour = 12.f) {
    // The prefs go in before the scene is loaded, so that anything reading them while it starts
    // finds these values. A test with prefs of its own sets them before Load for the same reason.
    world().prefs().SetInt("IsTutorial", 1);
    world().prefs().SetFloat("Time", hour);
    LoadTrellwick();
  }
  // These three dereference the scene's singletons without a check, so they may be used only once
  // Load has run.
  Recycling_Manager& store() { return *Recycling_Manager::instance; }
  UIManager& hud() { return *UIManager::instance; }
  ShopManager& shop() { return *ShopManager::instance; }

  // The player steps up to the register and opens one of its tabs.
  void OpenRegisterTab(const char* tab) {
    CashCounterManager::Instance->StartRegister();
    Frames(1);  // the register's screen shows with its camera
    // A failed ASSERT in a helper only leaves the helper. The calling test carries on with the
    // failure recorded, so its later checks may fail as a consequence.
    ASSERT_TRUE(Get<engine::Button>(tab).Click()) << tab;
  }
  // The player opens the tablet on one of its screens.
  void OpenTabletScreen(const char* tab, const char* screen) {
    ASSERT_TRUE(hud().TabletButton->Click());
    engine::Button& t = Get<engine::Button>(tab);
    // A tab that takes no press at the moment is passed over instead of failing here; the check at
    // the end still demands that its screen is the one showing.
    if (t.interactable()) {
      ASSERT_TRUE(t.Click()) << tab;
    }
    Frames(1);
    ASSERT_TRUE(Obj(screen).activeInHierarchy()) << screen;
  }

  // Expected values are read from the shipped config, so retuning a price or a rent does not break
  // the comparisons that use it.
  const TrellwickConfig config_ = ShippedConfig();
};

// Checks the wiring of the freshly loaded scene, before any game time is asked for. Objects that
// no manager field exposes are looked up by name, so renaming one in the scene breaks this test.
TEST_F(TrellwickManagement, EveryNewSlotIsSetAndEveryFieldWired) {
  Load();
  // The singletons are asserted before references are bound to them below, because a reference
  // made from a null pointer would be undefined behaviour.
  ASSERT_NE(ShopManager::instance, nullptr);
  ASSERT_NE(BillsHandler::instance, nullptr);
  ASSERT_NE(MarketingManager::instance, nullptr);
  const ShopManager& s = shop();
  const BillsHandler& b = *BillsHandler::instance;
  const MarketingManager& m = *MarketingManager::instance;
  const UIManager& u = hud();

  EXPECT_TRUE(s.ItemPrefab);
  EXPECT_TRUE(b.ItemPrefab);
  EXPECT_EQ(b.GymRent, config_.bills.GymRent);
  EXPECT_EQ(b.IncrementPerMach, config_.bills.IncrementPerMach);

  // Each list: its rows' parent, the screen it lies on, and the scroll view
  // that shows it.
  const std::vector<std::tuple<const char*, const engine::Transform*, const char*>> lists{
      {"shop.Grid", s.Grid, "CatalogueScreen"},
      {"shop.TabGrid", s.TabGrid, "TabletCatalogueScreen"},
      {"bills.Grid", b.Grid, "BillsScreen"},
      {"bills.TabGrid", b.TabGrid, "TabletBillsScreen"},
      {"adverts", &Obj("AdvertsListContent").transform(), "AdvertsScreen"},
      {"tabAdverts", &Obj("TabAdvertsListContent").transform(), "TabletAdvertsScreen"},
  };
  for (const auto& [name, grid, screen] : lists) {
    SCOPED_TRACE(name);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->IsChildOf(Obj(screen).transform()));
    // The scroll view sits on the list's direct parent, and its content must be the list's own
    // rectangle; with any other content, dragging would move something else and leave the rows
    // where they are.
    const auto* view = grid->parent()->gameObject().GetComponent<engine::ScrollRect>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->content().get(), grid->gameObject().GetComponent<engine::Rect>());
    EXPECT_NE(grid->gameObject().GetComponent<scenes::ListLayout>(), nullptr);
  }

  // The billboards: every array as long as the boards, every entry set, the
  // list widgets in their lists.
  const std::size_t boards = config_.billboards.size();
  // An ASSERT and not an EXPECT, since the loops below index this array by board number.
  ASSERT_EQ(m.billBoardAd.size(), boards);
  std::vector<int> prices;
  for (const auto& c : config_.billboards) prices.push_back(c.price);
  // The whole vector is compared, order included: index i has to mean the same board in the
  // config, the prices and the widget arrays.
  EXPECT_EQ(m.billBoardPrices, prices);
  EXPECT_EQ(m.billBoardAdSprites.size(), boards);
  // The arrays hold different widget types. Copying them through iterators turns each pointer into
  // a const Component*, so one loop can check them all.
  const std::vector<std::pair<const char*, std::vector<const engine::Component*>>> perBoard{
      {"billBoardPricesText", {m.billBoardPricesText.begin(), m.billBoardPricesText.end()}},
      {"TabbillBoardPricesText", {m.TabbillBoardPricesText.begin(), m.TabbillBoardPricesText.end()}},
      {"billBoardimgs", {m.billBoardimgs.begin(), m.billBoardimgs.end()}},
      {"TabbillBoardimgs", {m.TabbillBoardimgs.begin(), m.TabbillBoardimgs.end()}},
  };
  for (const auto& [name, widgets] : perBoard) {
    ASSERT_EQ(widgets.size(), boards) << name;
    // A prefix test: rfind with position 0 can match only at the start. "TabbillBoardimgs" gives 0
    // and is looked for in the tablet's list, "billBoardimgs" gives npos and is looked for in the
    // register's.
    const bool tablet = std::string(name).rfind("Tab", 0) == 0;
    for (const engine::Component* w : widgets) {
      ASSERT_NE(w, nullptr) << name;
      EXPECT_TRUE(
          w->transform().IsChildOf(Obj(tablet ? "TabAdvertsListContent" : "AdvertsListContent").transform()))
          << name;
    }
  }
  ASSERT_EQ(m.purchased.size(), boards);
  ASSERT_EQ(m.Tabpurchased.size(), boards);
  for (std::size_t i = 0; i < boards; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(m.purchased[i], nullptr);
    ASSERT_NE(m.Tabpurchased[i], nullptr);
    EXPECT_FALSE(m.purchased[i]->activeSelf()) << "hidden until placed";
    EXPECT_FALSE(m.Tabpurchased[i]->activeSelf());
    EXPECT_FALSE(m.billBoardAdSprites[i].empty());
    // Exactly one listener: with none the press does nothing, with two a single press would run
    // the handler twice.
    EXPECT_EQ(Get<engine::Button>("AdvertButton" + std::to_string(i)).onClick.listenerCount(), 1u);
    EXPECT_EQ(Get<engine::Button>("TabAdvertButton" + std::to_string(i)).onClick.listenerCount(), 1u);
  }

  // The adverts in the world: hidden, across the street, facing the yard.
  for (std::size_t i = 0; i < boards; ++i) {
    SCOPED_TRACE(i);
    const engine::GameObject* ad = m.billBoardAd[i];
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(ad->activeSelf());
    EXPECT_NE(ad->GetComponent<engine::SpriteRenderer>(), nullptr);
    EXPECT_NE(ad->GetComponent<scenes::LogoAdvert>(), nullptr);
    // The yard's depth is halved because it is measured from z = 0. A yard 30 deep with a street
    // of 8 would need z below -15 - 8 = -23.
    EXPECT_LT(ad->transform().position().z, -config_.yard.size.y / 2 - config_.yard.streetDepth)
        << "beyond the street, outside the fence";
    // An unrotated sprite faces -z, away from the yard, so the advert has to be turned round. For
    // a unit vector, a z above 0.9 allows a tilt of about 25 degrees from straight on.
    const engine::Vec3 facing = ad->transform().TransformDirection({0, 0, -1});  // a sprite's face
    EXPECT_GT(facing.z, 0.9f) << "faces the street and the yard";
  }

  // Every station has a picture for its rows: one per type.
  std::map<MachineType, engine::Sprite> pictures;
  std::set<std::string> names;
  for (const Recycling_Mechine* st : store().Machines) {
    EXPECT_FALSE(st->UiSprite.empty()) << st->gameObject().name();
    // emplace keeps the first picture seen for a type and reports whether it was new. Later
    // stations of that type are compared with the stored one, so two stations of one type cannot
    // differ.
    auto [it, fresh] = pictures.emplace(st->type, st->UiSprite);
    if (fresh)
      names.insert(st->UiSprite.name);
    else
      EXPECT_EQ(it->second, st->UiSprite) << st->gameObject().name();
  }
  // Catches two types sharing a picture: three types using two sprite names would give 2 against
  // 3.
  EXPECT_EQ(names.size(), pictures.size()) << "one picture per type";

  // The settings controls, each bound once.
  for (const engine::Slider* sl : {u.FrameRateSlider, u.ShadowsSlider, u.CamSensSlider})
    EXPECT_EQ(sl->onValueChanged.listenerCount(), 1u) << sl->gameObject().name();
  // Whole steps from 0 to 4 make five choices. The settings test depends on this range when it
  // drags to 0.75 and expects choice 3.
  EXPECT_EQ(u.FrameRateSlider->minValue(), 0.f);
  EXPECT_EQ(u.FrameRateSlider->maxValue(), 4.f);
  EXPECT_TRUE(u.FrameRateSlider->wholeNumbers());
  EXPECT_TRUE(u.ShadowsSlider->wholeNumbers());
  for (const char* name : {"ClosePurchaseBtn", "RadioButton", "TabRadioButton", "HelpLinkButton",
                           "PrivacyLinkButton", "TabHelpLinkButton", "TabPrivacyLinkButton"})
    EXPECT_EQ(Get<engine::Button>(name).onClick.listenerCount(), 1u) << name;
  // As a child of the panel, the close button appears and disappears together with it.
  EXPECT_TRUE(Obj("ClosePurchaseBtn").transform().IsChildOf(u.PurchasePanel->transform()));
  EXPECT_TRUE(Obj("TabRadioButton").transform().IsChildOf(Obj("TabletSettingsScreen").transform()));

  // The purchase panel draws over every list that opens it, the cash error
  // over the panel, and the loading cover over everything.
  for (const char* under : {"CatalogueList", "BillsList", "AdvertsList", "TabCatalogueList", "TabBillsList",
                            "TabAdvertsList", "Tablet", "TabletBackdrop", "PausePanel"})
    EXPECT_TRUE(engine::DrawnAbove(*u.PurchasePanel, Obj(under))) << under;
  // The order is checked link by link: the panel over the lists, the error over the panel, the
  // cover over the error.
  EXPECT_TRUE(engine::DrawnAbove(*u.NotEnoughCashError, *u.PurchasePanel));
  EXPECT_TRUE(engine::DrawnAbove(*u.Loading, *u.NotEnoughCashError));
  EXPECT_TRUE(engine::DrawnAbove(*u.Loading, Obj("TabletBackdrop")));
}

TEST_F(TrellwickManagement, CatalogueAppearsTwoSecondsAfterStartWithARowPerStationInBothLists) {
  Load();
  // The samples at 1.9 and 2.1 seconds lie on either side of the two-second mark, so rounding to
  // whole frames cannot decide the result.
  Seconds(1.9);
  EXPECT_TRUE(shop().shopItems.empty());
  EXPECT_EQ(shop().Grid->childCount(), 0u);
  Seconds(0.2);

  const auto& machines = store().Machines;
  // The sizes are asserted first because index i is then used in three arrays: row i of either
  // list belongs to station i.
  ASSERT_EQ(shop().shopItems.size(), machines.size());
  ASSERT_EQ(shop().TabshopItems.size(), machines.size());
  for (std::size_t i = 0; i < machines.size(); ++i) {
    SCOPED_TRACE(machines[i]->gameObject().name());
    for (const auto& [row, grid] :
         {std::pair{shop().shopItems[i], shop().Grid}, std::pair{shop().TabshopItems[i], shop().TabGrid}}) {
      EXPECT_EQ(row->transform().parent(), grid);
      EXPECT_EQ(row->machine, machines[i]);
      EXPECT_EQ(row->Name->text(), Name(machines[i]->type));
      EXPECT_EQ(row->Price->text(), Dollars(machines[i]->PurchasePrice));
      EXPECT_EQ(row->image->sprite(), machines[i]->UiSprite);
      EXPECT_EQ(row->button->onClick.listenerCount(), 1u) << "one press opens the panel once";
      // Compared with the station's own state instead of a fixed value, since some stations may
      // already be owned when the rows are built.
      EXPECT_EQ(row->purchased->activeSelf(), machines[i]->isPurchased);
      EXPECT_TRUE(engine::DrawnAbove(*row->LevelLock, row->button->gameObject()))
          << "the lock covers the row";
    }
  }

  // Laid out once shown: no two rows of a list overlap, and the list
  // outgrows its view, so the view scrolls. A pointer reaches a visible
  // row's buy button.
  const auto expectLaidOut = [this](const std::vector<ShopItem*>& rows, const engine::Transform& grid) {
    // j starts at i + 1, so each pair is tested once and no row is tested against itself: four
    // rows make six pairs.
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::size_t j = i + 1; j < rows.size(); ++j)
        EXPECT_FALSE(Overlap(ScreenRect(*rows[i]), ScreenRect(*rows[j]))) << i << " and " << j;
    const auto& view = *grid.parent()->gameObject().GetComponent<engine::ScrollRect>();
    // A list no taller than its view would have nothing to scroll, and this check would no longer
    // show that the scroll view is needed.
    EXPECT_GT(grid.gameObject().GetComponent<engine::Rect>()->ScreenRect(kScreen).height(),
              view.ViewRect(kScreen).height());
    const ShopItem& first = *rows[0];  // for sale: the first game's tutorial buys it
    // PickButton answers with the button a pointer at that spot would reach. Comparing it with the
    // row's own button finds anything lying on top, such as a lock or a neighbouring row.
    EXPECT_EQ(engine::PickButton(world(), ScreenRect(*first.button).center(), kScreen), first.button);
  };
  // The list has to be on the screen before its rows are measured, so each copy is opened first
  // and checked afterwards.
  OpenRegisterTab("CatalogueTab");
  expectLaidOut(shop().shopItems, *shop().Grid);
  // The register is left again so that the tablet is opened from ordinary play.
  ASSERT_TRUE(hud().LeaveCounter->Click());
  OpenTabletScreen("TabletCatalogueTab", "TabletCatalogueScreen");
  Seconds(0.5);  // the tablet has slid in
  expectLaidOut(shop().TabshopItems, *shop().TabGrid);
}

TEST_F(TrellwickManagement, RowsAboveThePlayersLevelShowTheirLock) {
  Load();
  // Past the two-second delay, so the rows exist; with an empty list the loop below would check
  // nothing.
  Seconds(2.1);
  bool sawLocked = false;
  for (const ShopItem* row : shop().shopItems) {
    // A station that needs level 1 is open from the start and one that needs level 3 is locked, so
    // the expected lock follows from the type alone.
    const int needed = ShopManager::UnlockLevel(row->machine->type);
    const bool locked = needed > 1;  // a new game is at displayed level 1
    SCOPED_TRACE(Name(row->machine->type));
    EXPECT_EQ(row->LevelLock->activeSelf(), locked);
    if (!locked) continue;
    // Remembers that the locked branch ran. Without this, a catalogue with no locked station would
    // pass and leave the checks below untried.
    sawLocked = true;
    EXPECT_FALSE(row->button->interactable());
    const auto* text = row->LevelLock->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    // The line break is a carriage return and a line feed, and the match is exact: level 3 reads
    // "Unlocks at\r\nLEVEL 3".
    EXPECT_EQ(text->text(), "Unlocks at\r\nLEVEL " + std::to_string(needed));
  }
  EXPECT_TRUE(sawLocked) << "the shipped yard sells something above level 1";
}

// One purchase attempt. short_ is 0 for a sale that must succeed and positive for one that must be
// refused; the underscore is there because short is a keyword.
struct BuyCase {
  const char* what;
  bool tablet;   // the row pressed is the tablet's copy
  float short_;  // cash below the price
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.what; }

class TrellwickBuying : public TrellwickManagement, public ::testing::WithParamInterface<BuyCase> {};

// Presses a station's row in one list, buys from the panel, then checks the station, the cash and
// the rows of both lists. The cases run the same steps and part only at the outcome.
TEST_P(TrellwickBuying, ThePanelOpensOnceAndSellsTheStationForCash) {
  const BuyCase& c = GetParam();
  Load();
  Seconds(2.1);
  // The first station on sale that the player's level allows.
  std::size_t k = 0;
  while (k < shop().shopItems.size() && !shop().shopItems[k]->button->interactable()) ++k;
  // The search stops at the size when no row can be pressed, so this has to come before k is used
  // as an index.
  ASSERT_LT(k, shop().shopItems.size());
  ShopItem& main = *shop().shopItems[k];
  ShopItem& copy = *shop().TabshopItems[k];
  Recycling_Mechine& station = *main.machine;
  // A station already owned would make the purchase checks below pass or fail for the wrong
  // reason.
  ASSERT_FALSE(station.isPurchased);

  if (c.tablet) {
    OpenTabletScreen("TabletCatalogueTab", "TabletCatalogueScreen");
  } else {
    OpenRegisterTab("CatalogueTab");
  }
  // At a price of 100 the cases start with 100, 99 or 99.5, so a refusal is tried with less than
  // one unit missing as well.
  const float cash = station.PurchasePrice - c.short_;
  // With an argument Cash sets the balance, without one it reads it. The exact amount is set here
  // so that the result can be compared exactly.
  Recycling_Manager::Cash(cash);
  ASSERT_TRUE((c.tablet ? copy : main).button->Click());
  UIManager& u = hud();
  EXPECT_TRUE(u.PurchasePanel->activeInHierarchy());
  EXPECT_EQ(u.tempMach, &station);
  EXPECT_EQ(u.nameText->text(), Name(station.type));
  EXPECT_EQ(u.Price->text(), FixedMoney(station.PurchasePrice));

  ASSERT_TRUE(u.PurchaseBtn->Click());
  // Comparing with 0 is exact here, because the table holds a literal 0 for the cases that can
  // pay.
  const bool bought = c.short_ == 0;
  EXPECT_EQ(station.isPurchased, bought);
  // A sale takes the whole price and leaves exactly 0; a refusal leaves the balance as it was.
  EXPECT_EQ(Recycling_Manager::Cash(), bought ? 0.f : cash);
  EXPECT_EQ(u.PurchasePanel->activeSelf(), !bought);
  // The row that was not pressed must change too, otherwise the other list would go on offering a
  // station that is already owned.
  for (const ShopItem* row : {&main, &copy}) {
    EXPECT_EQ(row->purchased->activeSelf(), bought);
    EXPECT_EQ(row->button->interactable(), !bought);
  }
  const auto& owned = store().PurchasedMachines;
  // Counting, where a search would do for presence, also catches a station entered twice.
  EXPECT_EQ(std::count(owned.begin(), owned.end(), &station), bought ? 1 : 0);
  EXPECT_EQ(station.Model->activeSelf(), bought);
  if (bought) return;

  // Refused: the cash error shows over the panel, which the close button shuts.
  EXPECT_TRUE(u.NotEnoughCashError->activeInHierarchy());
  ASSERT_TRUE(Get<engine::Button>("ClosePurchaseBtn").Click());
  EXPECT_FALSE(u.PurchasePanel->activeSelf());
  // Closing forgets the station the panel was opened for, so no stale choice is left behind.
  EXPECT_EQ(u.tempMach, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, TrellwickBuying,
                         ::testing::Values(BuyCase{"RegisterRowExactCash", false, 0},
                                           BuyCase{"TabletRowExactCash", true, 0},
                                           BuyCase{"RegisterRowShortOfCash", false, 1},
                                           BuyCase{"TabletRowShortOfCash", true, 0.5f}),
                         [](const auto& row) { return std::string(row.param.what); });

TEST_F(TrellwickManagement, SettingsControlsReachTheHud) {
  // Saved before Load so that the radio starts on song 2 and the first press below moves it past
  // the last song.
  world().prefs().SetInt("musicOption", 2);
  Load();
  Frames(1);
  UIManager& u = hud();
  ASSERT_TRUE(u.pauseButton->GetComponent<engine::Button>()->Click());
  Frames(1);

  // Frame rate choice 3 on the default 60 Hz display: 120.
  ASSERT_TRUE(u.FrameRateSlider->Drag(0.75f));
  // The fallback of -1 is not a choice on the slider, so a missing save cannot pass for a stored
  // 3.
  EXPECT_EQ(world().prefs().GetInt("FrameRate", -1), 3);
  EXPECT_EQ(engine::platform().application().targetFrameRate(), 120);
  // Drag takes a fraction of the slider's range: 0.75 of 0 to 4 was choice 3, and 0 is the first
  // choice.
  ASSERT_TRUE(u.FrameRateSlider->Drag(0.f));
  EXPECT_EQ(engine::platform().application().targetFrameRate(), 30);

  ASSERT_TRUE(u.ShadowsSlider->Drag(1.f));
  EXPECT_EQ(store().MainLight->shadows(), engine::LightShadows::Hard);
  ASSERT_TRUE(u.ShadowsSlider->Drag(0.f));
  EXPECT_EQ(store().MainLight->shadows(), engine::LightShadows::None);

  ASSERT_TRUE(u.CamSensSlider->Drag(1.f));
  // Read from the slider, so the check survives a change of its range.
  const float sensitivity = u.CamSensSlider->maxValue();
  EXPECT_EQ(world().prefs().GetFloat("CamSensitivity", 0), sensitivity);
  ASSERT_NE(PlayerManager::instance, nullptr);
  const engine::TouchLook* look = PlayerManager::instance->cameraLook;
  ASSERT_NE(look, nullptr);
  // One slider drives both axes; a value reaching only one of them would make the camera turn
  // unevenly.
  EXPECT_EQ(look->sensitivityX, sensitivity);
  EXPECT_EQ(look->sensitivityY, sensitivity);

  // The radio from song 2: off, then 0, 1 and 2 again.
  engine::Button& radio = Get<engine::Button>("RadioButton");
  ASSERT_TRUE(radio.Click());
  // 3 is the silent state that follows the last song. The music source is muted as well as the
  // icon shown, and the next press wraps round to 0.
  EXPECT_EQ(u.music(), 3);
  EXPECT_TRUE(u.mute->activeSelf());
  EXPECT_TRUE(SfxManager::instance->GymMusicSource->mute());
  for (int song : {0, 1, 2}) {
    ASSERT_TRUE(radio.Click());
    EXPECT_EQ(u.music(), song);
    EXPECT_FALSE(u.mute->activeSelf());
    // The chosen song's option turns green. The extra parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(u.musicOptions[static_cast<std::size_t>(song)]->color(), (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(SfxManager::instance->GymMusicSource->clip(),
              SfxManager::instance->GymMusics[static_cast<std::size_t>(song)]);
  }

  engine::Application& app = engine::platform().application();
  // Opened links pile up in a log, so it is emptied before the presses whose links are compared,
  // here and again for the tablet.
  app.ClearOpenedLinks();
  ASSERT_TRUE(Get<engine::Button>("HelpLinkButton").Click());
  ASSERT_TRUE(Get<engine::Button>("PrivacyLinkButton").Click());
  EXPECT_EQ(app.openedLinks(), (std::vector<std::string>{"https://example.com/junkyard/help",
                                                         "https://example.com/junkyard/privacy"}));

  // The tablet's own radio and links, reached while playing.
  ASSERT_TRUE(Get<engine::Button>("ResumeButton").Click());
  Seconds(0.5);
  OpenTabletScreen("TabletSettingsTab", "TabletSettingsScreen");
  ASSERT_TRUE(Get<engine::Button>("TabRadioButton").Click());
  // The tablet's radio moves the same state as the pause menu's: the loop above ended on song 2,
  // so one press gives 3.
  EXPECT_EQ(u.music(), 3);
  app.ClearOpenedLinks();
  ASSERT_TRUE(Get<engine::Button>("TabHelpLinkButton").Click());
  EXPECT_EQ(app.openedLinks(), std::vector<std::string>{"https://example.com/junkyard/help"});
}

// Per-frame views of the lists and the billboards allocate nothing once set.
TEST_F(TrellwickManagement, ListAndAdvertViewsAllocateNothingPerFrame) {
  // Marks the first billboard as placed, which gives the test one visible advert to measure.
  world().prefs().SetInt("BillBoardStatus0", 1);
  Load();
  Seconds(3);  // the catalogue is built and the first frames have written their texts
  OpenRegisterTab("CatalogueTab");
  // Lets the newly opened list settle, so that one-off work at opening does not count as per-frame
  // work.
  Frames(2);
  const auto lists = world().FindObjectsOfType<scenes::ListLayout>();
  const auto offers = world().FindObjectsOfType<scenes::BillboardOffers>();
  const auto adverts = world().FindObjectsOfType<scenes::LogoAdvert>();
  // Counts rows to prove that there is something to lay out; zero allocations over empty lists
  // would mean nothing.
  std::size_t rows = 0;
  for (const auto* list : lists) rows += list->transform().childCount();
  ASSERT_GT(rows, 0u);
  ASSERT_EQ(offers.size(), 1u);
  ASSERT_EQ(adverts.size(), 1u) << "the placed board's advert is shown";
  // Created after the lookups above, whose vectors allocate. Anything added between here and the
  // check must not allocate, or it will be counted too.
  testing_support::AllocationCounter counter;
  for (int frame = 0; frame < 3; ++frame) {
    // LateUpdate is called directly instead of through Frames, so the count covers these views and
    // not the rest of the world.
    for (auto* list : lists) list->LateUpdate();
    for (auto* o : offers) o->LateUpdate();
    for (auto* ad : adverts) ad->LateUpdate();
  }
  EXPECT_EQ(counter.count(), 0u);
}

// The shipped tuning, and configs the builder refuses.
TEST(TrellwickManagementConfig, ShippedPricesLetTheFirstPurchasesFitTheStartingCash) {
  const TrellwickConfig c = ShippedConfig();
  // The first station and the first billboard are indexed below, so empty lists have to stop the
  // test here.
  ASSERT_FALSE(c.stations.empty());
  ASSERT_GE(c.billboards.size(), 3u);
  ASSERT_LE(c.billboards.size(), scenes::kMaxBillboards);
  // The three purchases together must stay within 350. Prices of 150 and 80 with the bill of 100
  // make 330 and fit; 180 and 80 make 360 and do not.
  EXPECT_LE(c.stations[0].price + static_cast<float>(c.billboards[0].price) + 100.f, 350.f)
      << "catalogue entry 0, billboard 0 and the practice bill";
  EXPECT_GT(c.bills.GymRent, 0.f);
  EXPECT_GT(c.bills.IncrementPerMach, 0.f);
}

// A config that must be refused. expected is a piece of the error message, enough to show which
// member was blamed.
struct BadManagement {
  const char* what;
  const char* json;
  const char* expected;
};
void PrintTo(const BadManagement& d, std::ostream* os) { *os << d.what; }

class TrellwickManagementConfigRefuses : public ::testing::TestWithParam<BadManagement> {};

// Writes the JSON to a temporary file and loads it the normal way, so reading and validation are
// tested together.
TEST_P(TrellwickManagementConfigRefuses, NamingTheMember) {
  // Declared first so that it outlives the load that reads the file.
  scenes_test::TempDir dir;
  const std::string path = dir.Write("trellwick.json", GetParam().json);
  const scenes::TrellwickConfigLoad load = scenes::LoadTrellwickConfig(path);
  EXPECT_FALSE(load.ok());
  // Looks for a part of the message, so the wording around the member's name can change freely.
  // The full error is printed on failure.
  EXPECT_NE(load.error.find(GetParam().expected), std::string::npos) << load.error;
}

// Each JSON holds just the member at issue. Boards stand at z = -22 wherever the price or the
// count is meant to be refused, so that their position cannot be the cause. A price of 1.5 is
// refused, not rounded.
INSTANTIATE_TEST_SUITE_P(
    Table, TrellwickManagementConfigRefuses,
    ::testing::Values(
        BadManagement{"NoBillboards", R"({"billboards": []})", "billboards: 0 boards"},
        BadManagement{"SixBillboards",
                      R"({"billboards": [{"position": [0, 0, -22]}, {"position": [0, 0, -22]},
                          {"position": [0, 0, -22]}, {"position": [0, 0, -22]}, {"position": [0, 0, -22]},
                          {"position": [0, 0, -22]}]})",
                      "billboards: 6 boards"},
        BadManagement{"BillboardInTheYard", R"({"billboards": [{"price": 5, "position": [0, 0, 0]}]})",
                      "billboards[0].position"},
        BadManagement{"NegativeBillboardPrice", R"({"billboards": [{"price": -1, "position": [0, 0, -22]}]})",
                      "billboards[0].price"},
        BadManagement{"FractionalBillboardPrice",
                      R"({"billboards": [{"price": 1.5, "position": [0, 0, -22]}]})", "billboards[0].price"},
        BadManagement{"NegativeRent", R"({"bills": {"GymRent": -5}})", "bills.GymRent"},
        BadManagement{"NegativeChargePerStation", R"({"bills": {"IncrementPerMach": -1}})",
                      "bills.IncrementPerMach"}),
    [](const auto& row) { return std::string(row.param.what); });
