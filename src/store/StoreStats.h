#pragma once
// The store's day statistics: one component of the gameplay scene (on the
// managers' object), reached through `instance`, that counts each in-game
// day's figures (DayRecord.h) in one place, from what the game does anyway:
//
//   source                                  counts
//   every write of Cash (Recycling_Manager)  income by source, spending by
//                                            kind, the cash at the end
//   every write of Xp (LevelUpManager)       points earned; repairs and mess
//                                            cleaned (each pays its points)
//   the register's sale, a member's fee      customers served, by type
//   the customer who leaves early            customers turned away, by reason
//   the hygiene meter's saved fill           its peak
//   the package's paid full-screen ads       ads watched
//   the day change (UIManager::NewDay)       closes the day, opens the next
//
// Whose write it is: the cash and points setters take the place they are
// called from (std::source_location, a default argument, so no caller names
// it), and kCashSources / kPointSources name the operations by their own
// names, once. A write from an operation no row names is still counted, as
// other income or other spending, so income - spending stays the cash change
// whatever a later part adds.
//
// Saved (PrefStore), so a restart neither loses nor doubles a day:
//   "StatsToday"      text: the day in progress, written at every count, in
//                     the same flush as the cash and points it counts
//   "StatsDay <d>"    text: the finished day d, for the last kKeptDays days
//   "StatsTotal"      text: every finished day since the first, folded
// A day's close writes its "StatsDay", the totals and the next day's fresh
// "StatsToday" in the frame of the day change, the frame that writes the new
// "Day": one flush holds them all. The day older than kKeptDays is then
// deleted (the totals keep it).
//
// Start (Awake, before any component's Start can write cash): "StatsToday"
// is taken up when it belongs to the saved "Day"; otherwise (a new game, a
// save from before the statistics, a damaged text: logged) the day starts
// afresh from the cash, level and meter as they are.
//
// The static calls do nothing while no StoreStats exists, so the game plays
// the same with or without one. Main thread only.
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "core/Types.h"
#include "engine/object/Event.h"
#include "engine/object/World.h"
#include "store/DayRecord.h"

namespace engine {
class PrefStore;
}

namespace game {

enum class TurnedAwayReason : std::uint8_t { WrongAnswer, LineFull, NoMachine };

class StoreStats : public engine::Component {
 public:
  static inline StoreStats* instance = nullptr;
  static constexpr int kKeptDays = 365;  // finished days kept in full

  static constexpr std::string_view kTodayKey = "StatsToday";
  static constexpr std::string_view kDayKeyPrefix = "StatsDay ";  // + the day number
  static constexpr std::string_view kTotalKey = "StatsTotal";

  StoreStats();
  ~StoreStats() override;

  // What the store's code reports.
  static void Sold(SubscriptionType type);  // a membership sold at the register
  static void FeePaid();                    // a member paid its fee
  static void TurnedAway(TurnedAwayReason reason);
  static void HygieneAt(float fill);  // the meter's fill, 0-1, as saved
  static void AdWatched();
  static void CashWritten(float old, float now, const std::source_location& where);
  static void PointsWritten(int old, int now, const std::source_location& where);

  // The day change, from the HUD's NewDay once "Day" holds the new day:
  // saves `finishedDay` (the figures so far, closed), raises onDayClosed and
  // starts the next day.
  void DayChanged(int finishedDay);
  engine::Event<const DayRecord&> onDayClosed;

  // The day in progress.
  const DayRecord& today() const { return today_; }

  // The saved history.
  static std::optional<DayRecord> ReadDay(const engine::PrefStore& prefs, int day);
  // Every finished day folded (days 0 when none).
  static DayRecord ReadTotals(const engine::PrefStore& prefs);
  // The finished days among lastDay - count + 1 .. lastDay that the save
  // holds, oldest first.
  static std::vector<DayRecord> ReadLast(const engine::PrefStore& prefs, int lastDay, int count);
  static std::string DayKey(int day);

  // Which column a cash write of `where` counts in; the tests hold each row
  // to its operation. IncomeOther for a write no row names.
  static Stat CashColumn(const std::source_location& where);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Open(int day);
  void Save();
  void Count(Stat s, double by = 1);
  void ListenToAds();
  void StopListeningToAds();

  DayRecord today_;
  engine::ListenerId adListener_ = 0;
  const void* adSource_ = nullptr;  // the analytics manager listened to
};

}  // namespace game
