/*
 * Turns reports from the rest of the game into one running day record and a saved history. The
 * static calls find the live component through `instance`, change `today_` and save it straight
 * away. Cash and point writes are sorted by matching the caller's source location against the
 * tables below. DayChanged files the finished record, folds it into the totals and only then opens
 * the next day. Awake must settle which day `today_` belongs to before anything is counted.
 */
#include "store/StoreStats.h"

#include <algorithm>
#include <cmath>

#include "core/SavedRange.h"
#include "core/Singleton.h"
#include "engine/prefs/PrefStore.h"
#include "services/FirebaseManager.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"

namespace game {

namespace {

constexpr std::string_view kDaySaveKey = "Day";
constexpr std::string_view kLevelKey = "level";
constexpr std::string_view kMeterKey = "Garbage";

// The operations that write cash, by their names, and the column each one's
// writes count in. A row names the operation as "Class::Operation(" (lambdas
// and routines inside it are the operation too), or, for the tutorial's step
// actions, the file that holds them. The first row that matches counts.
struct CashSource {
  std::string_view where;
  bool byFile;
  Stat column;
};
// Renaming an operation without its row here raises no error: its writes just move to the other
// columns. The closing "(" ends the name, so a longer name with the same beginning does not match.
constexpr std::array kCashSources{
    CashSource{"CashCounterManager::SelectSubsciption(", false, Stat::IncomeMemberships},
    CashSource{"Customer::SubsribedFee(", false, Stat::IncomeFees},
    CashSource{"Reward_On_Ad_Break(", false, Stat::IncomeAdBreak},
    CashSource{"reward_Complete(", false, Stat::IncomeFreeCash},
    CashSource{"BillsHandler::PayWithCash(", false, Stat::SpentBills},
    CashSource{"UIManager::BuyRack(", false, Stat::SpentStations},
    CashSource{"MarketingManager::PayWithCash(", false, Stat::SpentBillboards},
    CashSource{"UIManager::SetRenamePanel(", false, Stat::SpentRenaming},
    CashSource{"/tutorial/TutorialSteps.cpp", true, Stat::IncomeTutorial},
};

// The operations whose points are a count of their own.
struct PointSource {
  std::string_view where;
  Stat count;
};
constexpr std::array kPointSources{
    PointSource{"WrenchHandler::Repairing(", Stat::Repairs},
    PointSource{"GarbageHandler::RemoveGarbage(", Stat::MessCleaned},
};

bool Matches(std::string_view where, bool byFile, const std::source_location& at) {
  // Only the end of the path is compared, so the directory the build runs in does not matter.
  if (byFile) return std::string_view(at.file_name()).ends_with(where);
  return std::string_view(at.function_name()).find(where) != std::string_view::npos;
}

constexpr bool IsFullScreen(pkg::AdFormats f) {
  return f == pkg::AdFormats::Interestitial || f == pkg::AdFormats::RewardedVideo ||
         f == pkg::AdFormats::RewardedInterestitial || f == pkg::AdFormats::OpenAd;
}

// Levels are stored from 0 and shown from 1, so a stored 4 gives 5. The saved key serves only
// while no LevelUpManager exists.
int ShownLevel() {
  if (const LevelUpManager* levels = LevelUpManager::instance) return levels->Level() + 1;
  return SavedInt(kLevelKey, 0, 0, kMaxLevel) + 1;
}

// The meter's fill (0-1) as a percent to a hundredth: the float's last
// digits are noise, not mess.
double Percent(float fill) {
  // Clamping would let a NaN through and turn infinity into a full meter; both count as 0 instead.
  // A fill of 0.123456 becomes 1235 after rounding, then 12.35.
  if (!std::isfinite(fill)) return 0;
  return std::round(std::clamp(static_cast<double>(fill), 0.0, 1.0) * 10000.0) / 100.0;
}

double MeterPercent() { return Percent(engine::prefs().GetFloat(kMeterKey, 0.f)); }

}  // namespace

StoreStats::StoreStats() { InstallSlot(instance, this); }

StoreStats::~StoreStats() {
  StopListeningToAds();
  ClearSlot(instance, this);
}

std::string StoreStats::DayKey(int day) { return engine::Str(kDayKeyPrefix, day); }

Stat StoreStats::CashColumn(const std::source_location& where) {
  for (const CashSource& s : kCashSources)
    if (Matches(s.where, s.byFile, where)) return s.column;
  return Stat::IncomeOther;
}

void StoreStats::Awake() {
  const int day = SavedInt(kDaySaveKey, 1, 1, kMaxDay);
  engine::PrefStore& prefs = engine::prefs();
  bool resumed = false;
  if (prefs.HasKey(kTodayKey)) {
    std::string error;
    const std::optional<DayRecord> saved = DayRecord::FromText(prefs.GetString(kTodayKey), &error);
    if (!saved)
      engine::log().Error(engine::Str("StoreStats: \"", kTodayKey, "\" is damaged (", error,
                                      "); the day's figures start again"));
    else if (saved->day != day)
      engine::log().Error(engine::Str("StoreStats: \"", kTodayKey, "\" holds day ", saved->day,
                                      " but the save is on day ", day, "; the day's figures start again"));
    else {
      today_ = *saved;
      resumed = true;
    }
  }
  // Open saves at once, which replaces a damaged or mismatched text, so the same error is not
  // logged again at the next start.
  if (!resumed) Open(day);
  ListenToAds();
}

void StoreStats::OnDestroy() { StopListeningToAds(); }

void StoreStats::Open(int day) {
  today_ = DayRecord{};
  today_.day = day;
  const double cash = Recycling_Manager::Cash();
  today_[Stat::CashStart] = cash;
  today_[Stat::CashEnd] = cash;
  // CashWritten only lowers this figure and HygieneAt only raises the peak, so both must begin at
  // the current values.
  today_[Stat::CashLowest] = cash;
  today_[Stat::Level] = ShownLevel();
  today_[Stat::HygienePeak] = MeterPercent();
  Save();
}

void StoreStats::Save() { engine::prefs().SetString(kTodayKey, today_.ToText()); }

void StoreStats::Count(Stat s, double by) {
  today_[s] += by;
  Save();
}

void StoreStats::ListenToAds() {
  pkg::FirebaseManager* analytics = pkg::FirebaseManager::IfExists();
  if (!analytics) return;
  adSource_ = analytics;
  // The listener captures nothing and goes through the static AdWatched, so it never holds a
  // pointer to this component.
  adListener_ = analytics->onAdData.AddListener([](pkg::AdStatus status, pkg::AdFormats format) {
    if (status == pkg::AdStatus::AdPaid && IsFullScreen(format)) AdWatched();
  });
}

void StoreStats::StopListeningToAds() {
  // Both OnDestroy and the destructor come here; the cleared adSource_ makes the second call do
  // nothing.
  if (!adSource_) return;
  // The analytics manager lives as long as the world; it may be gone first
  // when the world ends.
  if (pkg::FirebaseManager* analytics = pkg::FirebaseManager::IfExists(); analytics == adSource_)
    analytics->onAdData.RemoveListener(adListener_);
  adSource_ = nullptr;
}

void StoreStats::Sold(SubscriptionType type) {
  // Indexed by the enum's value, so the order must follow SubscriptionType; a type beyond the
  // table is not counted.
  static constexpr std::array kByType{Stat::SoldPaper, Stat::SoldMetal, Stat::SoldPlastic};
  const auto i = static_cast<std::size_t>(type);
  if (StoreStats* s = instance; s && i < kByType.size()) s->Count(kByType[i]);
}

void StoreStats::FeePaid() {
  if (StoreStats* s = instance) s->Count(Stat::MemberFees);
}

void StoreStats::TurnedAway(TurnedAwayReason reason) {
  // Same order as TurnedAwayReason. The value indexes directly, so a new reason needs its entry
  // here too.
  static constexpr std::array kByReason{Stat::AwayWrongAnswer, Stat::AwayLineFull, Stat::AwayNoMachine};
  if (StoreStats* s = instance) s->Count(kByReason[static_cast<std::size_t>(reason)]);
}

void StoreStats::HygieneAt(float fill) {
  StoreStats* s = instance;
  if (!s) return;
  const double percent = Percent(fill);
  // Saves only on a new peak, so repeated reports of the same fill cost no write.
  if (percent > s->today_[Stat::HygienePeak]) {
    s->today_[Stat::HygienePeak] = percent;
    s->Save();
  }
}

void StoreStats::AdWatched() {
  if (StoreStats* s = instance) s->Count(Stat::AdsWatched);
}

// Adds one cash change to its column. An unnamed write from 100 to 70 has delta -30, moves from
// IncomeOther to SpentOther and raises that column by 30. A named source keeps its column whatever
// the sign, so money coming back through a spending operation lowers that spending, and income
// minus spending still equals the cash change.
void StoreStats::CashWritten(float old, float now, const std::source_location& where) {
  StoreStats* s = instance;
  if (!s) return;
  const double delta = static_cast<double>(now) - static_cast<double>(old);
  Stat column = CashColumn(where);
  if (column == Stat::IncomeOther && delta < 0) column = Stat::SpentOther;
  s->today_[column] += RowOf(column).group == StatGroup::Spending ? -delta : delta;
  s->today_[Stat::CashEnd] = now;
  s->today_[Stat::CashLowest] = std::min(s->today_[Stat::CashLowest], static_cast<double>(now));
  s->Save();
}

void StoreStats::PointsWritten(int old, int now, const std::source_location& where) {
  StoreStats* s = instance;
  if (!s || now <= old) return;  // the tutorial's reset to 0 earns nothing
  s->today_[Stat::Points] += now - old;
  // Points grow by the amount, the matching count by one: a repair that takes the points from 40
  // to 50 adds 10 to Points and 1 to Repairs.
  for (const PointSource& p : kPointSources)
    if (Matches(p.where, false, where)) {
      s->today_[p.count] += 1;
      break;
    }
  s->Save();
}

void StoreStats::DayChanged(int finishedDay) {
  engine::PrefStore& prefs = engine::prefs();
  // Works on a copy, because Open resets today_ below while the closed record is still needed for
  // the listeners. Level is refreshed here since no count during the day updates it.
  DayRecord closed = today_;
  closed.day = finishedDay;
  closed.days = 1;
  closed[Stat::CashEnd] = Recycling_Manager::Cash();
  closed[Stat::Level] = ShownLevel();
  prefs.SetString(DayKey(finishedDay), closed.ToText());

  DayRecord totals = ReadTotals(prefs);
  // The first finished day becomes the totals as it stands, so the figures of an empty record
  // never enter the fold.
  if (totals.days == 0)
    totals = closed;
  else
    totals.FoldIn(closed);
  prefs.SetString(kTotalKey, totals.ToText());
  // One day drops out per close: closing day 366 deletes day 1 and leaves days 2 to 366, which is
  // 365 days.
  if (finishedDay - kKeptDays >= 1) prefs.DeleteKey(DayKey(finishedDay - kKeptDays));

  Open(finishedDay + 1);
  // Raised after Open, so a listener that reads today() already sees the new day. The record is a
  // local, so a listener that wants to keep it must copy it.
  onDayClosed.Invoke(closed);
}

std::optional<DayRecord> StoreStats::ReadDay(const engine::PrefStore& prefs, int day) {
  const std::string key = DayKey(day);
  if (!prefs.HasKey(key)) return std::nullopt;
  std::optional<DayRecord> r = DayRecord::FromText(prefs.GetString(key));
  // A text that holds another day than its key names counts as absent, and so does a damaged one;
  // neither is logged.
  if (!r || r->day != day) return std::nullopt;
  return r;
}

DayRecord StoreStats::ReadTotals(const engine::PrefStore& prefs) {
  if (prefs.HasKey(kTotalKey)) {
    std::string error;
    if (std::optional<DayRecord> r = DayRecord::FromText(prefs.GetString(kTotalKey), &error)) return *r;
    engine::log().Error(engine::Str("StoreStats: \"", kTotalKey, "\" is damaged (", error,
                                    "); the totals start again from the next day"));
  }
  DayRecord none;
  // Zero days marks the totals as empty, which DayChanged tests before folding.
  none.days = 0;
  return none;
}

std::vector<DayRecord> StoreStats::ReadLast(const engine::PrefStore& prefs, int lastDay, int count) {
  std::vector<DayRecord> days;
  // For lastDay 10 and count 3 this reads days 8, 9 and 10; for lastDay 2 and count 5 it starts at
  // day 1. Unreadable days are skipped, so take the day from the record, not from its position.
  for (int d = std::max(1, lastDay - count + 1); d <= lastDay; ++d)
    if (std::optional<DayRecord> r = ReadDay(prefs, d)) days.push_back(*r);
  return days;
}

}  // namespace game
