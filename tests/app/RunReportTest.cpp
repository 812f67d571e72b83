// The headless run's reports: the CSV of the days played and the chart.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunFixture.h"
#include "app/RunReport.h"

namespace fs = std::filesystem;
using app_test::AppRun;
using app_test::DayLines;
using app_test::Lines;

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Fields(const std::string& row) {
  std::vector<std::string> f;
  std::stringstream s(row);
  for (std::string cell; std::getline(s, cell, ',');) f.push_back(cell);
  return f;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class RunReport : public app_test::RunTest {
 protected:
  static constexpr int kDays = 3;
};

}  // namespace

// A new game's first days, the tutorial's among them, each a session of its
// own (a restart between days): the CSV has a row per day line with its
// figures, every day's income and spending add up to its cash change, each
// day starts with the cash the last one ended with, and the chart draws a
// pair of bars per day.
TEST_F(RunReport, TheCsvHasTheDayLinesFiguresAndEveryDayAddsUp) {
  const fs::path dir = SaveDir("report");
  const fs::path csv = dir / "days.csv", svg = dir / "days.svg";
  const AppRun r = Run(dir, {"--days", std::to_string(kDays), "--seed", "2", "--report", csv.string(),
                             "--report-svg", svg.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> days = DayLines(r.out);
  const std::vector<std::string> rows = Lines(ReadText(csv));
  ASSERT_EQ(days.size(), static_cast<std::size_t>(kDays)) << r.out;
  ASSERT_EQ(rows.size(), days.size() + 1) << ReadText(csv);
  EXPECT_EQ(rows[0], app::CsvHeader());
  const std::vector<std::string> header = Fields(rows[0]);
  const auto column = [&header](const std::string& name) {
    const auto it = std::find(header.begin(), header.end(), name);
    EXPECT_NE(it, header.end()) << name;
    return static_cast<std::size_t>(it - header.begin());
  };

  const std::regex line(
      R"(day (\d+): cash (-?[0-9.]+), xp (\d+), level (\d+), served (\d+), turned away (\d+), mess (\d+)%, unpaid bills (\d+))");
  double lastEnd = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    SCOPED_TRACE(days[i]);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(days[i], m, line));
    const std::vector<std::string> f = Fields(rows[i + 1]);
    ASSERT_EQ(f.size(), header.size());
    for (std::size_t k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(std::stod(f[k]), std::stod(m[k + 1])) << header[k];

    double income = 0, spending = 0;
    for (const game::StatRow& row : game::kStats) {
      const double v = std::stod(f[column(std::string(row.key))]);
      if (row.group == game::StatGroup::Income) income += v;
      if (row.group == game::StatGroup::Spending) spending += v;
    }
    const double start = std::stod(f[column("CashStart")]), end = std::stod(f[column("CashEnd")]);
    EXPECT_NEAR(income - spending, end - start, 1e-3);
    EXPECT_NEAR(end, std::stod(m[2]), 1e-3);
    if (i > 0) {
      EXPECT_NEAR(start, lastEnd, 1e-3);
    }
    lastEnd = end;
  }
  EXPECT_GT(std::stod(Fields(rows[1])[column("IncomeTutorial")]), 0) << "the first day is the tutorial's";

  const std::string chart = ReadText(svg);
  EXPECT_EQ(chart.rfind("<svg ", 0), 0u);
  EXPECT_EQ(Occurrences(chart, "class=\"income\""), days.size());
  EXPECT_EQ(Occurrences(chart, "class=\"spending\""), days.size());
  EXPECT_EQ(Occurrences(chart, "</svg>"), 1u);
}

// The scripted player grows a new store: more customers a day after a few
// days than on its first day after the tutorial. The day is a third of the
// shipped one but open nearly as long (110 s of play against 135 s), so the
// customers come as often as in the shipped yard.
TEST_F(RunReport, AScriptedStoreServesMoreCustomersADayAtTheEndThanAtTheStart) {
  yard_.reset();
  yard_.emplace(
      assets_.path(),
      nlohmann::json{{"ShopOpenTime", 1}, {"ShopCloseTime", 23}, {"clock", {{"CycleDuration", 120}}}});
  const fs::path dir = SaveDir("growth");
  const AppRun r = Run(dir, {"--days", "6", "--seed", "1", "--report", (dir / "days.csv").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> rows = Lines(ReadText(dir / "days.csv"));
  ASSERT_EQ(rows.size(), 7u);
  const auto served = [&rows](std::size_t day) { return std::stoi(Fields(rows[day])[4]); };
  ASSERT_EQ(Fields(rows[0])[4], "served");
  EXPECT_GT(served(6), served(2)) << ReadText(dir / "days.csv");
}

TEST_F(RunReport, AReportThatCannotBeWrittenStopsTheRunBeforeItPlays) {
  const fs::path dir = SaveDir("unwritable");
  const AppRun r = Run(dir, {"--days", "1", "--report", (dir / "missing" / "days.csv").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("days.csv cannot be written"), std::string::npos) << r.err;
  EXPECT_TRUE(DayLines(r.out).empty());
}

// The chart's scales are round numbers over the largest figure, and every
// figure lands at its height.
TEST(RunReportChart, BarsStandOnTheirFiguresOnARoundScale) {
  std::vector<app::DayLine> days(2);
  days[0].day = 1;
  days[0].stats[game::Stat::IncomeMemberships] = 300;
  days[0].stats[game::Stat::SpentBills] = 150;
  days[1].day = 2;
  days[1].stats[game::Stat::IncomeFees] = 40;
  const std::string svg = app::ChartSvg(days);
  // The plot is 310 units high from y 50, 830 wide from x 70: two columns
  // of 415, each bar 38% of one beside the column's middle.
  EXPECT_NE(svg.find(R"(class="income" x="119.8" y="50" width="157.7" height="310")"), std::string::npos)
      << "300 on a scale to 300: " << svg;
  EXPECT_NE(svg.find(R"(class="spending" x="277.5" y="205" width="157.7" height="155")"), std::string::npos)
      << "150: half as high";
  EXPECT_NE(svg.find(R"(height="41.33")"), std::string::npos) << "40, to the hundredth";
  EXPECT_NE(svg.find(">300</text>"), std::string::npos);
  EXPECT_EQ(svg.find(">400</text>"), std::string::npos);
  EXPECT_NE(svg.find("day 1 to day 2"), std::string::npos);
  const std::string none = app::ChartSvg({});
  EXPECT_NE(none.find("no days played"), std::string::npos);
  EXPECT_EQ(Occurrences(none, "<rect class="), 0u);
}
