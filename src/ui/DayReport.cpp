/*
 * Turns a DayRecord into head-and-details text lines and writes them, with a chart, to the report
 * panel and the Stats screen. Start subscribes to onDayClosed, offers an unseen report and fills
 * the Stats texts; after that each closed day goes through ShowReport and then RefreshStats. Both
 * use Lines and Fill, so a single day and the running totals are laid out alike. CloseReport
 * relies on the reportDay_ that ShowReport left, and stores the seen day that a later Start
 * compares against.
 */
#include "ui/DayReport.h"

#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "core/SavedRange.h"
#include "core/Show.h"
#include "core/Singleton.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "store/StoreStats.h"
#include "ui/DayChart.h"

namespace game {

namespace {

constexpr std::string_view kDayKey = "Day";
constexpr std::string_view kSeparator = " \xC2\xB7 ";  // " · " (Latin-1's middle dot, in UTF-8)

std::string Money(double v) { return General(static_cast<float>(v)); }
std::string Count(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }

// The head and details of a group: its total, and the rows that are not 0.
DayReport::Line GroupLine(const DayRecord& d, std::string_view title, StatGroup group, bool money) {
  DayReport::Line line;
  for (const StatRow& row : kStats) {
    // A group whose rows are all 0 ends with empty details, but its head is still written.
    if (row.group != group || d[row.stat] == 0) continue;
    if (!line.details.empty()) line.details += kSeparator;
    line.details += std::string(row.label) + " " + (money ? Money(d[row.stat]) : Count(d[row.stat]));
  }
  const double total = d.Sum(group);
  line.head = std::string(title) + " " + (money ? Money(total) : Count(total));
  return line;
}

void Fill(const std::vector<engine::Text*>& heads, const std::vector<engine::Text*>& details,
          const std::array<DayReport::Line, DayReport::kLineCount>* lines) {
  for (std::size_t i = 0; i < DayReport::kLineCount; ++i) {
    // Lists shorter than kLineCount and null entries are tolerated; a null `lines` writes empty
    // strings, which blanks the widgets.
    if (i < heads.size() && heads[i]) heads[i]->text(lines ? (*lines)[i].head : std::string());
    if (i < details.size() && details[i]) details[i]->text(lines ? (*lines)[i].details : std::string());
  }
}

}  // namespace

DayReport::DayReport() { InstallSlot(instance, this); }

DayReport::~DayReport() {
  // The listener captures `this`, so it must be removed before the object goes; after OnDestroy
  // has run, stats_ is already null and this does nothing.
  StopListening();
  ClearSlot(instance, this);
}

std::array<DayReport::Line, DayReport::kLineCount> DayReport::Lines(const DayRecord& d) {
  // The sign is written separately from the absolute amount: 500 at the start and 360 at the end
  // give "(-140)", and no change gets a plus.
  const double change = d[Stat::CashEnd] - d[Stat::CashStart];
  const double peak = std::round(d[Stat::HygienePeak]);
  const std::string sep(kSeparator);
  // Fill pairs these lines with the widgets by index, so reordering them here means reordering the
  // scene's lists too.
  return {
      GroupLine(d, "Served", StatGroup::Served, false),
      GroupLine(d, "Turned away", StatGroup::TurnedAway, false),
      GroupLine(d, "Income", StatGroup::Income, true),
      GroupLine(d, "Spending", StatGroup::Spending, true),
      Line{"Cash " + Money(d[Stat::CashEnd]), "from " + Money(d[Stat::CashStart]) + " (" +
                                                  (change >= 0 ? "+" : "-") + Money(std::fabs(change)) + ")" +
                                                  sep + "lowest " + Money(d[Stat::CashLowest])},
      Line{"Points " + Count(d[Stat::Points]),
           "Level " + Count(d[Stat::Level]) + sep + "Repairs " + Count(d[Stat::Repairs]) + sep + "Cleaned " +
               Count(d[Stat::MessCleaned]) + sep + "Mess peak " + Count(peak) + "%" + sep + "Ads watched " +
               Count(d[Stat::AdsWatched])},
  };
}

void DayReport::Start() {
  Listen();
  // The saved day is the one in progress, so the last finished day is one less: 5 gives 4, offered
  // if the seen day is 3 but not if it is 4. On day 1 this is 0 and no report is offered.
  const int lastDay = SavedInt(kDayKey, 1, 1, kMaxDay) - 1;
  const int seen = engine::prefs().GetInt(kSeenKey, 0);
  if (lastDay >= 1 && seen < lastDay)
    if (std::optional<DayRecord> day = StoreStats::ReadDay(engine::prefs(), lastDay)) ShowReport(*day);
  RefreshStats();
}

void DayReport::OnDestroy() { StopListening(); }

void DayReport::Listen() {
  StoreStats* stats = StoreStats::instance;
  // Listening twice to the same StoreStats would show each report twice; a different one replaces
  // the old subscription.
  if (!stats || stats_.get() == stats) return;
  StopListening();
  stats_ = stats;
  listener_ = stats->onDayClosed.AddListener([this](const DayRecord& day) {
    ShowReport(day);
    RefreshStats();
  });
}

void DayReport::StopListening() {
  if (StoreStats* stats = stats_.get()) stats->onDayClosed.RemoveListener(listener_);
  stats_ = nullptr;
}

bool DayReport::reportShown() const { return ReportPanel && ReportPanel->activeInHierarchy(); }

void DayReport::ShowReport(const DayRecord& day) {
  reportDay_ = day.day;
  if (ReportTitle) ReportTitle->text("Day " + std::to_string(day.day) + " report");
  const auto lines = Lines(day);
  Fill(ReportHeads, ReportDetails, &lines);
  if (ReportChart) {
    // The chart is read from the saved records up to the shown day, not from the record passed in.
    const std::vector<DayRecord> history = StoreStats::ReadLast(engine::prefs(), day.day, kChartDays);
    ReportChart->Show(history);
  }
  Show(ReportPanel, true);
}

void DayReport::CloseReport() {
  Show(ReportPanel, false);
  // The seen day only moves forward: closing day 4's report when 6 is stored leaves 6.
  if (reportDay_ > engine::prefs().GetInt(kSeenKey, 0)) engine::prefs().SetInt(kSeenKey, reportDay_);
}

void DayReport::RefreshStats() {
  const engine::PrefStore& prefs = engine::prefs();
  const int lastDay = SavedInt(kDayKey, 1, 1, kMaxDay) - 1;
  const DayRecord totals = StoreStats::ReadTotals(prefs);
  if (StatsTitle) {
    if (totals.days == 0)
      StatsTitle->text("No day finished yet: the figures start with the first day change");
    else
      StatsTitle->text("Totals since day " + std::to_string(totals.day) + ": " + std::to_string(totals.days) +
                       (totals.days == 1 ? " day" : " days"));
  }
  const auto lines = Lines(totals);
  // With no finished day the lines are blanked instead of showing a column of zeros.
  Fill(StatsHeads, StatsDetails, totals.days == 0 ? nullptr : &lines);
  if (StatsChart) StatsChart->Show(StoreStats::ReadLast(prefs, lastDay, kChartDays));
}

}  // namespace game
