/*
 * Handles the arithmetic and the saved text of a day's figures. Summing, folding, writing and
 * reading are all loops over kStats, so a row's group, fold rule and key decide how its figure is
 * treated. FromText accepts what ToText writes as long as the day is at least 1 and the figures
 * lie within the limits below.
 */
#include "store/DayRecord.h"

#include <algorithm>
#include <cmath>

#include "engine/json/Json.h"

namespace game {

namespace {

constexpr std::string_view kDayMember = "day";
constexpr std::string_view kDaysMember = "days";
constexpr double kMaxFigure = 1e15;          // beyond any real game; a larger one is damage
constexpr std::size_t kMaxTextBytes = 4096;  // a record is some 600 bytes

// Counts can never be negative; money, the cash and (net) income can.
bool MayBeNegative(const StatRow& row) {
  return row.group == StatGroup::Income || row.group == StatGroup::Spending || row.group == StatGroup::Cash;
}

// Takes integers only, so 3.0 or "3" fails. The range is tested in long long before the narrowing
// to int, and `out` keeps its value on failure.
bool ReadWhole(const engine::json::Value& v, int lo, int& out) {
  if (!v.is_number_integer() && !v.is_number_unsigned()) return false;
  const auto n = v.get<long long>();
  if (n < lo || n > 100'000'000) return false;
  out = static_cast<int>(n);
  return true;
}

// `"key" why`, built by appending: g++ 12 warns falsely (-Wrestrict) on
// "\"" + string + ... at -O2.
std::string Named(std::string_view key, std::string_view why) {
  std::string s;
  s.append("\"").append(key).append("\" ").append(why);
  return s;
}

}  // namespace

double RoundStep(double value) {
  // Written as a negation so that NaN also ends here, along with zero and negatives; the logarithm
  // below then sees only values above 1.
  if (!(value > 1)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  // For 230 the power is 100: 100 and 200 are too small, so 500 is returned; 700 passes all three
  // and gives 1000. The tiny tolerance keeps a rounding error from pushing an exact step up to the
  // next one.
  for (const double m : {1.0, 2.0, 5.0})
    if (m * power >= value * (1 - 1e-12)) return m * power;
  return 10 * power;
}

double DayRecord::Sum(StatGroup group) const {
  double sum = 0;
  for (const StatRow& row : kStats)
    if (row.group == group) sum += (*this)[row.stat];
  return sum;
}

// Fold days oldest first, since First keeps this record's value and Last takes the other's. Start
// from a copy of the first day: a default record would hold the lowest cash at 0 or below and
// count one day too many.
void DayRecord::FoldIn(const DayRecord& later) {
  for (const StatRow& row : kStats) {
    double& mine = (*this)[row.stat];
    const double theirs = later[row.stat];
    switch (row.fold) {
      case Fold::Sum:
        mine += theirs;
        break;
      case Fold::Max:
        mine = std::max(mine, theirs);
        break;
      case Fold::Min:
        mine = std::min(mine, theirs);
        break;
      case Fold::First:
        break;
      case Fold::Last:
        mine = theirs;
        break;
    }
  }
  days += later.days;
}

std::string DayRecord::ToText() const {
  engine::json::Value o = engine::json::Value::object();
  o[std::string(kDayMember)] = day;
  if (days != 1) o[std::string(kDaysMember)] = days;
  for (const StatRow& row : kStats) {
    const double v = (*this)[row.stat];
    // A zero can be dropped because FromText starts from a record full of zeros.
    if (v == 0) continue;
    // Whole figures stay whole in the text ("3", not "3.0").
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
      o[std::string(row.key)] = static_cast<long long>(v);
    else
      o[std::string(row.key)] = v;
  }
  return o.dump();
}

std::optional<DayRecord> DayRecord::FromText(std::string_view text, std::string* error) {
  const auto fail = [error](std::string why) -> std::optional<DayRecord> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  engine::json::Limits limits;
  limits.maxBytes = kMaxTextBytes;
  limits.maxDepth = 1;
  const engine::json::ParseResult parsed = engine::json::Parse(text, limits);
  if (!parsed) return fail(parsed.error);
  const engine::json::Value& o = parsed.value;
  if (!o.is_object()) return fail("not a JSON object");

  DayRecord r;
  const auto day = o.find(kDayMember);
  // The day is the one required member, and a default record's day 0 is refused.
  if (day == o.end() || !ReadWhole(*day, 1, r.day)) return fail("\"day\" is not a day number");
  if (const auto days = o.find(kDaysMember); days != o.end() && !ReadWhole(*days, 1, r.days))
    return fail("\"days\" is not a count of days");
  for (const StatRow& row : kStats) {
    const auto it = o.find(row.key);
    if (it == o.end()) continue;
    if (!it->is_number()) return fail(Named(row.key, "is not a number"));
    const double v = it->get<double>();
    const double lo = MayBeNegative(row) ? -kMaxFigure : 0;
    if (!std::isfinite(v) || v < lo || v > kMaxFigure) return fail(Named(row.key, "is out of range"));
    r[row.stat] = v;
  }
  return r;
}

}  // namespace game
