/*
 * Checks when the shop's two lists are built and how ownership and player level together decide
 * which rows can be pressed. The save is filled before the first frame, the rows appear two
 * seconds later, and from then on the tests buy a station or call the shop's check methods and
 * look at the same station's row in both lists. The lock and the purchased marker are independent
 * of each other, and a row can be pressed only when neither applies.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "ui/CatalogueFixture.h"

namespace {

using catalogue_test::Catalogue;
using catalogue_test::kStations;
using game::MachineType;

TEST_F(Catalogue, IsBuiltTwoSecondsAfterStartInMachinesOrderOnBothLists) {
  world().prefs().SetInt(OwnedKey(MachineType::Rack), 1);
  Frames(1);
  Seconds(1.9);
  EXPECT_TRUE(shop->shopItems.empty());
  EXPECT_EQ(shop->Grid->childCount(), 0u);
  EXPECT_EQ(shop->TabGrid->childCount(), 0u);
  // 1.9 s and 0.15 s add up to 2.05 s, just past the two-second wait, so the build is caught
  // between the two checks.
  Seconds(0.15);

  ASSERT_EQ(shop->shopItems.size(), kStations.size());
  ASSERT_EQ(shop->TabshopItems.size(), kStations.size());
  ASSERT_EQ(shop->Grid->childCount(), kStations.size());
  ASSERT_EQ(shop->TabGrid->childCount(), kStations.size());
  for (std::size_t i = 0; i < kStations.size(); ++i) {
    game::Recycling_Mechine* station = store->Machines[i];
    const bool owned = station->type == MachineType::Rack;
    for (game::ShopItem* row : {shop->shopItems[i], shop->TabshopItems[i]}) {
      SCOPED_TRACE(std::string(game::Name(station->type)) +
                   (row == shop->shopItems[i] ? " main" : " tablet"));
      EXPECT_EQ(row->machine, station);
      EXPECT_EQ(row->Name->text(), game::Name(station->type));
      EXPECT_EQ(row->image->sprite(), station->UiSprite);
      EXPECT_EQ(Marked(row), owned);
      EXPECT_EQ(row->button->onClick.listenerCount(), 1u) << "the template's own listener is replaced";
    }
    EXPECT_EQ(&shop->Grid->GetChild(i)->gameObject(), &shop->shopItems[i]->gameObject());
    EXPECT_EQ(&shop->TabGrid->GetChild(i)->gameObject(), &shop->TabshopItems[i]->gameObject());
  }
  // Prices are printed without trailing zeros: 12.5 keeps its decimal and 150 has none.
  EXPECT_EQ(shop->shopItems[0]->Price->text(), "12.5$");
  EXPECT_EQ(shop->shopItems[1]->Price->text(), "150$");
  EXPECT_EQ(shop->TabshopItems[0]->Price->text(), "12.5$");
  EXPECT_EQ(shop->TabshopItems[1]->Price->text(), "150$");
  for (game::ShopItem* row : BothRows(MachineType::Rack)) EXPECT_FALSE(Pressable(row));
  for (game::ShopItem* row : BothRows(MachineType::Treadmill)) EXPECT_TRUE(Pressable(row));

  Seconds(5);
  EXPECT_EQ(shop->shopItems.size(), kStations.size()) << "built once";
}

struct LockCase {
  MachineType type;
  int level;  // stored level (the player sees level + 1)
  bool locked;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LockCase. The sum binds tighter than <<, so stored level 0 prints as 1.
void PrintTo(const LockCase& c, std::ostream* os) {
  *os << game::Name(c.type) << " at displayed level " << c.level + 1;
}

class CatalogueLocks : public Catalogue, public ::testing::WithParamInterface<LockCase> {};

TEST_P(CatalogueLocks, ARowIsLockedWhileThePlayerIsBelowItsLevel) {
  const LockCase& c = GetParam();
  world().prefs().SetInt("level", c.level);
  StartAndBuild();
  // UnlockLevel is on the displayed scale, one above the stored level: Bicycle needs 3, so stored
  // level 1 still locks it and stored level 2 opens it.
  const int needed = game::ShopManager::UnlockLevel(c.type);
  for (game::ShopItem* row : BothRows(c.type)) {
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Locked(row), c.locked);
    EXPECT_EQ(Pressable(row), !c.locked);
    EXPECT_FALSE(Marked(row));
    if (c.locked) {
      EXPECT_EQ(LockText(row), "Unlocks at\r\nLEVEL " + std::to_string(needed));
      // The search finds the \n of the \r\n pair, so the text after it must be the level line with
      // no stray carriage return.
      EXPECT_EQ(LockText(row).substr(LockText(row).find('\n') + 1), "LEVEL " + std::to_string(needed));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    DisplayedLevel1, CatalogueLocks,
    ::testing::Values(LockCase{MachineType::Weight, 0, true}, LockCase{MachineType::BenchPress, 0, true},
                      LockCase{MachineType::Bicycle, 0, true}, LockCase{MachineType::RowMachine, 0, true},
                      LockCase{MachineType::LatPulldown, 0, true},
                      LockCase{MachineType::MassageChair, 0, true},
                      LockCase{MachineType::Treadmill, 0, false},
                      LockCase{MachineType::MetalMachine, 0, false},
                      LockCase{MachineType::ChangeRoom, 0, false}, LockCase{MachineType::Rack, 0, false},
                      LockCase{MachineType::PaperMechine, 0, false}));
// Weight and BenchPress open at displayed level 2, while Bicycle and MassageChair need more. A
// second prefix keeps these cases apart from the Weight and Bicycle cases above.
INSTANTIATE_TEST_SUITE_P(DisplayedLevel2, CatalogueLocks,
                         ::testing::Values(LockCase{MachineType::Weight, 1, false},
                                           LockCase{MachineType::BenchPress, 1, false},
                                           LockCase{MachineType::Bicycle, 1, true},
                                           LockCase{MachineType::MassageChair, 1, true}));

TEST_F(Catalogue, ReachingDisplayedLevel3UnlocksBicycleAndRowMachineOnly) {
  // At 90 of 100 points of displayed level 2, buying a station (+10) levels up.
  world().prefs().SetInt("level", 1);
  world().prefs().SetInt("xp", 90);
  // Enough for the Treadmill at 150, so the purchase that brings the last 10 points cannot fail
  // for lack of cash.
  world().prefs().SetFloat("GymCash", 500.f);
  StartAndBuild();
  // All three types must start locked, or the rows found open later would prove nothing. No check
  // method is called after the purchase, so the unlocking has to follow from the level-up itself.
  for (MachineType t : {MachineType::Bicycle, MachineType::RowMachine, MachineType::LatPulldown})
    for (game::ShopItem* row : BothRows(t)) ASSERT_TRUE(Locked(row)) << game::Name(t);

  ASSERT_TRUE(RowOf(shop->shopItems, MachineType::Treadmill)->button->Click());
  ASSERT_TRUE(ui->PurchaseBtn->Click());
  ASSERT_EQ(levels->Level(), 2);

  for (MachineType t : {MachineType::Bicycle, MachineType::RowMachine}) {
    for (game::ShopItem* row : BothRows(t)) {
      EXPECT_FALSE(Locked(row)) << game::Name(t);
      EXPECT_TRUE(Pressable(row)) << game::Name(t);
    }
  }
  for (MachineType t : {MachineType::LatPulldown, MachineType::MassageChair}) {
    for (game::ShopItem* row : BothRows(t)) {
      EXPECT_TRUE(Locked(row)) << game::Name(t);
      EXPECT_FALSE(Pressable(row)) << game::Name(t);
      EXPECT_EQ(LockText(row), "Unlocks at\r\nLEVEL 4");
    }
  }
  for (game::ShopItem* row : BothRows(MachineType::Treadmill)) EXPECT_FALSE(Pressable(row)) << "bought";
}

TEST_F(Catalogue, ALockedOwnedRowStaysLockedAndMarked) {
  world().prefs().SetInt(OwnedKey(MachineType::Bicycle), 1);
  StartAndBuild();
  for (game::ShopItem* row : BothRows(MachineType::Bicycle)) {
    EXPECT_TRUE(Locked(row));
    EXPECT_TRUE(Marked(row));
    EXPECT_FALSE(Pressable(row));
  }

  // The tutorial switches rows on and off for its guidance, then restores them.
  for (game::ShopItem* row : shop->shopItems) {
    // Only the main list is disturbed, with owned and locked rows left pressable and unmarked.
    // checkPurchaseStatus must put back the markers without opening rows that the level still
    // locks.
    row->button->interactable(true);
    row->purchased->SetActive(false);
  }
  shop->checkPurchaseStatus();
  for (game::ShopItem* row : BothRows(MachineType::Bicycle)) {
    EXPECT_TRUE(Locked(row));
    EXPECT_TRUE(Marked(row));
    EXPECT_FALSE(Pressable(row));
  }
  for (game::ShopItem* row : BothRows(MachineType::Weight)) EXPECT_FALSE(Pressable(row)) << "locked";
  for (game::ShopItem* row : BothRows(MachineType::Treadmill)) {
    EXPECT_TRUE(Pressable(row));
    EXPECT_FALSE(Marked(row));
  }

  // Stored level 2 is displayed level 3, just enough for the Bicycle. checkLevel must take the
  // lock away yet leave the button off, because the station is already owned.
  levels->Level(2);
  shop->checkLevel();
  for (game::ShopItem* row : BothRows(MachineType::Bicycle)) {
    EXPECT_FALSE(Locked(row));
    EXPECT_TRUE(Marked(row));
    EXPECT_FALSE(Pressable(row)) << "unlocked but owned";
  }
}

}  // namespace
