// Sessions and days of play across app starts: each run is a world of its
// own on the same save, its wall clock at the run's date.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/PackageFixture.h"
#include "engine/prefs/PrefStore.h"

namespace {

using Clock = engine::WallClock;
constexpr double kHour = 3600;

struct RunResult {
  int session = 0;
  int day = -1;
  std::string firstSession;
};

// One app start at `utc` (zone offset `zone`), up to the menu.
RunResult StartApp(const std::shared_ptr<engine::MemoryPrefBackend::Table>& save, double utc,
                   double zone = 0) {
  engine::WorldOptions o;
  o.prefs = std::make_unique<engine::MemoryPrefBackend>(save);
  engine::World w(std::move(o));
  w.platform().wallClock().Simulate(utc, zone);
  w.scenes().Register("Splash", &game::scenes::BuildSplash);
  w.scenes().Register("MainMenu", [](engine::Scene&) {});
  w.Install<sdk::Sandbox>(sdk::SandboxOptions{.profile = sdk::Immediate()});
  w.scenes().LoadImmediately("Splash");
  for (int i = 0; i < 600 && w.scenes().activeScene()->name() != "MainMenu"; ++i) w.Step();
  EXPECT_EQ(w.scenes().activeScene()->name(), "MainMenu");
  RunResult r{pkg::Vantorix::getSessionNumber(), pkg::Vantorix::Instance()->UserDayPlayingTheGame,
              w.prefs().GetString("FirstSessionDate")};
  w.prefs().Close();
  return r;
}

TEST(Sessions, CountEveryStartAndDaysOnlyOnceFullDaysHavePassed) {
  auto save = std::make_shared<engine::MemoryPrefBackend::Table>();
  const double first = Clock::kDefaultStart + 10 * kHour;  // 2024-01-01, 10:00
  struct Start {
    double at;
    int session, day;
  };
  for (const Start& s :
       {Start{first, 1, 0}, Start{first + 20 * kHour, 2, 0},  // the next calendar day, not 24 h yet
        Start{first + 24 * kHour + 1, 3, 1}, Start{first + 30 * 24 * kHour, 4, 30},
        Start{first - 5 * 24 * kHour, 5, 0}}) {  // a clock set back counts no days
    const RunResult r = StartApp(save, s.at);
    EXPECT_EQ(r.session, s.session);
    EXPECT_EQ(r.day, s.day) << "session " << s.session;
    EXPECT_EQ(r.firstSession, "2024-01-01T10:00:00");  // written once, in local time
  }
}

TEST(Sessions, TheFirstSessionIsStoredInLocalTimeAndReadBackInIt) {
  auto save = std::make_shared<engine::MemoryPrefBackend::Table>();
  const double utc = Clock::kDefaultStart + 23 * kHour;  // 23:00 UTC is 01:00 the next day at UTC+2
  EXPECT_EQ(StartApp(save, utc, 2 * kHour).firstSession, "2024-01-02T01:00:00");
  EXPECT_EQ(StartApp(save, utc + 24 * kHour, 2 * kHour).day, 1);
}

TEST(Sessions, AnUnreadableFirstSessionDateCountsNoDaysAndIsKept) {
  auto save = std::make_shared<engine::MemoryPrefBackend::Table>();
  (*save)["FirstSessionDate"] = engine::PrefValue::String("1/1/2024 10:00:00 AM");
  (*save)["SDKsessionNumber"] = engine::PrefValue::Int(-7);  // damaged: counts as none
  const RunResult r = StartApp(save, Clock::kDefaultStart + 90 * 24 * kHour);
  EXPECT_EQ(r.day, 0);
  EXPECT_EQ(r.session, 1);
  EXPECT_EQ(r.firstSession, "1/1/2024 10:00:00 AM");
}

}  // namespace
