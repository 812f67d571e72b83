/*
 * Keeps the unpaid days as sorted ranges, so a long run of unpaid days costs one entry. Read
 * restores the saved ranges through Parse, or starts empty when they don't hold up, then lets
 * CatchUp bring them to the last finished day from the status keys. MarkPaid and MarkUnpaid split,
 * shrink, grow or join ranges in memory only; the caller must call Write afterwards to save them.
 * Lookups are binary searches, which rely on the ranges staying ascending and apart.
 */
#include "ui/BillLedger.h"

#include <algorithm>
#include <charconv>

#include "engine/log/Log.h"
#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"

namespace game {

namespace {

constexpr std::string_view kStatusPrefix = "BillStatus ";
constexpr int kDayByDay = 64;  // a gap up to this many days is read day by day

// The day of a status key written the way the bills write it ("BillStatus 12");
// 0 for any other key of the prefix.
int DayOfStatusKey(std::string_view key) {
  const std::string_view digits = key.substr(kStatusPrefix.size());
  int day = 0;
  // Parsing must consume the whole remainder: "12x" stops early and a number too big for int
  // reports an error, so both give 0.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), day);
  if (error != std::errc() || end != digits.data() + digits.size() || day <= 0) return 0;
  if (digits.front() == '0') return 0;  // "BillStatus 012" is not the key of day 12
  return day;
}

}  // namespace

BillLedger BillLedger::Read(const engine::PrefStore& prefs, int lastDay) {
  BillLedger ledger;
  if (prefs.HasKey(kIndexedKey)) {
    const int through = prefs.GetInt(kIndexedKey, -1);
    const bool read =
        through >= 0 && prefs.HasKey(kUnpaidKey) && ledger.Parse(prefs.GetString(kUnpaidKey, "-"), through);
    if (read) {
      ledger.through_ = through;
    } else {
      engine::log().Error(
          "BillsHandler: the bills' index (\"BillsIndexed\", \"BillsUnpaid\") is damaged; "
          "rebuilt from the bills");
      // A fresh ledger covers through day 0, so the CatchUp below reads every day again from day
      // 1.
      ledger = BillLedger{};
    }
  }
  ledger.CatchUp(prefs, lastDay);
  return ledger;
}

void BillLedger::Write(engine::PrefStore& prefs) const {
  prefs.SetString(kUnpaidKey, Text());
  prefs.SetInt(kIndexedKey, through_);
}

void BillLedger::CatchUp(const engine::PrefStore& prefs, int lastDay) {
  lastDay = std::max(lastDay, 0);
  // Shrinking needs no keys. With 3,7-9,12 and lastDay 8, range 12 is dropped and 7-9 is cut to
  // 7-8.
  if (lastDay <= through_) {
    while (!unpaid_.empty() && unpaid_.back().first > lastDay) unpaid_.pop_back();
    if (!unpaid_.empty()) unpaid_.back().last = std::min(unpaid_.back().last, lastDay);
    through_ = lastDay;
    return;
  }
  const int from = through_ + 1;
  std::vector<int> paid;
  if (lastDay - through_ <= kDayByDay) {
    for (int d = from; d <= lastDay; ++d)
      if (prefs.GetInt(engine::Str(kStatusPrefix, d), 0) == 1) paid.push_back(d);
  } else {
    prefs.ForEachKey(kStatusPrefix, [&](std::string_view key, const engine::PrefValue& v) {
      const int d = DayOfStatusKey(key);
      if (d >= from && d <= lastDay && v.type == engine::PrefValue::Type::Int && v.i == 1) paid.push_back(d);
    });
    // The walk below needs ascending days, which text order would not give: "10" sorts before "9".
    std::sort(paid.begin(), paid.end());
  }
  // Unpaid ranges are the gaps between paid days. From 5 to 10 with 6 and 7 paid, day 6 yields
  // 5-5, day 7 yields nothing, and the tail after the loop yields 8-10.
  int next = from;
  for (int p : paid) {
    if (p > next) AddUnpaidRange(next, p - 1);
    next = p + 1;
  }
  if (next <= lastDay) AddUnpaidRange(next, lastDay);
  through_ = lastDay;
}

std::size_t BillLedger::unpaidCount() const {
  std::size_t n = 0;
  for (const Range& r : unpaid_) n += static_cast<std::size_t>(r.last - r.first) + 1;
  return n;
}

bool BillLedger::IsUnpaid(int day) const {
  // Finds the first range ending on or after the day; the day is unpaid only if that range has
  // also begun by then.
  const auto it =
      std::lower_bound(unpaid_.begin(), unpaid_.end(), day, [](const Range& r, int d) { return r.last < d; });
  return it != unpaid_.end() && it->first <= day;
}

void BillLedger::OldestUnpaid(std::size_t max, std::vector<int>& out) const {
  for (const Range& r : unpaid_)
    for (int d = r.first; d <= r.last; ++d) {
      if (max == 0) return;
      out.push_back(d);
      --max;
    }
}

void BillLedger::MarkPaid(int day) {
  const auto it =
      std::lower_bound(unpaid_.begin(), unpaid_.end(), day, [](const Range& r, int d) { return r.last < d; });
  if (it == unpaid_.end() || it->first > day) return;
  if (it->first == it->last) {
    unpaid_.erase(it);
  } else if (day == it->first) {
    ++it->first;
  } else if (day == it->last) {
    --it->last;
  } else {
    // Paying 8 in 7-9 leaves 7 and 9. The upper part is copied before the range is cut, since its
    // old end is lost then, and inserted last because inserting invalidates the iterator.
    const Range after{day + 1, it->last};
    it->last = day - 1;
    unpaid_.insert(it + 1, after);
  }
}

void BillLedger::MarkUnpaid(int day) {
  // Days past the indexed one are refused because CatchUp will still read them from their keys;
  // adding them here would enter them twice.
  if (day < 1 || day > through_ || IsUnpaid(day)) return;
  auto it =
      std::lower_bound(unpaid_.begin(), unpaid_.end(), day, [](const Range& r, int d) { return r.last < d; });
  const bool joinsBefore = it != unpaid_.begin() && (it - 1)->last == day - 1;
  const bool joinsAfter = it != unpaid_.end() && it->first == day + 1;
  // Day 8 between 7 and 9 fuses both into 7-9, so ranges never touch.
  if (joinsBefore && joinsAfter) {
    (it - 1)->last = it->last;
    unpaid_.erase(it);
  } else if (joinsBefore) {
    (it - 1)->last = day;
  } else if (joinsAfter) {
    it->first = day;
  } else {
    unpaid_.insert(it, Range{day, day});
  }
}

std::string BillLedger::Text() const {
  std::string text;
  for (const Range& r : unpaid_) {
    if (!text.empty()) text += ',';
    text += std::to_string(r.first);
    if (r.last != r.first) text += engine::Str("-", r.last);
  }
  return text;
}

bool BillLedger::Parse(std::string_view text, int through) {
  std::vector<Range> ranges;
  const char* p = text.data();
  const char* const end = text.data() + text.size();
  while (p < end) {
    Range r{0, 0};
    auto [next, error] = std::from_chars(p, end, r.first);
    if (error != std::errc()) return false;
    r.last = r.first;
    if (next < end && *next == '-') {
      const auto [after, e2] = std::from_chars(next + 1, end, r.last);
      if (e2 != std::errc()) return false;
      next = after;
    }
    if (r.first < 1 || r.last < r.first || r.last > through) return false;
    // Touching ranges such as "3,4" are refused too, as Text would have written "3-4".
    if (!ranges.empty() && r.first <= ranges.back().last + 1) return false;  // not ascending and apart
    ranges.push_back(r);
    if (next < end && *next != ',') return false;
    p = next < end ? next + 1 : end;
    // Without this check "3," would end the loop and be accepted.
    if (next < end && p == end) return false;  // a trailing comma
  }
  // The ranges are replaced only once the whole text has passed, so a failure leaves the ledger as
  // it was.
  unpaid_ = std::move(ranges);
  return true;
}

void BillLedger::AddUnpaidRange(int first, int last) {
  // A range that continues the last one extends it: after 1-4, adding 5-6 gives 1-6.
  if (!unpaid_.empty() && unpaid_.back().last + 1 >= first)
    unpaid_.back().last = std::max(unpaid_.back().last, last);
  else
    unpaid_.push_back({first, last});
}

}  // namespace game
