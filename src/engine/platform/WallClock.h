#pragma once
// The wall clock: dates and times of day for the few things that follow the
// calendar (when the player first played, how long ago an ad was shown),
// never for game logic, which runs on the world's clock (Time.h).
//
// Times are seconds since 1970-01-01 00:00:00 UTC (`UtcNow`). Local time is
// the same count shifted by the time zone's offset (`LocalNow`), so a local
// time read as if it were UTC gives the local calendar date and hour.
//
// Two sources:
//   Simulated (every new world)  start + the world's unscaled time; local
//                 time is UTC plus a fixed zone offset (0 unless set). The
//                 headless runner starts each session at its own day
//                 (kDefaultStart + (saved day - 1) x 24 h), so the calendar
//                 follows the in-game days and a run repeats exactly.
//   System        the machine's clock and time zone (a front end a person
//                 plays in real time, such as the desktop window).
//
// The text form is ISO 8601 local time without a zone, to the second:
// "2024-01-01T09:30:00". FormatLocal writes it; ParseLocal reads exactly
// that form (and nothing else) back into the same count of seconds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Time;

class WallClock {
 public:
  static constexpr double kDefaultStart = 1704067200;  // 2024-01-01T00:00:00Z
  static constexpr double kSecondsPerDay = 86400;

  // Simulated: UtcNow() = startUtc + the world's unscaled time.
  void Simulate(double startUtc, double zoneOffsetSeconds = 0);
  void UseSystemClock();
  bool simulated() const { return simulated_; }

  double UtcNow() const;
  double LocalNow() const;

  static std::string FormatLocal(double localSeconds);
  static std::optional<double> ParseLocal(std::string_view text);

  // The world's clock (set by the world).
  void attach(const Time* time) { time_ = time; }

 private:
  const Time* time_ = nullptr;
  bool simulated_ = true;
  double start_ = kDefaultStart;
  double zoneOffset_ = 0;
};

}  // namespace engine
