/*
 * Drives the one purchase panel through both of its forms and checks cash, ownership, shop rows,
 * experience and sounds. A shop row opens it for a station, which is held in tempMach until the
 * panel closes; OpenPurchasePanel opens it with a title, a price and callbacks. The two forms
 * share the same buttons, so several tests open one after the other to see whose actions a press
 * runs. Each test calls StartWithCash first, since that is what starts the store and builds the
 * catalogue.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/CatalogueFixture.h"

namespace {

using game::MachineType;

class PurchasePanel : public catalogue_test::Catalogue {
 protected:
  // Cash in the save, then the store and the catalogue started.
  void StartWithCash(float cash) {
    // Written before the start because the store takes its opening cash from the save.
    world().prefs().SetFloat("GymCash", cash);
    StartAndBuild();
  }
  // A station type has a row in the main shop and another in the tablet's shop; these two helpers
  // pick one of them.
  game::ShopItem* MainRow(MachineType t) const { return RowOf(shop->shopItems, t); }
  game::ShopItem* TabletRow(MachineType t) const { return RowOf(shop->TabshopItems, t); }
  bool PanelShown() const { return ui->PurchasePanel->activeSelf(); }
};

TEST_F(PurchasePanel, ARowOpensThePanelWithItsStationInTheFixedMoneyFormat) {
  // With no cash at all the rows still open the panel: the price is checked at the purchase, not
  // here.
  StartWithCash(0);
  struct {
    MachineType type;
    const char* price;
  } const cases[] = {{MachineType::Treadmill, "150.00"}, {MachineType::MetalMachine, "12.50"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(MainRow(c.type)->button->Click()) << game::Name(c.type);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(ui->tempMach, Station(c.type));
    EXPECT_EQ(ui->Price->text(), c.price);
    EXPECT_EQ(ui->nameText->text(), game::Name(c.type));
    EXPECT_TRUE(Shown(ui->PlayerCanvas)) << "the station form leaves the player's controls";
    // Closing has to drop the station as well as hide the panel, so the next row starts from an
    // empty form.
    ui->ClosePurchasePanel();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(ui->tempMach, nullptr);
  }
  EXPECT_EQ(templatePresses, 0);
}

TEST_F(PurchasePanel, ATabletRowOpensThePanelOncePerPress) {
  StartWithCash(150.f);
  tablet->SetActive(true);
  game::ShopItem* row = TabletRow(MachineType::Treadmill);
  // Exactly one listener here and on the buy button below: a second binding would handle one press
  // twice.
  ASSERT_EQ(row->button->onClick.listenerCount(), 1u);
  ASSERT_TRUE(row->button->Click());
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(ui->tempMach, Station(MachineType::Treadmill));
  EXPECT_EQ(ui->Price->text(), "150.00");
  EXPECT_EQ(templatePresses, 0);
  ASSERT_EQ(ui->PurchaseBtn->onClick.listenerCount(), 1u);
  ASSERT_TRUE(ui->PurchaseBtn->Click());
  EXPECT_FLOAT_EQ(game::Recycling_Manager::Cash(), 0.f) << "bought once";
}

TEST_F(PurchasePanel, BuyingWithCashEqualToThePriceOwnsTheStationAndMarksBothRows) {
  // The edge of the price check: 150 against a price of 150 is enough, while the 149.99 of the
  // next test is refused.
  StartWithCash(150.f);
  game::Recycling_Mechine* treadmill = Station(MachineType::Treadmill);
  ASSERT_TRUE(MainRow(MachineType::Treadmill)->button->Click());
  ASSERT_TRUE(ui->PurchaseBtn->Click());

  EXPECT_FLOAT_EQ(game::Recycling_Manager::Cash(), 0.f);
  EXPECT_EQ(ui->CashBarText->text(), "00.00");
  EXPECT_TRUE(treadmill->isPurchased);
  EXPECT_EQ(world().prefs().GetInt(OwnedKey(MachineType::Treadmill), 0), 1);
  for (game::ShopItem* row : BothRows(MachineType::Treadmill)) {
    EXPECT_FALSE(Pressable(row));
    EXPECT_TRUE(Marked(row));
  }
  // Cash is now 0 and this station costs 12.50, yet its rows stay pressable: a row closes for
  // being owned or locked, not for lack of money.
  for (game::ShopItem* row : BothRows(MachineType::MetalMachine)) {
    EXPECT_TRUE(Pressable(row));
    EXPECT_FALSE(Marked(row));
  }
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(ui->tempMach, nullptr);
  EXPECT_EQ(levels->Xp(), 10);
  EXPECT_EQ(Plays("points"), 1u);
  EXPECT_FALSE(MainRow(MachineType::Treadmill)->button->Click()) << "an owned row is not pressable";
}

TEST_F(PurchasePanel, NotEnoughCashFlashesAndKeepsEverything) {
  StartWithCash(149.99f);
  ASSERT_TRUE(MainRow(MachineType::Treadmill)->button->Click());
  ASSERT_TRUE(ui->PurchaseBtn->Click());

  EXPECT_TRUE(Shown(ui->NotEnoughCashError));
  EXPECT_EQ(Plays("error"), 1u);
  EXPECT_FLOAT_EQ(game::Recycling_Manager::Cash(), 149.99f);
  EXPECT_FALSE(Station(MachineType::Treadmill)->isPurchased);
  EXPECT_EQ(world().prefs().GetInt(OwnedKey(MachineType::Treadmill), 0), 0);
  // A refusal leaves the panel open on the same station, so the player can still choose another
  // offer.
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(ui->tempMach, Station(MachineType::Treadmill));
  for (game::ShopItem* row : BothRows(MachineType::Treadmill)) {
    EXPECT_TRUE(Pressable(row));
    EXPECT_FALSE(Marked(row));
  }
  EXPECT_EQ(levels->Xp(), 0);
  EXPECT_EQ(Plays("points"), 0u);
  // The flash takes itself down; 1.1 seconds is long enough for it to be gone.
  Seconds(1.1);
  EXPECT_FALSE(Shown(ui->NotEnoughCashError));
}

TEST_F(PurchasePanel, AStationUnlockedByItsVideoRewardIsOwnedWithoutCashOrPoints) {
  StartWithCash(20.f);
  ASSERT_FALSE(MainRow(MachineType::BenchPress)->button->Click()) << "locked at displayed level 1";
  game::Recycling_Mechine* bench = Station(MachineType::BenchPress);
  // Called directly, Purchase marks the station and its rows as owned but charges nothing. The
  // price, the experience and the sound belong to the panel's buy button.
  bench->Purchase();  // the reward handler of "Unlock_BY_Reward_BenchPress"
  EXPECT_TRUE(bench->isPurchased);
  EXPECT_FLOAT_EQ(game::Recycling_Manager::Cash(), 20.f);
  EXPECT_EQ(levels->Xp(), 0);
  EXPECT_EQ(Plays("points"), 0u);
  for (game::ShopItem* row : BothRows(MachineType::BenchPress)) {
    EXPECT_TRUE(Marked(row));
    EXPECT_FALSE(Pressable(row));
  }
}

TEST_F(PurchasePanel, ABillOpenedAfterAStationTakesPayAndVideoButLeavesFreeCash) {
  StartWithCash(150.f);
  ASSERT_TRUE(MainRow(MachineType::Treadmill)->button->Click());
  int freeCash = 0;
  // Added after the row press, because the station form binds this button itself and would
  // displace the listener. The bill form must then leave it in place.
  ui->FreeCashBtn->onClick.AddListener([&freeCash] { ++freeCash; });  // as the free-cash offer binds it
  int paid = 0;
  int video = 0;
  ui->OpenPurchasePanel(
      "Bill 3", 12.5f, [&paid] { ++paid; }, [&video] { ++video; });

  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(ui->Price->text(), "12.50");
  EXPECT_EQ(ui->nameText->text(), "Bill 3");
  EXPECT_FALSE(Shown(ui->PlayerCanvas));
  // In this form the price is for display and paying is the callback's job: with 12.50 shown, the
  // press runs paid and the cash stays at 150.
  ASSERT_TRUE(ui->PurchaseBtn->Click());
  ASSERT_TRUE(ui->UnlockWithADBtn->Click());
  ASSERT_TRUE(ui->FreeCashBtn->Click());
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(video, 1);
  EXPECT_EQ(freeCash, 1);
  EXPECT_FLOAT_EQ(game::Recycling_Manager::Cash(), 150.f) << "the station was not bought";
  EXPECT_FALSE(Station(MachineType::Treadmill)->isPurchased);

  ui->ClosePurchasePanel();
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(Shown(ui->PlayerCanvas)) << "closing leaves the player's controls to the tablet";
}

// The station form binds its own video offers over a bill's: without the
// package they show no video and pay nothing, and each closes the panel.
TEST_F(PurchasePanel, AStationOpenedAfterABillTakesItsOwnVideoOffers) {
  StartWithCash(150.f);
  int video = 0;
  int paid = 0;
  ui->OpenPurchasePanel(
      "Bill 1", 10.f, [&paid] { ++paid; }, [&video] { ++video; });
  ui->ClosePurchasePanel();
  // The row is pressed again for each offer because the previous one closed the panel.
  for (engine::Button* offer : {ui->UnlockWithADBtn, ui->FreeCashBtn}) {
    ASSERT_TRUE(MainRow(MachineType::Treadmill)->button->Click());
    ASSERT_TRUE(offer->Click());
    EXPECT_FALSE(PanelShown()) << offer->gameObject().name();
  }
  EXPECT_EQ(video, 0);
  EXPECT_EQ(paid, 0);
  EXPECT_FALSE(Station(MachineType::Treadmill)->isPurchased) << "no video reward without a video";
  EXPECT_FLOAT_EQ(game::Recycling_Manager::Cash(), 150.f);
  // The bill's pay action must be replaced too, so this press buys the station and paid stays 0.
  ASSERT_TRUE(MainRow(MachineType::Treadmill)->button->Click());
  ASSERT_TRUE(ui->PurchaseBtn->Click());
  EXPECT_EQ(paid, 0);
  EXPECT_TRUE(Station(MachineType::Treadmill)->isPurchased);
}

TEST_F(PurchasePanel, AGenericFormWithoutActionsLeavesItsButtonsInert) {
  StartWithCash(5.f);
  // Null callbacks are allowed. The presses still register, but 25 is not compared with the 5 in
  // hand and the panel stays open.
  ui->OpenPurchasePanel("Board", 25.f, nullptr, nullptr);
  EXPECT_TRUE(ui->PurchaseBtn->Click());
  EXPECT_TRUE(ui->UnlockWithADBtn->Click());
  EXPECT_TRUE(PanelShown());
  EXPECT_FLOAT_EQ(game::Recycling_Manager::Cash(), 5.f);
}

TEST_F(PurchasePanel, TheFreeCashRewardAddsFifty) {
  StartWithCash(20.f);
  // 20 + 50 = 70 has to reach the store, the cash bar and the save in the same call, with no frame
  // run in between.
  ui->reward_Complete();
  EXPECT_FLOAT_EQ(game::Recycling_Manager::Cash(), 70.f);
  EXPECT_EQ(ui->CashBarText->text(), "70.00");
  EXPECT_EQ(world().prefs().GetFloat("GymCash", 0.f), 70.f);
}

}  // namespace
