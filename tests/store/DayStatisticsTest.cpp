// The day statistics in the gameplay scene: each operation's cash counts in
// its own column, a day adds up to its cash change, and a day played across a
// restart is counted once, on a save file as the game keeps it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock/TimeManager.h"
#include "engine/prefs/SqlitePrefBackend.h"
#include "scenes/SceneFixture.h"
#include "scenes/SceneRegistry.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "store/StoreStats.h"
#include "ui/BillsHandler.h"
#include "ui/MarketingManager.h"
#include "ui/ShopItem.h"
#include "ui/ShopManager.h"
#include "ui/UIManager.h"

namespace {

using game::DayRecord;
using game::Recycling_Manager;
using game::Stat;

// The temporary directory belongs to the fixture and outlives each world, so a world opened later
// in the same test finds what the earlier one saved.
class DayStatistics : public scenes_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Open();
  }

  // A world on the save file of this test: a start, or a restart.
  void Open() {
    // The old world owns the backend on this file, so it has to be gone before the file is opened
    // again.
    world_.reset();
    engine::SqlitePrefBackend::Opened opened = engine::SqlitePrefBackend::Open(dir.path() / "save.db");
    ASSERT_EQ(opened.status, engine::SqlitePrefBackend::OpenStatus::Ok) << opened.reason;
    engine::WorldOptions o;
    o.seed = 1;
    o.prefs = std::move(opened.backend);
    world_ = std::make_unique<engine::World>(std::move(o));
    world_->log().Capture(true);
    game::scenes::RegisterScenes(world().scenes());
  }
  // The scene past its tutorial on `day` at `hour`, the clock running one
  // game hour per second.
  void Load(int day, float hour, float cash) {
    // These values must be in place before the scene loads, because it starts from them.
    world().prefs().SetInt("IsTutorial", 1);
    world().prefs().SetInt("Day", day);
    world().prefs().SetFloat("Time", hour);
    world().prefs().SetFloat("GymCash", cash);
    LoadTrellwick();
    // Set after loading, since the instance comes with the scene; Restart has to set it again for
    // the same reason.
    game::TimeManager::instance->CycleDuration = 24;
    Frames(1);
  }
  // Writes no preferences, in contrast to Load: day, hour and cash come from what the save file
  // already holds.
  void Restart() {
    Open();
    LoadTrellwick();
    game::TimeManager::instance->CycleDuration = 24;
    Frames(1);
  }
  const DayRecord& Today() { return game::StoreStats::instance->today(); }
  static void Add(float v) { Recycling_Manager::Cash(Recycling_Manager::Cash() + v); }
  // The rule a record keeps at any moment: income less spending equals the cash at the end less
  // the cash at the start. Cash that changed without reaching a column would break it.
  static void ExpectAddsUp(const DayRecord& d) {
    EXPECT_NEAR(d.income() - d.spending(), d[Stat::CashEnd] - d[Stat::CashStart], 1e-3) << d.ToText();
  }

  testing_support::TempDir dir{"day-statistics"};
};

TEST_F(DayStatistics, EachOperationsCashCountsInItsColumnAndTheDayAddsUp) {
  Load(3, 10.f, 5000);
  Seconds(2.1);  // the catalogue lists its stations
  game::UIManager& hud = *game::UIManager::instance;
  struct Case {
    const char* what;
    std::function<void()> act;
    Stat column;
  };
  // The cases share one world and run in order, so the loop compares differences and not totals.
  // The 5000 of starting cash has to cover the spending ones.
  const std::vector<Case> cases{
      {"renaming the store", [&] { hud.SetRenamePanel(true), hud.SetRenamePanel(false); },
       Stat::SpentRenaming},
      {"the free cash offer", [&] { hud.reward_Complete(); }, Stat::IncomeFreeCash},
      {"the ad break's reward", [] { Recycling_Manager::instance->Reward_On_Ad_Break(); },
       Stat::IncomeAdBreak},
      {"a billboard", [] { game::MarketingManager::instance->PayWithCash(0); }, Stat::SpentBillboards},
      {"a bill",
       [] {
         game::BillsHandler& bills = *game::BillsHandler::instance;
         // A failed assertion leaves only this lambda. The check in the loop that the cash changed
         // then ends the test.
         ASSERT_FALSE(bills.Bills.empty());
         bills.PayWithCash(bills.Bills.front());
       },
       Stat::SpentBills},
      {"a station",
       [&] {
         for (game::ShopItem* item : game::ShopManager::instance->shopItems)
           if (item->machine && !item->machine->isPurchased) {
             // BuyRack buys whatever tempMach points to, so the first station not yet owned is put
             // there.
             hud.tempMach = item->machine;
             break;
           }
         ASSERT_NE(hud.tempMach, nullptr);
         hud.BuyRack();
       },
       Stat::SpentStations},
      {"a write no operation names, up", [] { Add(7); }, Stat::IncomeOther},
      {"and down", [] { Add(-3); }, Stat::SpentOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float before = Recycling_Manager::Cash();
    const double counted = Today()[c.column];
    c.act();
    const float change = Recycling_Manager::Cash() - before;
    ASSERT_NE(change, 0.f);
    // Spending columns grow by positive amounts, hence the absolute value: a write of -3 must
    // raise SpentOther by 3.
    EXPECT_NEAR(Today()[c.column] - counted, std::fabs(change), 1e-3);
    ExpectAddsUp(Today());
  }
}

// Cash goes 100, 140, restart, 70, 125. Day 3 therefore has 95 of income, 70 of spending and a low
// of 70, and 95 - 70 matches 125 - 100.
TEST_F(DayStatistics, ADayPlayedAcrossARestartIsCountedOnce) {
  Load(3, 22.f, 100);
  Add(40);
  Restart();
  EXPECT_EQ(Today().day, 3);
  EXPECT_EQ(Today()[Stat::IncomeOther], 40) << "the day in progress is taken up again";
  Add(-70);
  Add(55);
  Seconds(2.5);  // past midnight
  ASSERT_EQ(game::UIManager::instance->Day(), 4);

  const std::optional<DayRecord> three = game::StoreStats::ReadDay(world().prefs(), 3);
  ASSERT_TRUE(three);
  EXPECT_EQ((*three)[Stat::CashStart], 100);
  EXPECT_EQ((*three)[Stat::IncomeOther], 95);
  EXPECT_EQ((*three)[Stat::SpentOther], 70);
  EXPECT_EQ((*three)[Stat::CashLowest], 70);
  ExpectAddsUp(*three);
  EXPECT_EQ(Today().day, 4);
  EXPECT_EQ(Today()[Stat::CashStart], (*three)[Stat::CashEnd]);

  // A restart after the day change neither closes day 3 again nor loses day 4.
  Add(5);
  Restart();
  EXPECT_EQ(Today().day, 4);
  EXPECT_EQ(Today()[Stat::IncomeOther], 5);
  // The totals hold closed days only. The 5 added on day 4 is still in progress, so they stay at
  // one day and 95.
  const DayRecord totals = game::StoreStats::ReadTotals(world().prefs());
  EXPECT_EQ(totals.days, 1);
  EXPECT_EQ(totals[Stat::IncomeOther], 95);
}

// Day 5 is the oldest one stored and day kKeptDays + 5 is about to close. Keeping the last
// kKeptDays days then leaves 6 onwards, so the entry for day 5 must go.
TEST_F(DayStatistics, TheDaysKeptAreBoundedAndOlderOnesLiveOnInTheTotals) {
  const int day = game::StoreStats::kKeptDays + 5;
  DayRecord old;
  old.day = day - game::StoreStats::kKeptDays;
  old[Stat::SoldPaper] = 4;
  DayRecord totals = old;
  totals.day = 1;
  // The totals start as if all days before this one were already folded in, so closing it must
  // bring the count to exactly day, with the 4 sales of the dropped day still included.
  totals.days = day - 1;
  world().prefs().SetString(game::StoreStats::DayKey(old.day), old.ToText());
  world().prefs().SetString(game::StoreStats::kTotalKey, totals.ToText());
  Load(day, 23.5f, 100);
  Add(10);
  // Half an hour is left at one game hour per second, so this passes midnight and closes the day.
  Seconds(1);
  ASSERT_EQ(game::UIManager::instance->Day(), day + 1);
  EXPECT_FALSE(world().prefs().HasKey(game::StoreStats::DayKey(old.day)));
  EXPECT_TRUE(game::StoreStats::ReadDay(world().prefs(), day));
  const DayRecord now = game::StoreStats::ReadTotals(world().prefs());
  EXPECT_EQ(now.days, day);
  EXPECT_EQ(now[Stat::SoldPaper], 4);
  EXPECT_EQ(now[Stat::IncomeOther], 10);
}

}  // namespace
