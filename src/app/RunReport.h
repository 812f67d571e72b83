#pragma once
// What a headless run reports besides its day lines: the day's line with its
// statistics (DayLine), as a CSV row for --report and as a chart over the
// whole run for --report-svg.
//
// CSV: a header, then one row per day played, comma-separated, numbers only
// (no quoting is ever needed): the day line's fields, then every figure of
// game::kStats under its saved name.
//   day,cash,xp,level,served,turned_away,mess,unpaid_bills,SoldPaper,...,CashEnd
// Every figure is written to the hundredth in its shortest form (12.5, not
// 12.50; money to the cent), the mess in whole percent as on the day line.
//
// SVG: a hand-written chart, like the day report's: per day an income bar
// and a spending bar on the left axis (cash), and the customers served as a
// line on the right axis, with the days along the bottom. Every figure is
// written from the records, so the same run draws the same file.
#include <string>
#include <vector>

#include "store/DayRecord.h"

namespace app {

// A day line: the figures read from the save once the day is in it.
struct DayLine {
  int day = 0;  // the day just finished
  float cash = 0;
  int xp = 0;
  int level = 0;  // as the player sees it (the saved level + 1)
  int served = 0;
  int turnedAway = 0;
  int messPercent = 0;
  int unpaidBills = 0;
  game::DayRecord stats;  // the day's statistics as saved
};

std::string CsvHeader();
std::string CsvRow(const DayLine& line);
std::string ChartSvg(const std::vector<DayLine>& days);

}  // namespace app
