/*
 * Serves the time as seconds since 1970, from the world's clock or the machine's, and converts
 * local seconds to and from text. LocalNow takes UtcNow and adds the zone offset; FormatLocal and
 * ParseLocal use no clock state and treat local seconds as if they were UTC. Both rest on the two
 * day-count helpers, which are inverses of each other, so ParseLocal can also use them to reject
 * impossible dates.
 */
#include "engine/platform/WallClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/time/Time.h"

namespace engine {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian), and
// back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so a leap day falls last and one formula gives every month's
  // start.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const int mm = static_cast<int>(m);
  const auto doy =
      static_cast<unsigned>((153 * (mm > 2 ? mm - 3 : mm + 9) + 2) / 5 + static_cast<int>(d) - 1);
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 belongs to year 1969 of this count: era 4, doe 135080, and 584388 + 135080 - 719468
  // = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t y;
  unsigned m, d;
};

Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// Does no bounds check of its own; ParseLocal tests the length first.
bool Digits(std::string_view s, std::size_t at, std::size_t n, unsigned& out) {
  out = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + static_cast<unsigned>(s[i] - '0');
  }
  return true;
}

}  // namespace

void WallClock::Simulate(double startUtc, double zoneOffsetSeconds) {
  simulated_ = true;
  start_ = startUtc;
  zoneOffset_ = zoneOffsetSeconds;
}

void WallClock::UseSystemClock() { simulated_ = false; }

double WallClock::UtcNow() const {
  // Without an attached clock the simulated time stands still at start_.
  if (simulated_) return start_ + (time_ ? time_->unscaledTime() : 0.0);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count();
}

double WallClock::LocalNow() const {
  const double utc = UtcNow();
  if (simulated_) return utc + zoneOffset_;
  // The offset is looked up for this very moment, so it follows daylight saving.
  const std::time_t t = static_cast<std::time_t>(std::floor(utc));
  std::tm local{};
  localtime_r(&t, &local);
  return utc + static_cast<double>(local.tm_gmtoff);
}

std::string WallClock::FormatLocal(double localSeconds) {
  const auto whole = static_cast<std::int64_t>(std::floor(localSeconds));
  std::int64_t days = whole / 86400;
  std::int64_t rest = whole % 86400;
  // Division truncates toward zero: -1 gives day 0 and rest -1, corrected here to 23:59:59 on day
  // -1.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const Civil c = CivilFromDays(days);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", static_cast<long long>(c.y), c.m,
                c.d, static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                static_cast<long long>(rest % 60));
  return buf;
}

std::optional<double> WallClock::ParseLocal(std::string_view s) {
  // YYYY-MM-DDTHH:MM:SS
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
    return std::nullopt;
  unsigned y, mo, d, h, mi, se;
  if (!Digits(s, 0, 4, y) || !Digits(s, 5, 2, mo) || !Digits(s, 8, 2, d) || !Digits(s, 11, 2, h) ||
      !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, se))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || se > 59) return std::nullopt;
  const std::int64_t days = DaysFromCivil(y, mo, d);
  // February 30 comes back as March 2, so the days differ.
  if (CivilFromDays(days).d != d) return std::nullopt;  // 2023-02-30
  return static_cast<double>(days) * 86400.0 + h * 3600.0 + mi * 60.0 + se;
}

}  // namespace engine
