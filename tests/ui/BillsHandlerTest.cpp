/*
 * Plays through days of bills and checks what both lists show against what the save holds. Days,
 * prices and payment marks go into the prefs before a frame runs, because that frame builds the
 * lists. A bill is paid by pressing its row and then the panel's purchase button, or through
 * PaidWithAd. Restart starts the scene again on the same prefs, so the next frame shows what was
 * really saved. With the default rent a bill comes to 100 plus 25 for each station owned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ui/BillsFixture.h"

using bills_test::BillsScene;

namespace {

class Bills : public BillsScene {
 protected:
  // The texts and states of a list, row by row, as the player reads them.
  struct Row {
    int day;
    std::string name, price;
    bool paid;
    bool operator==(const Row&) const = default;
  };
  static std::vector<Row> Read(const std::vector<game::BillItem*>& list) {
    std::vector<Row> out;
    for (const game::BillItem* r : list) {
      EXPECT_TRUE(r->gameObject().activeSelf()) << "row of day " << r->day << " shown";
      // A row that matches neither look fails here; otherwise it would simply be read as unpaid
      // below.
      EXPECT_TRUE(ShowsPaid(r) || ShowsUnpaid(r)) << "row of day " << r->day << " shows one state";
      out.push_back({r->day, r->NameText->text(), r->PriceText->text(), ShowsPaid(r)});
    }
    return out;
  }
  // Both lists hold the same bills, in the same order, under their own grid.
  void ExpectBothLists(const std::vector<Row>& rows) {
    EXPECT_EQ(Read(bills->Bills), rows);
    EXPECT_EQ(Read(bills->TabBills), rows);
    // The grids are counted too, since a row dropped from its list but left under its grid would
    // still be on screen. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(grid->transform().childCount(), rows.size());
    ASSERT_EQ(tabGrid->transform().childCount(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(&grid->transform().GetChild(i)->gameObject(), &bills->Bills[i]->gameObject());
      EXPECT_EQ(&tabGrid->transform().GetChild(i)->gameObject(), &bills->TabBills[i]->gameObject());
      EXPECT_EQ(bills->Bills[i]->button->onClick.listenerCount(), 1u);
      EXPECT_EQ(bills->TabBills[i]->button->onClick.listenerCount(), 1u) << "one press pays once";
    }
  }
};

TEST_F(Bills, TheAmountIsFixedWhenTheBillIsMadeAndReusedAtLaterStarts) {
  Own(3);
  Frames(1);
  ASSERT_EQ(store->PurchasedMachines.size(), 3u);
  EXPECT_TRUE(bills->Bills.empty()) << "a save on day 1 has no bills";
  EXPECT_FALSE(Indicators());

  ui->NewDay();  // day 1 ends: its bill is 100 + 25 x 3
  EXPECT_EQ(ui->Day(), 2);
  ExpectBothLists({{1, "Day 1", "175$", false}});
  EXPECT_FLOAT_EQ(world().prefs().GetFloat("BillPrice 1", 0.f), 175.f);
  EXPECT_TRUE(Indicators());

  // Five stations would make 100 + 25 x 5 = 225, yet day 1 must keep its saved 175; only the bill
  // made next uses the new count.
  stations[3]->Purchase();
  stations[4]->Purchase();
  Restart();
  Frames(1);
  ASSERT_EQ(store->PurchasedMachines.size(), 5u);
  ExpectBothLists({{1, "Day 1", "175$", false}});

  ui->NewDay();  // day 2 ends with five stations
  ExpectBothLists({{1, "Day 1", "175$", false}, {2, "Day 2", "225$", false}});
  Restart();
  Frames(1);
  ExpectBothLists({{1, "Day 1", "175$", false}, {2, "Day 2", "225$", false}});
}

TEST_F(Bills, AnAmountNotYetFixedIsComputedAtEachStartFromTheStationsOwnedThen) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // A saved 0 counts as not yet fixed, just like a value that is not finite, but only the latter
  // is logged. With no rent and no stations the amount comes out as 0 again, so it is still open
  // at the next start, when two stations make it 0 + 25 x 2 = 50.
  for (float stored : {0.f, nan, inf, -inf}) {
    SCOPED_TRACE(stored);
    Restart();
    // This also clears the stations owned in the previous round, without which the first amount
    // would be 50 and not 0.
    world().prefs().DeleteAll();
    world().prefs().SetInt("Day", 2);
    world().prefs().SetFloat("BillPrice 1", stored);
    bills->GymRent = 0;
    Frames(1);
    EXPECT_EQ(world().log().CountContaining("BillPrice 1 held"), std::isfinite(stored) ? 0u : 1u);
    EXPECT_EQ(Read(bills->Bills), (std::vector<Row>{{1, "Day 1", "0$", false}}));
    // The default of -1 tells a saved 0 from a missing key.
    EXPECT_EQ(world().prefs().GetFloat("BillPrice 1", -1.f), 0.f);

    Own(2);
    Restart();
    bills->GymRent = 0;
    Frames(1);
    EXPECT_EQ(Read(bills->TabBills), (std::vector<Row>{{1, "Day 1", "50$", false}}));
    EXPECT_FLOAT_EQ(world().prefs().GetFloat("BillPrice 1", 0.f), 50.f);
  }
}

TEST_F(Bills, ASaveOnDayFourBuildsDaysOneTwoThreeInOrderInBothLists) {
  world().prefs().SetInt("Day", 4);
  world().prefs().SetFloat("BillPrice 1", 150.f);
  world().prefs().SetFloat("BillPrice 2", 162.5f);
  world().prefs().SetInt("BillStatus 2", 1);
  Own(1);
  Frames(1);
  // Day 3 has no saved price, so its one station gives 100 + 25 x 1 = 125, while the saved amounts
  // stay. A row drops trailing zeros; the panel shows two decimals.
  ExpectBothLists({{1, "Day 1", "150$", false}, {2, "Day 2", "162.5$", true}, {3, "Day 3", "125$", false}});
  EXPECT_TRUE(Indicators());
  EXPECT_FLOAT_EQ(world().prefs().GetFloat("BillPrice 3", 0.f), 125.f);
}

TEST_F(Bills, WithEveryBillPaidTheIndicatorsAreHiddenAtStart) {
  world().prefs().SetInt("Day", 3);
  world().prefs().SetInt("BillStatus 1", 1);
  world().prefs().SetInt("BillStatus 2", 1);
  ASSERT_TRUE(Indicators()) << "the scene shows them until told otherwise";
  Frames(1);
  ExpectBothLists({{1, "Day 1", "100$", true}, {2, "Day 2", "100$", true}});
  EXPECT_FALSE(Indicators());
}

// The bill is 100 + 25 x 3 = 175, so 350 leaves 175. Exactly 175 must be enough, which pins the
// comparison at its limit.
struct PayCase {
  const char* name;
  bool fromTablet;
  float cash;
  float left;
};

class BillsPaid : public Bills, public ::testing::WithParamInterface<PayCase> {};

TEST_P(BillsPaid, WithCashMarksBothRowsOnce) {
  const PayCase& c = GetParam();
  world().prefs().SetInt("Day", 2);
  Own(3);
  SetCash(c.cash);
  Frames(1);
  ASSERT_TRUE(Indicators());
  // Only one list's row is pressed, yet both rows must end up marked, with the cash and the 10 XP
  // counted once.
  game::BillItem* row = (c.fromTablet ? bills->TabBills : bills->Bills).at(0);
  ASSERT_TRUE(row->button->Click());
  EXPECT_TRUE(PanelOpen());
  EXPECT_EQ(ui->nameText->text(), "Bill 1");
  EXPECT_EQ(ui->Price->text(), "175.00");
  EXPECT_FALSE(ui->PlayerCanvas->activeSelf());

  ASSERT_TRUE(ui->PurchaseBtn->Click());
  EXPECT_FLOAT_EQ(Cash(), c.left);
  EXPECT_TRUE(ShowsPaid(bills->Bills[0]));
  EXPECT_TRUE(ShowsPaid(bills->TabBills[0]));
  EXPECT_EQ(world().prefs().GetInt("BillStatus 1", 0), 1);
  EXPECT_EQ(Xp(), 10);
  EXPECT_EQ(PointsPlayed(), 1u);
  EXPECT_FALSE(PanelOpen());
  EXPECT_FALSE(Indicators());
  EXPECT_EQ(ErrorsPlayed(), 0u);
  EXPECT_FALSE(row->button->Click()) << "a paid bill offers no pay button";

  Restart();
  Frames(1);
  ExpectBothLists({{1, "Day 1", "175$", true}});
  EXPECT_FALSE(Indicators());
}

INSTANTIATE_TEST_SUITE_P(Rows, BillsPaid,
                         ::testing::Values(PayCase{"MainRowExactCash", false, 175.f, 0.f},
                                           PayCase{"TabletRowExactCash", true, 175.f, 0.f},
                                           PayCase{"TabletRowTwiceTheAmount", true, 350.f, 175.f}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Bills, TheIndicatorsStayWhileAnyBillIsUnpaidWhateverItsPlace) {
  world().prefs().SetInt("Day", 4);
  SetCash(1000);
  Frames(1);
  ASSERT_EQ(bills->Bills.size(), 3u);
  // A failed ASSERT returns from the lambda only, so the test still runs on.
  const auto pay = [this](std::size_t i) {
    ASSERT_TRUE(bills->Bills[i]->button->Click());
    ASSERT_TRUE(ui->PurchaseBtn->Click());
  };
  // The newest is paid first, so a check of the last row alone would hide the indicators too
  // early. Three bills of 100 take the cash from 1000 to 700.
  pay(2);
  EXPECT_TRUE(Indicators()) << "older bills are still unpaid";
  pay(1);
  EXPECT_TRUE(Indicators()) << "the oldest bill is still unpaid";
  EXPECT_TRUE(ShowsUnpaid(bills->TabBills[0]));
  EXPECT_TRUE(ShowsPaid(bills->TabBills[1]));
  EXPECT_TRUE(ShowsPaid(bills->TabBills[2]));

  Restart();
  Frames(1);
  EXPECT_TRUE(Indicators()) << "the newest row being paid does not hide them at start";
  pay(0);
  EXPECT_FALSE(Indicators());
  EXPECT_FLOAT_EQ(Cash(), 700.f);

  ui->NewDay();
  EXPECT_TRUE(Indicators()) << "a new bill shows them again";
}

TEST_F(Bills, NotEnoughCashFlashesTheErrorAndLeavesTheBillUnpaid) {
  world().prefs().SetInt("Day", 2);
  SetCash(99.5f);
  Frames(1);
  ASSERT_TRUE(bills->Bills[0]->button->Click());
  ASSERT_TRUE(ui->PurchaseBtn->Click());
  EXPECT_TRUE(ui->NotEnoughCashError->activeSelf());
  EXPECT_EQ(ErrorsPlayed(), 1u);
  EXPECT_FLOAT_EQ(Cash(), 99.5f);
  EXPECT_TRUE(PanelOpen());
  EXPECT_TRUE(ShowsUnpaid(bills->Bills[0]));
  EXPECT_TRUE(ShowsUnpaid(bills->TabBills[0]));
  // The key must be absent, not merely 0: a refused payment writes no status.
  EXPECT_FALSE(world().prefs().HasKey("BillStatus 1"));
  EXPECT_EQ(Xp(), 0);
  EXPECT_EQ(PointsPlayed(), 0u);
  EXPECT_TRUE(Indicators());
  Seconds(1.1);
  EXPECT_FALSE(ui->NotEnoughCashError->activeSelf());

  SetCash(100.f);  // the panel is still open on the same bill
  ASSERT_TRUE(ui->PurchaseBtn->Click());
  EXPECT_FLOAT_EQ(Cash(), 0.f);
  EXPECT_TRUE(ShowsPaid(bills->Bills[0]));
}

TEST_F(Bills, TheVideoRewardPaysWithoutTakingCash) {
  world().prefs().SetInt("Day", 3);
  SetCash(30.f);
  Frames(1);
  ASSERT_TRUE(bills->TabBills[1]->button->Click());
  EXPECT_EQ(ui->nameText->text(), "Bill 2");
  // The panel was opened from the tablet row, but the main row of the same day is passed in; both
  // rows must change and the panel must close.
  bills->PaidWithAd(bills->Bills[1]);
  EXPECT_FLOAT_EQ(Cash(), 30.f);
  EXPECT_TRUE(ShowsPaid(bills->Bills[1]));
  EXPECT_TRUE(ShowsPaid(bills->TabBills[1]));
  EXPECT_TRUE(ShowsUnpaid(bills->Bills[0]));
  EXPECT_EQ(world().prefs().GetInt("BillStatus 2", 0), 1);
  EXPECT_EQ(Xp(), 10);
  EXPECT_EQ(PointsPlayed(), 1u);
  EXPECT_FALSE(PanelOpen());
  EXPECT_TRUE(Indicators()) << "bill 1 is still unpaid";
  bills->PaidWithAd(bills->Bills[0]);
  EXPECT_FALSE(Indicators());
}

TEST_F(Bills, TheTutorialBillIsAFreshHundredAndIsGoneAtTheNextStart) {
  // An earlier, interrupted tutorial paid its bill and saw another amount.
  world().prefs().SetInt("BillStatus 0", 1);
  world().prefs().SetFloat("BillPrice 0", 40.f);
  Frames(1);
  EXPECT_FALSE(Indicators());
  // The saved paid mark and the 40 under day 0 must both give way, or the tutorial would begin
  // with a bill already paid. Day 1 has no bills of its own, so this is the single row.
  bills->GenerateTutorialBill();
  ExpectBothLists({{0, "Unpaid Bill", "100$", false}});
  EXPECT_FLOAT_EQ(world().prefs().GetFloat("BillPrice 0", 0.f), 100.f);
  EXPECT_TRUE(Indicators());

  SetCash(100.f);
  ASSERT_TRUE(bills->Bills[0]->button->Click());
  EXPECT_EQ(ui->nameText->text(), "Bill 0");
  EXPECT_EQ(ui->Price->text(), "100.00");
  ASSERT_TRUE(ui->PurchaseBtn->Click());
  EXPECT_FLOAT_EQ(Cash(), 0.f);
  EXPECT_TRUE(ShowsPaid(bills->TabBills[0]));
  EXPECT_FALSE(Indicators());

  Restart();
  world().prefs().SetInt("Day", 2);
  Frames(1);
  // A start lists bills from day 1 up to the day before the current one, so day 0 does not come
  // back.
  ExpectBothLists({{1, "Day 1", "100$", false}});
}

// A long game: every bill a player can reach is listed and pays as on day
// 10 (the unpaid ones, whatever their age, and the recent ones); the old
// paid ones need nothing and get no row.
TEST_F(Bills, AThousandDaySaveListsEveryUnpaidAndRecentBillAndPaysEachAsBefore) {
  constexpr int kDay = 1001;
  // The expected rows place 995 and 1000 among the recent days, so kRecentDays must be at least 6
  // (1001 - 6 = 995), and 1 and 400 must lie outside that window.
  const std::vector<int> unpaid{1, 400, 995, 1000};
  world().prefs().SetInt("Day", kDay);
  for (int d = 1; d < kDay; ++d) {
    // Each amount is 100 + d, so paying the wrong day shows in the cash. No BillsUnpaid index is
    // saved here, so the unpaid days must be found without one.
    world().prefs().SetFloat("BillPrice " + std::to_string(d), static_cast<float>(100 + d));
    if (std::find(unpaid.begin(), unpaid.end(), d) == unpaid.end())
      world().prefs().SetInt("BillStatus " + std::to_string(d), 1);
  }
  SetCash(10'000.f);
  Frames(1);
  std::vector<Row> listed;
  for (int d : {1, 400})
    listed.push_back({d, "Day " + std::to_string(d), std::to_string(100 + d) + "$", false});
  for (int d = kDay - game::BillsHandler::kRecentDays; d < kDay; ++d) {
    const bool paid = d != 995 && d != 1000;
    listed.push_back({d, "Day " + std::to_string(d), std::to_string(100 + d) + "$", paid});
  }
  ExpectBothLists(listed);
  EXPECT_TRUE(Indicators());
  EXPECT_EQ(bills->UnpaidCount(), 4u);

  float cash = 10'000.f;
  bool fromTablet = false;
  for (int d : unpaid) {
    SCOPED_TRACE(d);
    // Both arms are vectors of one type, so the reference binds to the live list without a copy.
    // The cash ends at 10,000 - 101 - 500 - 1,095 - 1,100 = 7,204.
    const std::vector<game::BillItem*>& list = fromTablet ? bills->TabBills : bills->Bills;
    const auto row = std::find_if(list.begin(), list.end(), [d](game::BillItem* r) { return r->day == d; });
    ASSERT_NE(row, list.end());
    ASSERT_TRUE((*row)->button->Click());
    EXPECT_EQ(ui->nameText->text(), "Bill " + std::to_string(d));
    ASSERT_TRUE(ui->PurchaseBtn->Click());
    cash -= static_cast<float>(100 + d);
    EXPECT_FLOAT_EQ(Cash(), cash);
    EXPECT_EQ(world().prefs().GetInt("BillStatus " + std::to_string(d), 0), 1);
    fromTablet = !fromTablet;
  }
  // Paying removes no row at once: days 1 and 400 stay listed as paid until the restart below,
  // which drops them as both old and paid.
  for (Row& r : listed) r.paid = true;
  ExpectBothLists(listed);
  EXPECT_EQ(Xp(), 40);
  EXPECT_FALSE(Indicators());
  EXPECT_EQ(bills->UnpaidCount(), 0u);

  Restart();
  Frames(1);
  listed.erase(listed.begin(), listed.begin() + 2);
  ExpectBothLists(listed);
  EXPECT_FALSE(Indicators());
}

TEST_F(Bills, MoreUnpaidBillsThanTheListHoldsShowTheOldestAndTheRestFollowAsTheyArePaid) {
  constexpr int kDay = 101;  // a hundred bills, none paid
  world().prefs().SetInt("Day", kDay);
  Frames(1);
  const auto days = [this](const std::vector<game::BillItem*>& list) {
    std::vector<int> out;
    for (const game::BillItem* r : list) out.push_back(r->day);
    return out;
  };
  // The oldest unpaid days come first, then the recent ones. The two runs must not overlap, or a
  // day would be expected twice: with oldest at 2, kMaxUnpaidRows and kRecentDays may add up to 99
  // at most.
  const auto expected = [](int oldest) {
    std::vector<int> out;
    for (int d = oldest; d < oldest + static_cast<int>(game::BillsHandler::kMaxUnpaidRows); ++d)
      out.push_back(d);
    for (int d = kDay - game::BillsHandler::kRecentDays; d < kDay; ++d) out.push_back(d);
    return out;
  };
  EXPECT_EQ(days(bills->Bills), expected(1));
  EXPECT_EQ(days(bills->TabBills), expected(1));
  EXPECT_EQ(bills->UnpaidCount(), 100u);

  bills->PaidWithAd(bills->Bills[0]);
  Restart();
  Frames(1);
  EXPECT_EQ(days(bills->Bills), expected(2));
  EXPECT_TRUE(Indicators());
}

// A save on day 1,000,000 (hand-made: no bill was ever saved) lists what a
// list can show, not a million rows, and its next day change adds one.
TEST_F(Bills, ASaveOnDayAMillionListsTheOldestUnpaidAndTheRecentBillsOnly) {
  world().prefs().SetInt("Day", 1'000'000);
  Frames(1);
  ASSERT_EQ(bills->Bills.size(), game::BillsHandler::kMaxUnpaidRows + game::BillsHandler::kRecentDays);
  EXPECT_EQ(bills->Bills.front()->day, 1);
  EXPECT_EQ(bills->Bills.back()->day, 999'999);
  // The count includes unpaid bills that have no row. The index holds them as one range, so its
  // text stays short however many days it spans.
  EXPECT_EQ(bills->UnpaidCount(), 999'999u);
  EXPECT_TRUE(Indicators());
  ui->NewDay();
  EXPECT_EQ(bills->Bills.back()->day, 1'000'000);
  EXPECT_EQ(bills->UnpaidCount(), 1'000'000u);
  EXPECT_EQ(world().prefs().GetString("BillsUnpaid", "?"), "1-1000000");
}

TEST_F(Bills, ADayChangeDropsThePaidRowsThatAreNoLongerRecent) {
  Frames(1);
  for (int day = 1; day <= 25; ++day) {
    ui->NewDay();
    if (day != 3) bills->PaidWithAd(bills->Bills.back());  // day 3 stays unpaid
    Frames(1);
  }
  std::vector<Row> rows{{3, "Day 3", "100$", false}};
  // The last NewDay starts day 26, so the window is the kRecentDays before it. It must be shorter
  // than 23 days here, since a loop starting at 3 would expect the unpaid day twice.
  for (int d = 26 - game::BillsHandler::kRecentDays; d <= 25; ++d)
    rows.push_back({d, "Day " + std::to_string(d), "100$", true});
  ExpectBothLists(rows);
  EXPECT_TRUE(Indicators());
}

// The index follows the bills' own keys: a hand-edited save whose index
// disagrees with a listed bill is set right, a damaged index rebuilt.
TEST_F(Bills, TheIndexFollowsTheKeysOfTheListedBills) {
  world().prefs().SetInt("Day", 4);
  Frames(1);
  // Neighbouring unpaid days are joined into a range and gaps are marked by commas: 1-3 with none
  // paid, 1,3 once day 2 is.
  EXPECT_EQ(world().prefs().GetString("BillsUnpaid", "?"), "1-3");
  Restart();
  world().prefs().SetInt("BillStatus 2", 1);  // paid behind the game's back
  Frames(1);
  EXPECT_TRUE(ShowsPaid(bills->Bills[1]));
  EXPECT_EQ(bills->UnpaidCount(), 2u);
  EXPECT_EQ(world().prefs().GetString("BillsUnpaid", "?"), "1,3");

  Restart();
  // On day 4 the last bill is day 3, so an index reaching 9 cannot hold. It is logged once and
  // rebuilt from the keys, where day 2 is still marked paid.
  world().prefs().SetString("BillsUnpaid", "1-9");  // beyond the days it covers
  Frames(1);
  EXPECT_EQ(world().log().CountContaining("index"), 1u);
  EXPECT_EQ(world().prefs().GetString("BillsUnpaid", "?"), "1,3");
  EXPECT_EQ(bills->Bills.size(), 3u);
}

// A bare World without the handler shows that the item itself reads and writes the prefs. Its keys
// follow the day field at the time of each call, so day must be set first.
TEST(BillItem, SavesUnderTheDaysKeysAndNeverUnpays) {
  engine::World w;
  auto& item = w.CreateObject("Row").AddComponent<game::BillItem>();
  item.day = 12;
  EXPECT_EQ(item.price(), 0.f);
  EXPECT_FALSE(item.isPaid());
  item.isPaid(false);
  EXPECT_FALSE(w.prefs().HasKey("BillStatus 12")) << "false writes nothing";
  item.price(162.5f);
  item.isPaid(true);
  EXPECT_EQ(w.prefs().GetFloat("BillPrice 12", 0.f), 162.5f);
  EXPECT_EQ(w.prefs().GetInt("BillStatus 12", 0), 1);
  item.isPaid(false);
  EXPECT_TRUE(item.isPaid()) << "a paid bill stays paid";
  item.day = 1;
  EXPECT_FALSE(item.isPaid()) << "each day has its own keys";
}

}  // namespace
