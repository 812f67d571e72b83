#pragma once
// One in-game day's figures (or the totals of many days): what the store
// counts from its cash and points writes and its events (StoreStats.h).
//
// Every figure is a row of kStats, the one table that names it in the save,
// in the headless report's columns and on the day report, and says how the
// figures of several days fold into one:
//   Sum    counts and money: the days' sum
//   Max    the hygiene meter's peak: the highest day's
//   Min    the lowest cash: the lowest day's
//   First  the cash at the start: the earliest day's
//   Last   the level and the cash at the end: the latest day's
// Money is in cash, the meter in percent (0-100), the level as the HUD shows
// it (a new player is level 1), the rest are counts.
//
// Income and spending are net by source: a write of a source's own sign adds
// to its column, one of the other sign takes from it (the tutorial gives
// cash and takes it back), so income - spending is always the day's cash
// change, CashEnd - CashStart, for a day whose every write was counted.
//
// Saved form (ToText/FromText): a JSON object, {"day": 3, "SoldPaper": 2,
// ...}; a figure left out reads as 0, an unknown member is ignored, and a
// figure that is not a finite number in its range makes the whole text
// unreadable (FromText says which member), so a damaged record is never
// half read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class Stat : std::uint8_t {
  // Customers served.
  SoldPaper,    // memberships sold at the register, by type
  SoldMetal,    //
  SoldPlastic,  //
  MemberFees,   // members who paid their fee on arrival
  // Customers turned away before reaching a machine, by reason.
  AwayWrongAnswer,  // a wrong answer at the register
  AwayLineFull,     // the changing-room line was full
  AwayNoMachine,    // no free working machine after the helmet
  // Income by source (cash).
  IncomeMemberships,
  IncomeFees,
  IncomeAdBreak,
  IncomeFreeCash,
  IncomeTutorial,
  IncomeOther,  // any write no source of kCashSources names
  // Spending by kind (cash).
  SpentBills,
  SpentStations,
  SpentBillboards,
  SpentRenaming,
  SpentOther,
  // Progress and upkeep.
  Points,       // experience points earned
  Level,        // the level at the end, as shown
  Repairs,      // stations repaired
  MessCleaned,  // pieces of garbage, dirt and smell removed
  HygienePeak,  // the hygiene meter's highest fill, percent
  AdsWatched,   // full-screen ads shown
  CashStart,    // the cash when the day began
  CashEnd,      // the cash when it ended (or now, for the day in progress)
  CashLowest,   // the lowest the cash stood at any time of the day
  Count,
};
inline constexpr std::size_t kStatCount = static_cast<std::size_t>(Stat::Count);

enum class Fold : std::uint8_t { Sum, Max, Min, First, Last };
enum class StatGroup : std::uint8_t { Served, TurnedAway, Income, Spending, Progress, Cash };

struct StatRow {
  Stat stat;
  std::string_view key;    // in the save and the report's header: never rename
  std::string_view label;  // on the day report and the tablet
  StatGroup group;
  Fold fold;
};

// clang-format off
inline constexpr std::array<StatRow, kStatCount> kStats{{
    {Stat::SoldPaper,         "SoldPaper",         "Paper",           StatGroup::Served,     Fold::Sum},
    {Stat::SoldMetal,         "SoldMetal",         "Metal",           StatGroup::Served,     Fold::Sum},
    {Stat::SoldPlastic,       "SoldPlastic",       "Plastic",         StatGroup::Served,     Fold::Sum},
    {Stat::MemberFees,        "MemberFees",        "Members",         StatGroup::Served,     Fold::Sum},
    {Stat::AwayWrongAnswer,   "AwayWrongAnswer",   "Wrong answer",    StatGroup::TurnedAway, Fold::Sum},
    {Stat::AwayLineFull,      "AwayLineFull",      "Line full",       StatGroup::TurnedAway, Fold::Sum},
    {Stat::AwayNoMachine,     "AwayNoMachine",     "No machine",      StatGroup::TurnedAway, Fold::Sum},
    {Stat::IncomeMemberships, "IncomeMemberships", "Memberships",     StatGroup::Income,     Fold::Sum},
    {Stat::IncomeFees,        "IncomeFees",        "Fees",            StatGroup::Income,     Fold::Sum},
    {Stat::IncomeAdBreak,     "IncomeAdBreak",     "Ad break",        StatGroup::Income,     Fold::Sum},
    {Stat::IncomeFreeCash,    "IncomeFreeCash",    "Free cash",       StatGroup::Income,     Fold::Sum},
    {Stat::IncomeTutorial,    "IncomeTutorial",    "Tutorial",        StatGroup::Income,     Fold::Sum},
    {Stat::IncomeOther,       "IncomeOther",       "Other",           StatGroup::Income,     Fold::Sum},
    {Stat::SpentBills,        "SpentBills",        "Bills",           StatGroup::Spending,   Fold::Sum},
    {Stat::SpentStations,     "SpentStations",     "Stations",        StatGroup::Spending,   Fold::Sum},
    {Stat::SpentBillboards,   "SpentBillboards",   "Billboards",      StatGroup::Spending,   Fold::Sum},
    {Stat::SpentRenaming,     "SpentRenaming",     "Renaming",        StatGroup::Spending,   Fold::Sum},
    {Stat::SpentOther,        "SpentOther",        "Other",           StatGroup::Spending,   Fold::Sum},
    {Stat::Points,            "Points",            "Points earned",   StatGroup::Progress,   Fold::Sum},
    {Stat::Level,             "Level",             "Level",           StatGroup::Progress,   Fold::Last},
    {Stat::Repairs,           "Repairs",           "Repairs",         StatGroup::Progress,   Fold::Sum},
    {Stat::MessCleaned,       "MessCleaned",       "Mess cleaned",    StatGroup::Progress,   Fold::Sum},
    {Stat::HygienePeak,       "HygienePeak",       "Mess peak %",     StatGroup::Progress,   Fold::Max},
    {Stat::AdsWatched,        "AdsWatched",        "Ads watched",     StatGroup::Progress,   Fold::Sum},
    {Stat::CashStart,         "CashStart",         "Cash at start",   StatGroup::Cash,       Fold::First},
    {Stat::CashEnd,           "CashEnd",           "Cash at end",     StatGroup::Cash,       Fold::Last},
    {Stat::CashLowest,        "CashLowest",        "Lowest cash",     StatGroup::Cash,       Fold::Min},
}};
// clang-format on

constexpr bool StatTableInOrder() {
  for (std::size_t i = 0; i < kStatCount; ++i)
    if (static_cast<std::size_t>(kStats[i].stat) != i) return false;
  return true;
}
static_assert(StatTableInOrder(), "kStats has one row per Stat, in the enumeration's order");

constexpr const StatRow& RowOf(Stat s) { return kStats[static_cast<std::size_t>(s)]; }

// The smallest round number (1, 2 or 5 times a power of ten, at least 1) at
// or above `value`: the scale's top of a chart, or its step.
double RoundStep(double value);

struct DayRecord {
  int day = 0;   // the in-game day; for totals, the first day folded in
  int days = 1;  // days folded into this record (1 for a single day)
  std::array<double, kStatCount> values{};

  double& operator[](Stat s) { return values[static_cast<std::size_t>(s)]; }
  double operator[](Stat s) const { return values[static_cast<std::size_t>(s)]; }

  double Sum(StatGroup group) const;
  int served() const { return static_cast<int>(Sum(StatGroup::Served)); }
  int turnedAway() const { return static_cast<int>(Sum(StatGroup::TurnedAway)); }
  double income() const { return Sum(StatGroup::Income); }
  double spending() const { return Sum(StatGroup::Spending); }

  // Folds a later day (or later totals) into this one by each row's rule.
  void FoldIn(const DayRecord& later);

  std::string ToText() const;
  // The record of a saved text; nullopt (and *error, when given, says why)
  // for one that is not a record.
  static std::optional<DayRecord> FromText(std::string_view text, std::string* error = nullptr);
};

}  // namespace game
