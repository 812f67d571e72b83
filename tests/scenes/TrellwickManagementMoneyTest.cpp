// The money the store pays out in the gameplay scene: the bills lists filled
// at the day change and paid from their rows, and the billboards placed from
// their lists and from the register's offer, with the store's logo on the
// adverts in the world.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "core/Format.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "scenes/SceneFixture.h"
#include "scenes/TrellwickConfig.h"
#include "store/CashCounterManager.h"
#include "store/Recycling_Manager.h"
#include "ui/BillItem.h"
#include "ui/BillsHandler.h"
#include "ui/MarketingManager.h"
#include "ui/UIManager.h"

using namespace game;
using scenes::TrellwickConfig;

namespace {

using scenes_test::ShippedConfig;

// Which list a player uses: the register's tab or the tablet's screen.
struct Where {
  const char* what;
  bool tablet;
};
void PrintTo(const Where& w, std::ostream* os) { *os << w.what; }
const auto kBothLists = ::testing::Values(Where{"Register", false}, Where{"Tablet", true});
const auto kName = [](const auto& row) { return std::string(row.param.what); };

}  // namespace

class TrellwickMoney : public scenes_test::SceneTest, public ::testing::WithParamInterface<Where> {
 protected:
  void Load(float hour) {
    world().prefs().SetInt("IsTutorial", 1);
    world().prefs().SetFloat("Time", hour);
    LoadTrellwick();
  }
  UIManager& hud() { return *UIManager::instance; }
  BillsHandler& bills() { return *BillsHandler::instance; }
  MarketingManager& marketing() { return *MarketingManager::instance; }

  // Opens the list the case uses: a register tab or a tablet screen.
  void OpenList(const char* registerTab, const char* tabletTab) {
    if (GetParam().tablet) {
      ASSERT_TRUE(hud().TabletButton->Click());
      ASSERT_TRUE(Get<engine::Button>(tabletTab).Click()) << tabletTab;
    } else {
      CashCounterManager::Instance->StartRegister();
      Frames(1);  // the register's screen shows with its camera
      ASSERT_TRUE(Get<engine::Button>(registerTab).Click()) << registerTab;
    }
  }

  // The advert's picture is the selected store logo.
  void ExpectLogoOn(const engine::GameObject& advert, int logo) {
    const auto* picture = advert.GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(picture, nullptr);
    const engine::Sprite& expected = hud().logoSprites.at(static_cast<std::size_t>(logo));
    EXPECT_EQ(picture->sprite(), expected.name) << advert.name();
    EXPECT_EQ(picture->color(), expected.color) << advert.name();
  }

  const TrellwickConfig config_ = ShippedConfig();
};

using TrellwickBills = TrellwickMoney;

TEST_P(TrellwickBills, ListsFillAtTheDayChangeAndTheRowsPay) {
  Load(23.5f);  // half an hour before midnight, day 1
  Frames(1);
  EXPECT_TRUE(bills().Bills.empty());
  EXPECT_FALSE(hud().UnPaidBill->activeSelf());

  // Across midnight to the day change (15 real seconds per hour).
  Seconds(0.9 * config_.clock.CycleDuration / 24);
  ASSERT_EQ(hud().Day(), 2);
  ASSERT_EQ(bills().Bills.size(), 1u);
  ASSERT_EQ(bills().TabBills.size(), 1u);
  const float amount =
      config_.bills.GymRent + config_.bills.IncrementPerMach *
                                  static_cast<float>(Recycling_Manager::instance->PurchasedMachines.size());
  BillItem& main = *bills().Bills[0];
  BillItem& copy = *bills().TabBills[0];
  for (const auto& [row, grid] : {std::pair{&main, bills().Grid}, std::pair{&copy, bills().TabGrid}}) {
    EXPECT_EQ(row->transform().parent(), grid);
    EXPECT_EQ(row->NameText->text(), "Day 1");
    EXPECT_EQ(row->PriceText->text(), Dollars(amount));
    EXPECT_TRUE(row->button->gameObject().activeSelf());
    EXPECT_FALSE(row->paid->activeSelf());
  }
  EXPECT_TRUE(hud().UnPaidBill->activeSelf());
  EXPECT_TRUE(hud().UnPaidBillTab->activeSelf());

  OpenList("BillsTab", "TabletBillsTab");
  Recycling_Manager::Cash(amount);
  ASSERT_TRUE((GetParam().tablet ? copy : main).button->Click());
  EXPECT_TRUE(hud().PurchasePanel->activeInHierarchy());
  EXPECT_EQ(hud().nameText->text(), "Bill 1");
  EXPECT_EQ(hud().Price->text(), FixedMoney(amount));
  ASSERT_TRUE(hud().PurchaseBtn->Click());

  EXPECT_EQ(Recycling_Manager::Cash(), 0.f);
  EXPECT_FALSE(hud().PurchasePanel->activeSelf());
  for (const BillItem* row : {&main, &copy}) {
    EXPECT_FALSE(row->button->gameObject().activeSelf());
    EXPECT_TRUE(row->paid->activeSelf());
  }
  EXPECT_FALSE(hud().UnPaidBill->activeSelf());
  EXPECT_FALSE(hud().UnPaidBillTab->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Table, TrellwickBills, kBothLists, kName);

using TrellwickBillboards = TrellwickMoney;

TEST_P(TrellwickBillboards, PlacingABoardShowsOnlyItsAdvertWithTheStoresLogo) {
  world().prefs().SetInt("Logo", 1);
  Load(12);
  Frames(1);
  MarketingManager& m = marketing();
  const std::size_t boards = m.billBoardAd.size();
  ASSERT_GE(boards, 3u);
  for (std::size_t i = 0; i < boards; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.billBoardPricesText[i]->text(), std::to_string(config_.billboards[i].price) + "$");
    EXPECT_EQ(m.TabbillBoardPricesText[i]->text(), m.billBoardPricesText[i]->text());
    EXPECT_FALSE(m.billBoardAd[i]->activeSelf());
    EXPECT_NE(m.billBoardimgs[i]->sprite(), m.billBoardAdSprites[i]) << "a free board";
  }

  // Board 1 (the second) from the case's list, with exactly its price.
  OpenList("AdvertsTab", "TabletAdvertsTab");
  const int price = config_.billboards[1].price;
  Recycling_Manager::Cash(static_cast<float>(price));
  ASSERT_TRUE(Get<engine::Button>(GetParam().tablet ? "TabAdvertButton1" : "AdvertButton1").Click());
  EXPECT_EQ(hud().nameText->text(), "BillBoard2");
  EXPECT_EQ(hud().Price->text(), FixedMoney(static_cast<float>(price)));
  ASSERT_TRUE(hud().PurchaseBtn->Click());

  EXPECT_EQ(Recycling_Manager::Cash(), 0.f);
  EXPECT_EQ(Recycling_Manager::instance->CustomerMultiplier(), 1.f);
  EXPECT_FALSE(hud().PurchasePanel->activeSelf());
  for (std::size_t i = 0; i < boards; ++i) {
    SCOPED_TRACE(i);
    const bool placed = i == 1;
    EXPECT_EQ(m.billBoardAd[i]->activeSelf(), placed);
    EXPECT_EQ(m.purchased[i]->activeSelf(), placed);
    EXPECT_EQ(m.Tabpurchased[i]->activeSelf(), placed);
    EXPECT_EQ(m.billBoardimgs[i]->sprite() == m.billBoardAdSprites[i], placed);
    EXPECT_EQ(m.TabbillBoardimgs[i]->sprite() == m.billBoardAdSprites[i], placed);
  }
  ExpectLogoOn(*m.billBoardAd[1], 1);

  // A placed board's buttons stop offering it; the others still do.
  Frames(1);
  for (std::size_t i = 0; i < boards; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(Get<engine::Button>("AdvertButton" + n).interactable(), i != 1) << n;
    EXPECT_EQ(Get<engine::Button>("TabAdvertButton" + n).interactable(), i != 1) << n;
  }

  // A new logo (what the rename panel's logo buttons choose) shows on the advert.
  hud().selectLogo(3);
  EXPECT_EQ(UIManager::GymLogo(), 3);
  Frames(1);
  ExpectLogoOn(*m.billBoardAd[1], 3);
  EXPECT_TRUE(m.billBoardAd[1]->activeSelf()) << "a new logo changes no status";
  EXPECT_FALSE(m.billBoardAd[0]->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Table, TrellwickBillboards, kBothLists, kName);

// The register's offer places the first free board until none is left; a
// board placed in an earlier game stays placed, with the saved logo.
TEST_F(TrellwickMoney, TheRegistersOfferPlacesTheFirstFreeBoardUntilAllArePlaced) {
  world().prefs().SetInt("BillBoardStatus0", 1);
  world().prefs().SetFloat("CustomerMultiplier", 1);
  world().prefs().SetInt("Logo", 2);
  Load(12);  // open: the register shows the offer
  MarketingManager& m = marketing();
  CashCounterManager& reg = *CashCounterManager::Instance;
  reg.StartRegister();
  Frames(1);
  ASSERT_TRUE(m.billBoardAd[0]->activeSelf());
  ExpectLogoOn(*m.billBoardAd[0], 2);
  EXPECT_FALSE(Get<engine::Button>("AdvertButton0").interactable());

  const std::size_t boards = m.billBoardAd.size();
  int total = 0;
  for (std::size_t i = 1; i < boards; ++i) total += config_.billboards[i].price;
  Recycling_Manager::Cash(static_cast<float>(total));
  for (std::size_t i = 1; i < boards; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(reg.PlaceAdBtn->Click());
    EXPECT_EQ(hud().nameText->text(), "BillBoard" + std::to_string(i + 1));
    ASSERT_TRUE(hud().PurchaseBtn->Click());
    EXPECT_TRUE(m.billBoardAd[i]->activeSelf());
    ExpectLogoOn(*m.billBoardAd[i], 2);
    Frames(1);
  }
  EXPECT_EQ(Recycling_Manager::Cash(), 0.f);
  EXPECT_EQ(Recycling_Manager::instance->CustomerMultiplier(), static_cast<float>(boards));
  EXPECT_TRUE(reg.PlaceAdBtn->gameObject().activeInHierarchy());
  EXPECT_FALSE(reg.PlaceAdBtn->interactable()) << "nothing left to place";
  EXPECT_FALSE(reg.PlaceAdBtn->Click());
}
