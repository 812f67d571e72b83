// The management screens' side of the tutorial: buying a machine, placing a
// billboard and paying a bill (with cash or as a video's reward) continue the
// tutorial whenever it runs, and so does closing the rename panel; after the
// tutorial, and when a payment is refused, nothing continues it.
#include <gtest/gtest.h>

#include <string>

#include "tutorial/TutorialManager.h"
#include "ui/BillsFixture.h"
#include "ui/CatalogueFixture.h"

namespace {

namespace e = engine;
using game::MachineType;

// These hooks do not test the step: a step past the last row keeps the
// tutorial's rows out of these tests, so Continue only counts.
constexpr int kNoRow = 40;

// Adds a tutorial manager to a fixture's world that is built but not started,
// on a fresh save: once started, the tutorial runs and its first step (which
// grants 10000 cash) has run.
game::TutorialManager* AddTutorial(e::World& world) {
  world.prefs().SetInt("IsTutorial", 0);
  e::World::BuildScope scope(world);
  return &world.CreateObject("Tutorial").AddComponent<game::TutorialManager>();
}

class TutorialPurchase : public catalogue_test::Catalogue {
 protected:
  void SetUp() override {
    Catalogue::SetUp();
    tutorial = AddTutorial(world());
    StartAndBuild();
    ASSERT_TRUE(store->IsTutorial);
    tutorial->step = kNoRow;
  }

  // Presses the row of `type` and then the panel's purchase button.
  void Buy(MachineType type) {
    ASSERT_TRUE(RowOf(shop->shopItems, type)->button->Click());
    ASSERT_TRUE(ui->PurchaseBtn->Click());
  }

  game::TutorialManager* tutorial = nullptr;
};

TEST_F(TutorialPurchase, BuyingAMachineContinuesDuringTheTutorialOnly) {
  Buy(MachineType::Treadmill);
  ASSERT_TRUE(Station(MachineType::Treadmill)->isPurchased);
  EXPECT_EQ(tutorial->step, kNoRow + 1);
  for (game::ShopItem* row : BothRows(MachineType::Treadmill))
    EXPECT_TRUE(Marked(row)) << "rows still marked";

  // Refused for want of cash: nothing is bought, nothing continues.
  game::Recycling_Manager::Cash(1.f);
  Buy(MachineType::PaperMechine);
  ASSERT_FALSE(Station(MachineType::PaperMechine)->isPurchased);
  EXPECT_EQ(tutorial->step, kNoRow + 1);

  store->IsTutorial = false;  // as the last step leaves it
  game::Recycling_Manager::Cash(1000.f);
  Buy(MachineType::PaperMechine);
  ASSERT_TRUE(Station(MachineType::PaperMechine)->isPurchased);
  EXPECT_EQ(tutorial->step, kNoRow + 1);
}

// The HUD with bills, billboards and the rename panel, and a tutorial manager.
class TutorialManagement : public bills_test::BillsScene {
 protected:
  void SetUp() override {
    BillsScene::SetUp();
    tutorial = AddTutorial(world());
    Frames(1);
    ASSERT_TRUE(store->IsTutorial);
  }

  enum class Pay { Cash, Video, CashShort };
  struct Case {
    Pay pay;
    bool running;
    bool continues;
  };
  static constexpr Case kCases[] = {
      {Pay::Cash, true, true},   {Pay::Video, true, true},   {Pay::CashShort, true, false},
      {Pay::Cash, false, false}, {Pay::Video, false, false},
  };
  static std::string Describe(const Case& c) {
    const char* how = c.pay == Pay::Cash ? "cash" : c.pay == Pay::Video ? "video" : "too little cash";
    return std::string(how) + (c.running ? " in the tutorial" : " after it");
  }

  // Pays `c` as the case says; the step it left.
  int PayBillAs(const Case& c, int day) {
    store->IsTutorial = c.running;
    tutorial->step = kNoRow;
    bills->GenerateBill(day);
    game::BillItem* bill = bills->Bills.back();
    SetCash(c.pay == Pay::CashShort ? bill->price() - 1.f : 10000.f);
    EXPECT_TRUE(bill->button->Click());
    EXPECT_TRUE(PanelOpen());
    if (c.pay == Pay::Video)
      bills->PaidWithAd(bill);  // the video's reward
    else
      EXPECT_TRUE(ui->PurchaseBtn->Click());
    EXPECT_EQ(bill->isPaid(), c.pay != Pay::CashShort) << Describe(c);
    ui->ClosePurchasePanel();
    return tutorial->step;
  }

  int PlaceBoardAs(const Case& c, int board) {
    store->IsTutorial = c.running;
    tutorial->step = kNoRow;
    const float price = static_cast<float>(boardPrices[static_cast<std::size_t>(board)]);
    SetCash(c.pay == Pay::CashShort ? price - 1.f : 10000.f);
    marketing->PlaceAd(board);
    EXPECT_TRUE(PanelOpen());
    if (c.pay == Pay::Video)
      marketing->PlacedWithAd(board);  // the video's reward
    else
      EXPECT_TRUE(ui->PurchaseBtn->Click());
    const bool placed = world().prefs().GetInt("BillBoardStatus" + std::to_string(board), 0) == 1;
    EXPECT_EQ(placed, c.pay != Pay::CashShort) << Describe(c);
    ui->ClosePurchasePanel();
    return tutorial->step;
  }

  game::TutorialManager* tutorial = nullptr;
};

TEST_F(TutorialManagement, PayingABillContinuesDuringTheTutorialByCashOrVideo) {
  int day = 0;
  for (const Case& c : kCases) EXPECT_EQ(PayBillAs(c, ++day), kNoRow + (c.continues ? 1 : 0)) << Describe(c);
}

TEST_F(TutorialManagement, PlacingABillboardContinuesDuringTheTutorialByCashOrVideo) {
  // Each case its own board while there are boards left; placing one again
  // is allowed and places it again.
  int board = 0;
  for (const Case& c : kCases) {
    EXPECT_EQ(PlaceBoardAs(c, board % kBoards), kNoRow + (c.continues ? 1 : 0)) << Describe(c);
    ++board;
  }
}

TEST_F(TutorialManagement, ClosingTheRenamePanelContinuesDuringTheTutorial) {
  tutorial->step = kNoRow;
  ui->SetRenamePanel(true);
  ASSERT_TRUE(Shown(ui->ChangePanel));
  EXPECT_EQ(tutorial->step, kNoRow) << "opening does not continue";
  ui->SetRenamePanel(false);
  EXPECT_FALSE(Shown(ui->ChangePanel));
  EXPECT_EQ(tutorial->step, kNoRow + 1);

  store->IsTutorial = false;
  SetCash(100.f);
  ui->SetRenamePanel(true);
  ASSERT_TRUE(Shown(ui->ChangePanel));
  ui->SetRenamePanel(false);
  EXPECT_EQ(tutorial->step, kNoRow + 1);
}

}  // namespace
