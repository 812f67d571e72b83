// The scripted player on the shipped yard, from a new game: it plays the
// tutorial, then runs the store for a month. The economy is balanced so that
// it reaches the expansion (level 3 as shown) within ten days, pays every
// bill on the day after it comes and never runs out of cash.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "app/ScriptedPlayer.h"
#include "engine/object/World.h"
#include "scenes/SceneFixture.h"
#include "store/Recycling_Manager.h"
#include "app/RunFixture.h"

namespace {

namespace fs = std::filesystem;

// Under the sanitizers a game day costs some fifteen times its usual CPU: the
// month is cut to its first ten days there, which still cover the tutorial,
// the expansion and every kind of task.
#ifdef __SANITIZE_ADDRESS__
constexpr int kMonth = 10;
#else
constexpr int kMonth = 30;
#endif

struct Day {
  int day = 0;
  float cash = 0;
  int level = 0, served = 0, unpaid = 0;
};

std::vector<Day> ParseDays(const std::string& out) {
  static const std::regex line(
      R"(day (\d+): cash (-?[0-9.e+]+), xp (\d+), level (\d+), served (\d+), turned away (\d+), mess (\d+)%, unpaid bills (\d+))");
  std::vector<Day> days;
  for (const std::string& l : app_test::DayLines(out)) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) {
      ADD_FAILURE() << "not a day line: " << l;
      continue;
    }
    days.push_back({std::stoi(m[1]), std::stof(m[2]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[8])});
  }
  return days;
}

// The store's cash through every frame of every session: never below 0, and
// always the cash first seen in the session plus every change the store
// announced since.
class CashWatch {
 public:
  void operator()(engine::World&) {
    game::Recycling_Manager* store = game::Recycling_Manager::instance;
    if (!store) return;
    // A new session or a reloaded scene brings a new store (perhaps at the
    // old one's address).
    if (!attached_ || attached_.get() != store) {
      attached_ = store;
      expected_ = game::Recycling_Manager::Cash();
      store->onCashChanged.AddListener([this](float before, float after) {
        if (std::abs(before - expected_) > 0.01f && breaches_ < 5) {
          ++breaches_;
          ADD_FAILURE() << "a change from " << before << " while the ledger says " << expected_;
        }
        expected_ = after;
      });
    }
    const float cash = game::Recycling_Manager::Cash();
    ++frames_;
    lowest_ = std::min(lowest_, cash);
    if (std::abs(cash - expected_) > 0.01f && breaches_ < 5) {
      ++breaches_;
      ADD_FAILURE() << "frame " << frames_ << ": cash " << cash << ", ledger " << expected_;
    }
  }
  float lowest() const { return lowest_; }
  long long frames() const { return frames_; }

 private:
  engine::Ref<game::Recycling_Manager> attached_;
  float expected_ = 0;
  float lowest_ = 1e30f;
  long long frames_ = 0;
  int breaches_ = 0;
};

class ScriptedPlayerRun : public ::testing::Test {
 protected:
  struct Result {
    int status = -1;
    std::string out, err;
    std::vector<Day> days;
  };
  Result Play(const std::string& name, int days, std::uint64_t seed, CashWatch* watch) {
    app::HeadlessRun run;
    run.days = days;
    run.seed = seed;
    run.dataDir = saves_.path() / name;
    fs::create_directories(run.dataDir);
    run.player = app::ScriptedPlayerFactory(seed);
    if (watch) run.onFrame = [watch](engine::World& w) { (*watch)(w); };
    std::ostringstream out, err;
    Result r;
    r.status = app::RunHeadless(run, out, err);
    r.out = out.str();
    r.err = err.str();
    r.days = ParseDays(r.out);
    return r;
  }
  scenes_test::TempDir saves_;
};

TEST_F(ScriptedPlayerRun, AMonthFromANewGameReachesTheExpansionPaysEveryBillAndNeverGoesBroke) {
  constexpr int kDays = kMonth, kExpansionBy = 10, kExpansionLevel = 3;
  CashWatch cash;
  const Result r = Play("month", kDays, 1, &cash);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.days.size(), static_cast<std::size_t>(kDays)) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_GT(cash.frames(), 0);
  EXPECT_GE(cash.lowest(), 0.f) << "the cash went below 0";

  const app_test::Table save = app_test::ReadSave(saves_.path() / "month");
  EXPECT_EQ(save.at("IsTutorial").i, 1) << "the tutorial was finished";
  int reached = 0;
  for (const Day& d : r.days) {
    SCOPED_TRACE(d.day);
    // The bill that came with tonight's day change is paid tomorrow.
    EXPECT_LE(d.unpaid, 1);
    EXPECT_GE(d.cash, 0.f);
    if (!reached && d.level >= kExpansionLevel) reached = d.day;
  }
  EXPECT_GT(reached, 0) << "the expansion never opened";
  EXPECT_LE(reached, kExpansionBy);
  int served = 0;
  for (const Day& d : r.days) served += d.served;
  EXPECT_GT(served, kDays * 4) << "the register was served every day";
}

TEST_F(ScriptedPlayerRun, TheSameSeedPlaysTheSameDaysAndAnotherSeedOthers) {
  const Result a = Play("a", 3, 5, nullptr), b = Play("b", 3, 5, nullptr), c = Play("c", 3, 6, nullptr);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(a.days.size(), 3u);
  EXPECT_EQ(app_test::DayLines(a.out), app_test::DayLines(b.out));
  EXPECT_EQ(app_test::Differences(app_test::ReadSave(saves_.path() / "a"), app_test::ReadSave(saves_.path() / "b")),
            "");
  EXPECT_NE(app_test::DayLines(a.out), app_test::DayLines(c.out));
}

}  // namespace
