/*
 * Runs the gameplay scene across midnight and checks the report offered for the day just ended,
 * the offer repeated at the next start, and the totals and chart of the stats tab. The save is the
 * input: Prepare and Save write preferences first, then Load builds the scene that reads them, so
 * a value written after Load comes too late for start-up. Time then moves through Seconds or
 * Frames, and the checks read widgets by name or the report's own state.
 */
#include <gtest/gtest.h>

#include <string>

#include "clock/TimeManager.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/SceneFixture.h"
#include "store/Recycling_Manager.h"
#include "store/StoreStats.h"
#include "ui/DayChart.h"
#include "ui/DayReport.h"
#include "ui/UIManager.h"

namespace {

using game::DayRecord;
using game::Stat;

// The gameplay scene past its tutorial, an hour before midnight, with the
// clock running one game hour per second.
class DayReport : public scenes_test::SceneTest {
 protected:
  void Load() {
    LoadTrellwick();
    game::TimeManager::instance->CycleDuration = 24;
  }
  // The default of 23.5 with one hour per second puts midnight half a second after the load.
  void Prepare(int day, float time = 23.5f) {
    world().prefs().SetInt("IsTutorial", 1);  // the tutorial holds the clock at 9 otherwise
    world().prefs().SetInt("Day", day);
    world().prefs().SetFloat("Time", time);
  }
  game::DayReport& report() { return *game::DayReport::instance; }
  game::StoreStats& stats() { return *game::StoreStats::instance; }

  // A finished day as the save holds it.
  static DayRecord Day(int day, double income, double spending, double served) {
    // Cash starts at 100 so the record balances: Day(2, 200, 50, 4) ends at 100 + 200 - 50 = 250.
    DayRecord r;
    r.day = day;
    r[Stat::IncomeMemberships] = income;
    r[Stat::SpentBills] = spending;
    r[Stat::SoldPaper] = served;
    r[Stat::CashStart] = 100;
    r[Stat::CashEnd] = 100 + income - spending;
    return r;
  }
  void Save(const DayRecord& r) { world().prefs().SetString(game::StoreStats::DayKey(r.day), r.ToText()); }
};

TEST_F(DayReport, TheDayChangeShowsTheDayJustEndedWithOneBarPairPerDayAndOnePressClosesIt) {
  Prepare(4);
  // Three saved days plus day 4, which is still running, give the four bar pairs expected below.
  for (int d = 1; d <= 3; ++d) Save(Day(d, 100 * d, 50, 2 * d));
  Load();
  EXPECT_FALSE(report().reportShown()) << "day 3's report was never offered, so it is not pending";
  // Must come before the clock moves, so that the 25 falls into day 4 and not day 5.
  game::Recycling_Manager::Cash(game::Recycling_Manager::Cash() + 25);  // a fee counted as other income
  Seconds(1.5);                                                         // to 01:00 of day 5
  ASSERT_EQ(game::UIManager::instance->Day(), 5);

  ASSERT_TRUE(report().reportShown());
  EXPECT_EQ(report().reportDay(), 4);
  EXPECT_EQ(Get<engine::Text>("DayReportTitle").text(), "Day 4 report");
  EXPECT_EQ(Get<engine::Text>("DayReportLine2").text(), "Income 25");
  const game::DayChart& chart = *report().ReportChart;
  EXPECT_EQ(chart.shownDays(), 4);
  EXPECT_EQ(chart.barPairsShown(), 4);
  EXPECT_EQ(chart.cashScale(), 500) << "the round number over day 3's income of 300";
  const float before = game::TimeManager::instance->TimeOfDay();
  Seconds(0.5);
  EXPECT_GT(game::TimeManager::instance->TimeOfDay(), before) << "the report never pauses the game";
  EXPECT_TRUE(report().reportShown()) << "nor closes by itself";

  ASSERT_TRUE(Get<engine::Button>("DayReportClose").Click());
  Frames(1);
  EXPECT_FALSE(report().reportShown());
  EXPECT_EQ(world().prefs().GetInt(game::DayReport::kSeenKey, 0), 4);
}

TEST_F(DayReport, AReportNeverClosedIsOfferedAgainAtStart) {
  Prepare(6, 10.f);
  Save(Day(5, 300, 120, 6));
  // Day 5 is finished and the last report seen is day 4, so one is pending. The first test has no
  // such key, and there nothing is offered at start.
  world().prefs().SetInt(game::DayReport::kSeenKey, 4);
  Load();
  Frames(2);
  ASSERT_TRUE(report().reportShown());
  EXPECT_EQ(report().reportDay(), 5);
  EXPECT_EQ(Get<engine::Text>("DayReportLine0").text(), "Served 6");
}

TEST_F(DayReport, TheStatsTabShowsTheTotalsAndTheChart) {
  Prepare(3, 10.f);
  // The totals text and the chart have separate sources: the folded record gives 100 + 200 = 300
  // income and 40 + 60 = 100 spending, while the bars need the two day records saved below.
  DayRecord totals = Day(1, 100, 40, 3);
  totals.FoldIn(Day(2, 200, 60, 5));
  world().prefs().SetString(game::StoreStats::kTotalKey, totals.ToText());
  Save(Day(1, 100, 40, 3));
  Save(Day(2, 200, 60, 5));
  Load();
  Frames(2);
  EXPECT_EQ(Get<engine::Text>("StatsTitle").text(), "Totals since day 1: 2 days");
  EXPECT_EQ(Get<engine::Text>("StatsLine2").text(), "Income 300");
  EXPECT_EQ(Get<engine::Text>("StatsLine3").text(), "Spending 100");
  EXPECT_EQ(report().StatsChart->barPairsShown(), 2);
  EXPECT_EQ(report().StatsChart->customerScale(), 5);
}

}  // namespace
