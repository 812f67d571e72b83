/*
 * Formats the played days as CSV text and as a standalone SVG chart; it returns strings and writes
 * no files. Number gives both outputs the same short decimals. ChartSvg first finds the largest
 * values, rounds them up to axis tops and derives two vertical scales from them, one for cash and
 * one for customers. It then appends the elements from back to front, because SVG paints later
 * elements over earlier ones.
 */
#include "app/RunReport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <sstream>

namespace app {

namespace {

// v to the hundredth (money to the cent, the SVG's units to a hundredth),
// as the shortest plain decimal (never an exponent): the float cash's last
// digits are noise, "12.3", not "12.300000190734863".
std::string Number(double v) {
  // Infinity and NaN become 0, so neither the CSV nor an SVG attribute receives a word in place of
  // a number.
  if (!std::isfinite(v)) return "0";
  v = std::round(v * 100) / 100;
  // A small negative such as -0.004 rounds to negative zero, which compares equal to 0 and is
  // caught here.
  if (v == 0) return "0";  // never "-0"
  std::array<char, 64> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
  // A value with too many digits for the buffer fails to convert and is written as 0.
  return r.ec == std::errc() ? std::string(buf.data(), r.ptr) : "0";
}

// The chart's frame, in SVG user units.
constexpr double kWidth = 960, kHeight = 420;
constexpr double kLeft = 70, kRight = 60, kTop = 50, kBottom = 60;
// This leaves a plot of 830 by 310 units, with its top at y 50 and its baseline at y 360.
constexpr double kPlotWidth = kWidth - kLeft - kRight, kPlotHeight = kHeight - kTop - kBottom;
constexpr int kTicks = 5;  // grid lines, about

constexpr const char* kIncomeColor = "#3a9d5d";
constexpr const char* kSpendingColor = "#c8553d";
constexpr const char* kCustomersColor = "#2f6db5";

// A round step that covers top in about kTicks steps.
double NiceStep(double top) { return game::RoundStep(top / kTicks); }

}  // namespace

// The eight fixed names must stay in the order in which CsvRow appends its values. The columns
// after them follow game::kStats in both functions and so stay aligned by themselves. Neither
// function adds a line end.
std::string CsvHeader() {
  std::string h = "day,cash,xp,level,served,turned_away,mess,unpaid_bills";
  for (const game::StatRow& row : game::kStats) h.append(",").append(row.key);
  return h;
}

// Built by appending: g++ 12 warns falsely (-Wrestrict) on chains of
// string + "," at -O2.
std::string CsvRow(const DayLine& l) {
  std::string r = Number(l.day);
  for (const double v : {static_cast<double>(l.cash), static_cast<double>(l.xp), static_cast<double>(l.level),
                         static_cast<double>(l.served), static_cast<double>(l.turnedAway),
                         static_cast<double>(l.messPercent), static_cast<double>(l.unpaidBills)})
    r.append(",").append(Number(v));
  for (const game::StatRow& row : game::kStats) r.append(",").append(Number(l.stats[row.stat]));
  return r;
}

// Days are drawn in the order given and spaced by their index, not by their day number, so a gap
// in the numbers does not show in the chart.
std::string ChartSvg(const std::vector<DayLine>& days) {
  // Starting at 1 keeps both scales above zero when there are no days or all amounts are zero; the
  // divisions below rely on that.
  double topCash = 1, topCustomers = 1;
  for (const DayLine& d : days) {
    topCash = std::max({topCash, d.stats.income(), d.stats.spending()});
    topCustomers = std::max(topCustomers, static_cast<double>(d.served));
  }
  const double cashStep = NiceStep(topCash), customerStep = NiceStep(topCustomers);
  // Rounds up to a whole number of steps, so the tallest bar stays inside the plot: with a top of
  // 930 and a step of 200, ceil(4.65) is 5 and the axis ends at 1000.
  const double cashTop = cashStep * std::ceil(topCash / cashStep);
  const double customerTop = customerStep * std::ceil(topCustomers / customerStep);
  const double slot = kPlotWidth / static_cast<double>(std::max<std::size_t>(days.size(), 1));
  // SVG's y grows downwards, so the axis top maps to 50, half of it to 205 and zero to 360.
  // Negative amounts are held at the baseline, as a rect cannot have a negative height.
  const auto yCash = [&](double v) { return kTop + kPlotHeight * (1 - std::max(v, 0.0) / cashTop); };
  const auto yCustomers = [&](double v) { return kTop + kPlotHeight * (1 - v / customerTop); };

  std::ostringstream s;
  s << R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" << Number(kWidth) << R"(" height=")"
    << Number(kHeight) << R"(" viewBox="0 0 )" << Number(kWidth) << " " << Number(kHeight)
    << R"(" font-family="sans-serif" font-size="12">)"
    << "\n";
  s << R"(<rect width="100%" height="100%" fill="#ffffff"/>)"
    << "\n";
  std::string title = "Junkyard: no days played";
  if (!days.empty())
    title = "Junkyard, day " + Number(days.front().day) + " to day " + Number(days.back().day) +
            ": income and spending (bars), customers served (line)";
  s << R"(<text x=")" << Number(kLeft) << R"(" y="28" font-size="16">)" << title << "</text>\n";

  // The grid and both axes' labels: cash on the left, customers on the right.
  for (int i = 0; i <= kTicks * 2; ++i) {
    const double v = cashStep * i;
    // Ends the grid at the axis top: with a step of 200 and a top of 1000 the lines run from 0 to
    // 1000, and 1200 stops the loop. The small tolerance allows for rounding.
    if (v > cashTop + 1e-9) break;
    const double y = yCash(v);
    s << R"(<line x1=")" << Number(kLeft) << R"(" y1=")" << Number(y) << R"(" x2=")"
      << Number(kLeft + kPlotWidth) << R"(" y2=")" << Number(y) << R"(" stroke="#dddddd"/>)"
      << "\n";
    s << R"(<text x=")" << Number(kLeft - 8) << R"(" y=")" << Number(y + 4) << R"(" text-anchor="end">)"
      << Number(v) << "</text>\n";
  }
  // Customers have their own step, so these labels need not line up with the grid lines, which
  // belong to cash.
  for (int i = 0; i <= kTicks * 2; ++i) {
    const double v = customerStep * i;
    if (v > customerTop + 1e-9) break;
    s << R"(<text x=")" << Number(kLeft + kPlotWidth + 8) << R"(" y=")" << Number(yCustomers(v) + 4)
      << R"(" fill=")" << kCustomersColor << R"(">)" << Number(v) << "</text>\n";
  }
  // The last piece uses the delimiter x because its text begins with a bracket and a quote, which
  // would end a plain raw string. Rotating about the text's own anchor point turns it in place.
  s << R"(<text x="16" y=")" << Number(kTop + kPlotHeight / 2) << R"(" transform="rotate(-90 16 )"
    << Number(kTop + kPlotHeight / 2) << R"x()" text-anchor="middle">cash</text>)x"
    << "\n";
  s << R"(<text x=")" << Number(kWidth - 12) << R"(" y=")" << Number(kTop + kPlotHeight / 2)
    << R"(" transform="rotate(90 )" << Number(kWidth - 12) << " " << Number(kTop + kPlotHeight / 2)
    << R"x()" text-anchor="middle" fill=")x" << kCustomersColor << R"(">customers</text>)"
    << "\n";

  // The bars, a pair per day, and the day numbers under them (as many as fit).
  const std::size_t labelEvery = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(28.0 / slot)));
  // The two bars take 76% of the slot and meet at its middle, leaving a gap between days. The
  // lower limit keeps them from vanishing in very long runs.
  const double bar = std::max(slot * 0.38, 0.5);
  for (std::size_t i = 0; i < days.size(); ++i) {
    const DayLine& d = days[i];
    const double x = kLeft + slot * static_cast<double>(i);
    const double mid = x + slot / 2;
    // These are y positions of the bars' upper edges, not amounts; the height is the distance from
    // there down to the baseline. The tooltips print the amounts themselves.
    const double income = yCash(d.stats.income()), spending = yCash(d.stats.spending());
    s << R"(<rect class="income" x=")" << Number(mid - bar) << R"(" y=")" << Number(income) << R"(" width=")"
      << Number(bar) << R"(" height=")" << Number(kTop + kPlotHeight - income) << R"(" fill=")"
      << kIncomeColor << R"("><title>day )" << d.day << " income " << Number(d.stats.income())
      << "</title></rect>\n";
    s << R"(<rect class="spending" x=")" << Number(mid) << R"(" y=")" << Number(spending) << R"(" width=")"
      << Number(bar) << R"(" height=")" << Number(kTop + kPlotHeight - spending) << R"(" fill=")"
      << kSpendingColor << R"("><title>day )" << d.day << " spending " << Number(d.stats.spending())
      << "</title></rect>\n";
    if (i % labelEvery == 0)
      s << R"(<text x=")" << Number(mid) << R"(" y=")" << Number(kTop + kPlotHeight + 18)
        << R"(" text-anchor="middle">)" << d.day << "</text>\n";
  }
  // Drawn after the bars so that the baseline stays visible over their lower edges.
  s << R"(<line x1=")" << Number(kLeft) << R"(" y1=")" << Number(kTop + kPlotHeight) << R"(" x2=")"
    << Number(kLeft + kPlotWidth) << R"(" y2=")" << Number(kTop + kPlotHeight) << R"(" stroke="#333333"/>)"
    << "\n";
  s << R"(<text x=")" << Number(kLeft + kPlotWidth / 2) << R"(" y=")" << Number(kHeight - 14)
    << R"(" text-anchor="middle">day</text>)"
    << "\n";

  // The customers' line over the bars.
  if (!days.empty()) {
    s << R"(<polyline class="customers" fill="none" stroke=")" << kCustomersColor
      << R"(" stroke-width="2" points=")";
    // Adding 0.5 puts each point at the middle of its slot, where that day's two bars meet.
    for (std::size_t i = 0; i < days.size(); ++i)
      s << (i ? " " : "") << Number(kLeft + slot * (static_cast<double>(i) + 0.5)) << ","
        << Number(yCustomers(days[i].served));
    s << R"("/>)"
      << "\n";
  }

  // The legend.
  const double ly = kTop - 14;
  const std::array<std::pair<const char*, const char*>, 3> legend{
      {{kIncomeColor, "income"}, {kSpendingColor, "spending"}, {kCustomersColor, "customers served"}}};
  // Three entries of 110 units each start at x 570, 680 and 790, so the legend ends at 900, the
  // right edge of the plot.
  double lx = kLeft + kPlotWidth - 330;
  for (const auto& [color, text] : legend) {
    s << R"(<rect x=")" << Number(lx) << R"(" y=")" << Number(ly - 9) << R"(" width="12" height="12" fill=")"
      << color << R"("/>)";
    s << R"(<text x=")" << Number(lx + 16) << R"(" y=")" << Number(ly + 2) << R"(">)" << text << "</text>\n";
    lx += 110;
  }
  s << "</svg>\n";
  return s.str();
}

}  // namespace app
