#pragma once
// The index of the bills: which finished days' bills are unpaid, saved beside
// the per-day keys ("BillPrice <day>", "BillStatus <day>", which stay the
// truth of each bill), so that finding the unpaid bills never walks every
// past day, however long the game has run.
//
//  "BillsUnpaid"   text: the unpaid days as ascending ranges, "3,7-9,12"
//                  ("" when every bill is paid)
//  "BillsIndexed"  int: the index covers the bills of days 1 .. this
//
// Catching up: a save that has no index yet, a damaged one (logged once), or
// one that covers fewer days than the game has finished is indexed from its
// status keys: a day not covered yet is unpaid unless "BillStatus <day>" is
// 1. A gap of a few days is read day by day; a longer one (an older save)
// from one pass over the store's "BillStatus " keys, so a save on day
// 1,000,000 costs what its keys cost, not a million look-ups. Days beyond
// the last finished day are dropped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class PrefStore;
}

namespace game {

class BillLedger {
 public:
  static constexpr std::string_view kUnpaidKey = "BillsUnpaid";
  static constexpr std::string_view kIndexedKey = "BillsIndexed";

  // The saved index, caught up to lastDay (the last finished day, Day - 1).
  static BillLedger Read(const engine::PrefStore& prefs, int lastDay);
  // Saves both keys (a write that changes nothing writes nothing).
  void Write(engine::PrefStore& prefs) const;
  // Indexes the days after indexedThrough() up to lastDay from their keys
  // (the header's catching up); a smaller lastDay drops the days after it.
  void CatchUp(const engine::PrefStore& prefs, int lastDay);

  int indexedThrough() const { return through_; }
  std::size_t unpaidCount() const;
  bool IsUnpaid(int day) const;
  // Appends the oldest `max` unpaid days to `out`, ascending.
  void OldestUnpaid(std::size_t max, std::vector<int>& out) const;
  void MarkPaid(int day);
  void MarkUnpaid(int day);  // an indexed day only

  // The ranges text of "BillsUnpaid".
  std::string Text() const;

 private:
  struct Range {
    int first;  // days, inclusive
    int last;
  };
  // Parses ranges text; false (nothing changed) when it is not ascending,
  // disjoint ranges of days in [1, through].
  bool Parse(std::string_view text, int through);
  void AddUnpaidRange(int first, int last);  // after every range held

  std::vector<Range> unpaid_;  // ascending, disjoint, never touching
  int through_ = 0;
};

}  // namespace game
