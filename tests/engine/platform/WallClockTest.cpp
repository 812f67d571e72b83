/*
 * Checks the wall clock in both its modes and its text form. Reached through the world's platform,
 * the clock either runs simulated on the world's unscaled time from a chosen start, or reads the
 * machine after UseSystemClock(). The text tests need no world, because FormatLocal and ParseLocal
 * are static and work on seconds since 1970.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/platform/Platform.h"
#include "support/EngineFixture.h"

using namespace engine;

class WallClockTest : public testing_support::EngineTest {
 protected:
  WallClock& clock() { return world().platform().wallClock(); }
};

// A simulated clock runs on real (unscaled) seconds, so a paused game's
// calendar keeps going; the zone offset only shifts local time.
TEST_F(WallClockTest, SimulatedClockFollowsUnscaledTimeEvenWhilePaused) {
  EXPECT_TRUE(clock().simulated());
  EXPECT_DOUBLE_EQ(clock().UtcNow(), WallClock::kDefaultStart);
  clock().Simulate(WallClock::kDefaultStart + 2 * WallClock::kSecondsPerDay, 3600);
  world().time().timeScale(0);
  Seconds(10);
  EXPECT_NEAR(clock().UtcNow(), WallClock::kDefaultStart + 2 * 86400 + 10, 1e-6);
  EXPECT_NEAR(clock().LocalNow() - clock().UtcNow(), 3600, 1e-6);
  // Two days, the ten seconds and the one-hour zone offset added to 2024-01-01T00:00:00.
  EXPECT_EQ(WallClock::FormatLocal(clock().LocalNow()), "2024-01-03T01:00:10");
}

TEST_F(WallClockTest, SystemClockReadsTheMachine) {
  clock().UseSystemClock();
  EXPECT_FALSE(clock().simulated());
  EXPECT_GT(clock().UtcNow(), WallClock::kDefaultStart);  // the machine's date is after 2024
}

TEST(WallClockText, FormatAndParseAreInverseOnWholeSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  // The rows include a leap day and -1, the second before 1970, where rounding toward zero would
  // pick the wrong day.
  for (const Case& c : {Case{0, "1970-01-01T00:00:00"}, Case{WallClock::kDefaultStart, "2024-01-01T00:00:00"},
                        Case{1709209845, "2024-02-29T12:30:45"}, Case{4102444799, "2099-12-31T23:59:59"},
                        Case{-1, "1969-12-31T23:59:59"}}) {
    EXPECT_EQ(WallClock::FormatLocal(c.seconds), c.text);
    EXPECT_EQ(WallClock::ParseLocal(c.text), std::optional<double>(c.seconds)) << c.text;
  }
  EXPECT_EQ(WallClock::FormatLocal(WallClock::kDefaultStart + 0.999), "2024-01-01T00:00:00");  // truncated
}

TEST(WallClockText, ParseRefusesAnythingButTheOneForm) {
  // Near misses: a trailing Z, a space for the T, February 29 in a common year, hour 24, a letter
  // among the digits.
  for (const char* bad :
       {"", "2024-01-01", "2024-01-01 00:00:00", "2024-01-01T00:00:00Z", "2024-13-01T00:00:00",
        "2023-02-29T00:00:00", "2024-01-32T00:00:00", "2024-01-01T24:00:00", "2024-01-01T00:60:00",
        "1/1/2024 12:00:00 AM", "2024-0a-01T00:00:00"})
    EXPECT_EQ(WallClock::ParseLocal(bad), std::nullopt) << bad;
}
