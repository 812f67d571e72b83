/*
 * Checks the unpaid-day ledger against a save: the text it builds from per-day status keys, how
 * paying and unpaying split and join its ranges, and what it does with a damaged index. The tests
 * work through `Read`, which takes the save and the last day to cover, and compare `Text()` with
 * literal ranges or with a plain day-by-day scan. `Write` puts the ledger back into the save,
 * where a later `Read` prefers it to the keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "support/EngineFixture.h"
#include "ui/BillLedger.h"

using game::BillLedger;

namespace {

class Ledger : public testing_support::EngineTest {
 protected:
  // The old world is destroyed before the next is set up, so `DamageLines()` then counts in a new
  // log.
  void Restart() {
    world_.reset();
    EngineTest::SetUp();
  }
  engine::PrefStore& prefs() { return world().prefs(); }
  void Paid(int day) { prefs().SetInt("BillStatus " + std::to_string(day), 1); }
  // Lines saying the index was damaged (a wrongly typed key also gets the
  // store's own line).
  std::size_t DamageLines() const { return world_->log().CountContaining("the bills' index"); }
  // The unpaid days of 1 .. lastDay by looking at every day.
  std::string ByEveryDay(int lastDay) {
    std::string text;
    int runStart = 0;
    // Runs one day past `lastDay`; that extra day is never unpaid, so it closes a run still open
    // at the end. With days 2, 3 and 7 paid and `lastDay` 10, day 11 closes the run begun at 8,
    // giving "1,4-6,8-10".
    for (int d = 1; d <= lastDay + 1; ++d) {
      const bool unpaid = d <= lastDay && prefs().GetInt("BillStatus " + std::to_string(d), 0) != 1;
      if (unpaid && !runStart) runStart = d;
      if (!unpaid && runStart) {
        if (!text.empty()) text += ',';
        text += std::to_string(runStart);
        // A run of one day is written as a bare number, without a dash.
        if (d - 1 != runStart) {
          text += '-';
          text += std::to_string(d - 1);
        }
        runStart = 0;
      }
    }
    return text;
  }
};

TEST_F(Ledger, ASaveWithoutAnIndexIsIndexedFromItsStatusKeysWhateverTheGap) {
  for (int d : {2, 3, 7, 40, 41, 63, 64, 65, 300, 999, 1000}) Paid(d);
  prefs().SetInt("BillStatus 5", 0);    // written by hand: not paid
  prefs().SetInt("BillStatus 008", 1);  // not the key of day 8
  prefs().SetString("BillStatus 8", "1");
  for (int lastDay : {0, 1, 10, 64, 65, 1000, 5000}) {
    SCOPED_TRACE(lastDay);
    const BillLedger ledger = BillLedger::Read(prefs(), lastDay);
    EXPECT_EQ(ledger.Text(), ByEveryDay(lastDay));
    EXPECT_EQ(ledger.indexedThrough(), lastDay);
  }
  EXPECT_EQ(BillLedger::Read(prefs(), 10).Text(), "1,4-6,8-10");
  EXPECT_EQ(DamageLines(), 0u);
}

TEST_F(Ledger, ADayMillionSaveIsIndexedFromItsFewKeys) {
  prefs().SetInt("Day", 1'000'000);
  Paid(5);
  Paid(999'999);
  const BillLedger ledger = BillLedger::Read(prefs(), 999'999);
  EXPECT_EQ(ledger.Text(), "1-4,6-999998");
  // 999,999 days less the two paid ones.
  EXPECT_EQ(ledger.unpaidCount(), 999'997u);
  std::vector<int> oldest;
  ledger.OldestUnpaid(6, oldest);
  EXPECT_EQ(oldest, (std::vector<int>{1, 2, 3, 4, 6, 7}));
}

TEST_F(Ledger, PayingAndUnpayingKeepRangesApartAndRoundTripThroughTheSave) {
  BillLedger ledger = BillLedger::Read(prefs(), 20);
  ASSERT_EQ(ledger.Text(), "1-20");
  struct Step {
    int day;
    bool pay;
    const char* text;
  };
  // The steps share one ledger, so each text depends on all the steps before it. Unpaying 11 joins
  // 2-10 and 12-19 into 2-19, and days 0 and 21 lie outside 1 to 20 and change nothing.
  const Step steps[] = {
      {1, true, "2-20"},       {20, true, "2-19"},        {10, true, "2-9,11-19"}, {10, true, "2-9,11-19"},
      {11, true, "2-9,12-19"}, {10, false, "2-10,12-19"}, {11, false, "2-19"},     {1, false, "1-19"},
      {21, false, "1-19"},     {0, false, "1-19"},        {5, true, "1-4,6-19"},   {7, true, "1-4,6,8-19"},
      {6, true, "1-4,8-19"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.day);
    if (s.pay)
      ledger.MarkPaid(s.day);
    else
      ledger.MarkUnpaid(s.day);
    EXPECT_EQ(ledger.Text(), s.text);
  }
  EXPECT_EQ(ledger.unpaidCount(), 16u);
  EXPECT_TRUE(ledger.IsUnpaid(4));
  EXPECT_FALSE(ledger.IsUnpaid(5));
  EXPECT_FALSE(ledger.IsUnpaid(20));

  ledger.Write(prefs());
  Paid(3);  // the index, once saved, is what is read: keys only fill gaps
  const BillLedger again = BillLedger::Read(prefs(), 22);
  EXPECT_EQ(again.Text(), "1-4,8-19,21-22");
  EXPECT_EQ(BillLedger::Read(prefs(), 9).Text(), "1-4,8-9") << "days past the last finished day dropped";
  EXPECT_EQ(DamageLines(), 0u);
}

TEST_F(Ledger, ADamagedIndexIsRebuiltFromTheBillsWithOneLine) {
  // Some of these parse as numbers but break a rule: 11 is past the indexed day 10, and "2-3,4"
  // leaves touching ranges unjoined.
  const char* texts[] = {"1-", "3,2", "0", "5-4", "1,,2", "1,", "a", "11", "2-3,4", "-1", " 1"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Restart();
    Paid(2);
    prefs().SetInt("BillsIndexed", 10);
    prefs().SetString("BillsUnpaid", text);
    EXPECT_EQ(BillLedger::Read(prefs(), 10).Text(), "1,3-10");
    EXPECT_EQ(DamageLines(), 1u);
  }
  // The unary plus turns each lambda into a plain function pointer, giving the braced list a
  // single element type.
  for (auto damage : {+[](engine::PrefStore& p) { p.SetInt("BillsIndexed", -3); },
                      +[](engine::PrefStore& p) { p.SetFloat("BillsIndexed", 4.f); },
                      +[](engine::PrefStore& p) { p.SetInt("BillsUnpaid", 4); },
                      +[](engine::PrefStore& p) { p.DeleteKey("BillsUnpaid"); }}) {
    Restart();
    Paid(2);
    // A valid index is saved first, so each case spoils just one key of a good pair.
    BillLedger::Read(prefs(), 10).Write(prefs());
    damage(prefs());
    EXPECT_EQ(BillLedger::Read(prefs(), 10).Text(), "1,3-10");
    EXPECT_EQ(DamageLines(), 1u);
  }
}

}  // namespace
