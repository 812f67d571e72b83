/*
 * Checks the record of a day as plain data: its text form, how later days are folded into it, and
 * the rounding of a step. ToText and FromText must agree, and FromText gives either a whole record
 * or none, with a reason. No world or scene is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/DayRecord.h"

namespace {

using game::DayRecord;
using game::Stat;

// Unset columns take part in the comparison of values too, so a column lost or invented on the way
// through the text fails as well.
TEST(DayRecord, ASavedRecordReadsBackAndADamagedOneIsRefusedWhole) {
  DayRecord r;
  r.day = 12;
  r.days = 3;
  r[Stat::SoldMetal] = 4;
  r[Stat::IncomeTutorial] = -20;  // the tutorial took back more than it gave
  r[Stat::HygienePeak] = 55.25;
  r[Stat::CashEnd] = 1234.5;
  const std::optional<DayRecord> back = DayRecord::FromText(r.ToText());
  ASSERT_TRUE(back) << r.ToText();
  EXPECT_EQ(back->day, 12);
  EXPECT_EQ(back->days, 3);
  EXPECT_EQ(back->values, r.values);

  struct Bad {
    std::string text, why;
  };
  const std::vector<Bad> bad{
      {"not json", ""},
      {"[1, 2]", "not a JSON object"},
      {R"({"SoldPaper": 1})", "\"day\" is not a day number"},
      {R"({"day": 0})", "\"day\" is not a day number"},
      {R"({"day": 2.5})", "\"day\" is not a day number"},
      {R"({"day": 1, "days": 0})", "\"days\" is not a count of days"},
      {R"({"day": 1, "SoldPaper": -1})", "\"SoldPaper\" is out of range"},
      {R"({"day": 1, "IncomeFees": 1e300})", "\"IncomeFees\" is out of range"},
      {R"({"day": 1, "Points": "many"})", "\"Points\" is not a number"},
      {R"({"day": 1, "Level": {"x": 1}})", ""},
      {"{\"day\": 1, \"x\": \"" + std::string(5000, 'a') + "\"}", ""},
  };
  // An empty why asks only that some message is given; the other rows fix the exact wording.
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text.substr(0, 60));
    std::string error;
    EXPECT_FALSE(DayRecord::FromText(b.text, &error));
    EXPECT_FALSE(error.empty());
    if (!b.why.empty()) {
      EXPECT_EQ(error, b.why);
    }
  }
  // What a later version may add is passed over.
  const std::optional<DayRecord> later = DayRecord::FromText(R"({"day": 4, "Tips": 3, "SoldPaper": 2})");
  ASSERT_TRUE(later);
  EXPECT_EQ((*later)[Stat::SoldPaper], 2);
}

// Folding changes a and leaves its day at 1, while days grows to 2. The figures are chosen so that
// a wrong rule shows: the peak stays max(80, 40) = 80, whereas a sum would give 120 and the later
// value 40.
TEST(DayRecord, FoldingDaysSumsCountsAndKeepsTheFirstStartTheLastEndTheHighestPeakAndTheLowestCash) {
  DayRecord a, b;
  a.day = 1;
  b.day = 2;
  a[Stat::SoldPaper] = 2, b[Stat::SoldPaper] = 3;
  a[Stat::SpentBills] = 10, b[Stat::SpentBills] = 15;
  a[Stat::HygienePeak] = 80, b[Stat::HygienePeak] = 40;
  a[Stat::CashStart] = 100, b[Stat::CashStart] = 130;
  a[Stat::CashEnd] = 130, b[Stat::CashEnd] = 90;
  a[Stat::Level] = 2, b[Stat::Level] = 3;
  a[Stat::CashLowest] = 60, b[Stat::CashLowest] = 75;
  a.FoldIn(b);
  EXPECT_EQ(a.day, 1);
  EXPECT_EQ(a.days, 2);
  EXPECT_EQ(a[Stat::SoldPaper], 5);
  EXPECT_EQ(a[Stat::SpentBills], 25);
  EXPECT_EQ(a[Stat::HygienePeak], 80);
  EXPECT_EQ(a[Stat::CashStart], 100);
  EXPECT_EQ(a[Stat::CashEnd], 90);
  EXPECT_EQ(a[Stat::Level], 3);
  EXPECT_EQ(a[Stat::CashLowest], 60);
  EXPECT_EQ(a.served(), 5);
  EXPECT_EQ(a.spending(), 25);
}

// Values already on a step stay put, so 2 gives 2 while 1.01 goes up to 2. Past 5 the next power
// of ten follows, as 5.5 gives 10. Zero and negative input give 1.
TEST(DayRecord, RoundStepIsTheNextOneTwoOrFiveTimesAPowerOfTen) {
  const std::vector<std::pair<double, double>> cases{
      {-5, 1},  {0, 1},   {1, 1},     {1.01, 2},   {2, 2},       {3, 5},      {5.5, 10},
      {10, 10}, {11, 20}, {250, 500}, {999, 1000}, {1000, 1000}, {1001, 2000}};
  for (const auto& [in, out] : cases) EXPECT_EQ(game::RoundStep(in), out) << in;
}

}  // namespace
