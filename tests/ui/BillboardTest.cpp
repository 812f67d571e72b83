/*
 * Drives the billboard screen through a purchase and checks what the player sees, what is saved
 * and what is charged. `PlaceAd` opens the purchase panel, and a click on its button pays and
 * places the board; `PayWithCash` and `PlacedWithAd` place one directly. Each placement sets the
 * board's status key and raises the saved multiplier, and a refresh makes the widgets follow the
 * status keys. Tests run a frame first, because the scene starts with its adverts showing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/BillsFixture.h"

using bills_test::BillsScene;

namespace {

class Billboards : public BillsScene {
 protected:
  // What the player sees of each board: world advert, both markers and
  // both pictures showing the advert (a marker the scene lacks reads hidden).
  struct Board {
    bool advert, marker, tabMarker, picture, tabPicture;
    bool operator==(const Board&) const = default;
  };
  static constexpr Board kFree{false, false, false, false, false};
  static constexpr Board kPlaced{true, true, true, true, true};

  std::vector<Board> Boards() const {
    std::vector<Board> out;
    // The tablet marker list may be shorter than the others, so its index is checked before use;
    // the other lists must hold `kBoards` entries.
    for (std::size_t i = 0; i < kBoards; ++i)
      out.push_back({marketing->billBoardAd[i]->activeSelf(), marketing->purchased[i]->activeSelf(),
                     i < marketing->Tabpurchased.size() && marketing->Tabpurchased[i]->activeSelf(),
                     marketing->billBoardimgs[i]->sprite() == adSprites[i],
                     marketing->TabbillBoardimgs[i]->sprite() == adSprites[i]});
    return out;
  }
  // The default of -1 keeps a missing key apart from a stored count.
  float Multiplier() const { return world_->prefs().GetFloat("CustomerMultiplier", -1.f); }
  bool Placed(int i) const { return world_->prefs().GetInt("BillBoardStatus" + std::to_string(i), 0) == 1; }
};

TEST_F(Billboards, AFirstRunShowsEveryPriceAndNoAdvert) {
  // The fixture builds the adverts active, so `kFree` on each board shows that the first frame hid
  // them.
  Frames(1);
  EXPECT_EQ(Boards(), (std::vector<Board>{kFree, kFree, kFree}));
  for (std::size_t i = 0; i < kBoards; ++i) {
    const std::string label = std::to_string(boardPrices[i]) + "$";
    EXPECT_EQ(marketing->billBoardPricesText[i]->text(), label);
    EXPECT_EQ(marketing->TabbillBoardPricesText[i]->text(), label);
    EXPECT_EQ(marketing->billBoardimgs[i]->sprite(), boardPicture);
  }
}

TEST_F(Billboards, PlacingTheSecondBoardWithExactCashShowsOnlyItsAdvertAndMarkers) {
  SetCash(750.f);
  Frames(1);
  marketing->PlaceAd(1);
  EXPECT_TRUE(PanelOpen());
  EXPECT_EQ(ui->nameText->text(), "BillBoard2");
  EXPECT_EQ(ui->Price->text(), "750.00");
  EXPECT_FALSE(ui->PlayerCanvas->activeSelf());

  // `PlaceAd` has only opened the panel so far; cash, status and multiplier change on this click.
  ASSERT_TRUE(ui->PurchaseBtn->Click());
  EXPECT_FLOAT_EQ(Cash(), 0.f);
  EXPECT_EQ(Boards(), (std::vector<Board>{kFree, kPlaced, kFree}));
  EXPECT_TRUE(Placed(1));
  // Untouched boards must have no key at all, which is stricter than reading as 0.
  EXPECT_FALSE(world().prefs().HasKey("BillBoardStatus0"));
  EXPECT_FALSE(world().prefs().HasKey("BillBoardStatus2"));
  EXPECT_FLOAT_EQ(Multiplier(), 1.f);
  EXPECT_FLOAT_EQ(store->CustomerMultiplier(), 1.f);
  // The number in this line is the multiplier after the placement, not the board: placing board 0
  // twice logs "AD PLACED2".
  EXPECT_EQ(world().log().Count("AD PLACED1"), 1u);
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(ErrorsPlayed(), 0u);
}

TEST_F(Billboards, NotEnoughCashFlashesTheErrorAndStoresNothing) {
  // One short of the third board's price of 1000.
  SetCash(999.f);
  Frames(1);
  marketing->PlaceAd(2);
  ASSERT_TRUE(ui->PurchaseBtn->Click());
  EXPECT_TRUE(ui->NotEnoughCashError->activeSelf());
  EXPECT_EQ(ErrorsPlayed(), 1u);
  EXPECT_FLOAT_EQ(Cash(), 999.f);
  EXPECT_TRUE(PanelOpen());
  EXPECT_FALSE(world().prefs().HasKey("BillBoardStatus2"));
  // A refused purchase must not count as a placement, and the panel stays open.
  EXPECT_FALSE(world().prefs().HasKey("CustomerMultiplier"));
  EXPECT_EQ(Boards(), (std::vector<Board>{kFree, kFree, kFree}));
}

TEST_F(Billboards, APlacedBoardAndTheMultiplierSurviveARestart) {
  SetCash(1200.f);
  Frames(1);
  marketing->PlaceAd(2);
  ASSERT_TRUE(ui->PurchaseBtn->Click());
  EXPECT_FLOAT_EQ(Cash(), 200.f);

  Restart();
  EXPECT_TRUE(marketing->billBoardAd[2]->activeSelf()) << "the scene's state before the first frame";
  Frames(1);
  // Boards 0 and 1 lose their starting adverts while board 2 keeps its own, so the result comes
  // from the saved status.
  EXPECT_EQ(Boards(), (std::vector<Board>{kFree, kFree, kPlaced}));
  EXPECT_FLOAT_EQ(store->CustomerMultiplier(), 1.f);
  EXPECT_FLOAT_EQ(Cash(), 200.f);
}

TEST_F(Billboards, TheMultiplierCountsPlacementsAndTheVideoRewardTakesNoCash) {
  SetCash(20.f);
  Frames(1);
  marketing->PlaceAd(0);
  // Cash of 20 is far below the price of 500, yet the board is placed, the cash is untouched and
  // the panel that `PlaceAd` opened is closed.
  marketing->PlacedWithAd(0);
  EXPECT_FALSE(PanelOpen());
  EXPECT_FLOAT_EQ(Cash(), 20.f);
  EXPECT_EQ(Boards(), (std::vector<Board>{kPlaced, kFree, kFree}));
  marketing->PlacedWithAd(0);  // the same board again, if the scene allows it
  EXPECT_FLOAT_EQ(Multiplier(), 2.f);
  EXPECT_EQ(world().log().Count("AD PLACED2"), 1u);

  SetCash(500.f);
  // Paying for a board already placed still charges 500 and counts again, taking the multiplier
  // from 2 to 3.
  marketing->PayWithCash(0);
  EXPECT_FLOAT_EQ(Multiplier(), 3.f);
  EXPECT_FLOAT_EQ(Cash(), 0.f);
  EXPECT_EQ(Boards(), (std::vector<Board>{kPlaced, kFree, kFree}));
}

TEST_F(Billboards, ANewLogoRefreshesTheBoardsWithoutChangingAnyStatus) {
  Frames(1);
  // Placed elsewhere (another run's save, edited under a running scene):
  // the boards show it at the next refresh.
  world().prefs().SetInt("BillBoardStatus1", 1);
  // An advert shown without a status, so the refresh has to switch board 0 off as well as board 1
  // on.
  marketing->billBoardAd[0]->SetActive(true);
  ASSERT_EQ(Boards()[1], kFree);
  ui->selectLogo(2);
  EXPECT_EQ(Boards(), (std::vector<Board>{kFree, kPlaced, kFree}));
  EXPECT_FALSE(world().prefs().HasKey("BillBoardStatus0"));
  EXPECT_FALSE(world().prefs().HasKey("BillBoardStatus2"));
  EXPECT_TRUE(Placed(1));
  // A refresh only redraws; it must not count board 1 as a new placement.
  EXPECT_FALSE(world().prefs().HasKey("CustomerMultiplier"));
}

TEST_F(Billboards, ABoardNumberOutsideTheSceneIsIgnored) {
  marketing->billBoardPrices = {500, 750};  // one price short of the adverts
  marketing->Tabpurchased.pop_back();       // and one tablet marker
  SetCash(5000.f);
  Frames(1);
  // With two prices left, 2 is the first number refused even though its advert exists; 3 is past
  // every list.
  for (int board : {-1, 2, 3, 1 << 30}) {
    SCOPED_TRACE(board);
    marketing->PlaceAd(board);
    EXPECT_FALSE(PanelOpen());
    marketing->PayWithCash(board);
    marketing->PlacedWithAd(board);
  }
  EXPECT_FLOAT_EQ(Cash(), 5000.f);
  EXPECT_FALSE(world().prefs().HasKey("CustomerMultiplier"));
  EXPECT_EQ(ErrorsPlayed(), 0u);
  EXPECT_EQ(Boards(), (std::vector<Board>{kFree, kFree, kFree}));

  world().prefs().SetInt("BillBoardStatus2", 1);  // a status the scene cannot price
  marketing->updateBillBoards();
  // Display follows the status key alone, so a board without a price still shows its advert and
  // marker, and the refresh copes with the missing tablet marker.
  EXPECT_TRUE(marketing->billBoardAd[2]->activeSelf());
  EXPECT_TRUE(marketing->purchased[2]->activeSelf());
  EXPECT_EQ(marketing->billBoardPricesText[1]->text(), "750$");
}

}  // namespace
