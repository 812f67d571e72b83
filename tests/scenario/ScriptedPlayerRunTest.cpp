// The scripted player on the shipped yard, from a new game, with the
// package's ads on as shipped: it plays the tutorial, then runs the store for
// a month, the store's invariants checked on every frame, watching the ad
// breaks and using the rewarded offers where they pay. The economy is
// balanced so that it reaches the expansion (level 3 as shown) within ten
// days, pays every bill on the day after it comes and never runs out of cash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ads/Vantorix.h"
#include "app/Headless.h"
#include "app/RunFixture.h"
#include "app/ScriptedPlayer.h"
#include "engine/object/World.h"
#include "scenario/StoreInvariants.h"
#include "scenes/SceneFixture.h"
#include "sdk/AdScreen.h"
#include "sdk/Sandbox.h"
#include "store/Recycling_Manager.h"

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

// The ledger of what the ads paid: every full-screen ad that closes, and
// the cash changes of the frames right after. An ad-break interstitial pays
// +10 and a free-cash video watched out +50, each exactly once, in the frame
// after the close is pressed (the network's close event); nothing else an
// ad closes pays cash.
class AdLedger {
 public:
  static constexpr std::uint64_t kWindow = 2;  // frames after the close in which its credit lands

  struct Stats {
    int adBreaks = 0, adBreakCredits = 0;   // ad-break interstitials closed; their +10 credits
    int freeCash = 0, freeCashCredits = 0;  // free-cash videos watched out; their +50 credits
    int rewarded = 0;                       // rewarded videos closed, any offer
    int strayCredits = 0;                   // credits in a window that its ad does not explain
  };

  void Frame(engine::World& w) {
    game::Recycling_Manager* store = game::Recycling_Manager::instance;
    if (store != store_.get()) {
      Settle(~0ull);
      if (Recycling_Manager* old = store_.get()) old->onCashChanged.RemoveListener(listener_);
      store_ = store;
      if (store)
        listener_ = store->onCashChanged.AddListener([this, &w](float o, float n) {
          credits_.push_back({w.time().frameCount(), static_cast<double>(n) - static_cast<double>(o)});
        });
    }
    const sdk::AdScreen& screen = sdk::Sandbox::Get().screen();
    const pkg::Vantorix* v = pkg::Vantorix::Registered();
    if (const sdk::AdScreen::Ad* ad = screen.current()) {
      up_ = true;
      rewarded_ = ad->kind == sdk::AdScreen::Kind::Rewarded;
      if (v) what_ = rewarded_ ? v->RV_subPlaceholder() : std::string(pkg::Name(v->Placeholder_Inter));
    } else if (up_) {
      up_ = false;
      closes_.push_back({w.time().frameCount(), rewarded_, screen.lastCloseEarned(), what_});
    }
    Settle(w.time().frameCount());
  }
  const Stats& stats() {
    Settle(~0ull);
    return stats_;
  }

 private:
  using Recycling_Manager = game::Recycling_Manager;
  struct Credit {
    std::uint64_t frame;
    double amount;
  };
  struct Close {
    std::uint64_t frame;
    bool rewarded, earned;
    std::string what;  // the interstitial's placeholder, or the video's sub-placeholder
  };
  // Closes whose window has passed (all of them when `now` is the end).
  void Settle(std::uint64_t now) {
    while (!closes_.empty() && (now == ~0ull || closes_.front().frame + kWindow < now)) {
      const Close c = closes_.front();
      closes_.erase(closes_.begin());
      const double pays = !c.rewarded && c.what == "AdBreak"                      ? 10
                          : c.rewarded && c.earned && c.what == "FreeCash_Reward" ? 50
                                                                                  : 0;
      int matching = 0, stray = 0;
      for (const Credit& k : credits_) {
        if (k.frame < c.frame || k.frame > c.frame + kWindow || k.amount <= 0) continue;
        (std::abs(k.amount - pays) < 1e-3 ? matching : stray)++;
      }
      stats_.strayCredits += stray;
      if (c.rewarded) ++stats_.rewarded;
      if (pays == 10) ++stats_.adBreaks, stats_.adBreakCredits += matching;
      if (pays == 50) ++stats_.freeCash, stats_.freeCashCredits += matching;
    }
    if (closes_.empty()) credits_.clear();
  }
  engine::Ref<game::Recycling_Manager> store_;
  engine::ListenerId listener_ = 0;
  std::vector<Credit> credits_;
  std::vector<Close> closes_;
  bool up_ = false, rewarded_ = false;
  std::string what_;
  Stats stats_;
};

// Every frame of every session: the store's invariants (a checker per
// session's world), the ads' ledger, and the lowest cash seen.
class Watch {
 public:
  using Stats = scenario_test::StoreInvariants::Stats;

  void operator()(engine::World& w) {
    const std::uint64_t frame = w.time().frameCount();
    if (!checker_ || &w != world_ || frame <= lastFrame_) {
      Fold();
      checker_ = std::make_unique<scenario_test::StoreInvariants>(w);
      world_ = &w;
      ++sessions_;
    }
    lastFrame_ = frame;
    ads_.Frame(w);
    const std::string breach = checker_->Check();
    if (!breach.empty() && breaches_++ < 5) ADD_FAILURE() << "session " << sessions_ << ": " << breach;
    if (game::Recycling_Manager::instance) lowest_ = std::min(lowest_, game::Recycling_Manager::Cash());
  }
  // What the checkers of every session saw.
  Stats Totals() {
    Fold();
    return totals_;
  }
  float lowest() const { return lowest_; }
  const AdLedger::Stats& ads() { return ads_.stats(); }
  int sessions() const { return sessions_; }

 private:
  void Fold() {
    if (!checker_) return;
    const Stats& s = checker_->stats();
    totals_.frames += s.frames;
    totals_.cashChanges += s.cashChanges;
    totals_.customersSeen += s.customersSeen;
    totals_.closingsVerified += s.closingsVerified;
    checker_.reset();
    world_ = nullptr;
  }
  std::unique_ptr<scenario_test::StoreInvariants> checker_;
  AdLedger ads_;
  const engine::World* world_ = nullptr;
  std::uint64_t lastFrame_ = 0;
  Stats totals_;
  float lowest_ = 1e30f;
  int sessions_ = 0, breaches_ = 0;
};

class ScriptedPlayerRun : public ::testing::Test {
 protected:
  struct Result {
    int status = -1;
    std::string out, err;
    std::vector<Day> days;
  };
  Result Play(const std::string& name, int days, std::uint64_t seed, Watch* watch) {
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
  Watch watch;
  const Result r = Play("month", kDays, 1, &watch);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.days.size(), static_cast<std::size_t>(kDays)) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_GE(watch.lowest(), 0.f) << "the cash went below 0";
  // The checks had something to check: every session's store, its cash, its
  // customers and its closing.
  EXPECT_EQ(watch.sessions(), kDays);
  const Watch::Stats seen = watch.Totals();
  EXPECT_GT(seen.cashChanges, static_cast<std::uint64_t>(kDays));
  EXPECT_GT(seen.customersSeen, kDays * 4);
  EXPECT_GE(seen.closingsVerified, kDays - 1);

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

  // The analytics record tells the same story: each session starts at the
  // level the last one ended on, and every level is completed once, in order.
  std::ifstream record(saves_.path() / "month" / "analytics.jsonl");
  int session = 0, level = 1, completed = 0;
  for (std::string line; std::getline(record, line);) {
    const nlohmann::json e = nlohmann::json::parse(line);
    const std::string event = e.at("event");
    if (e.at("sink") != "Firebase" || (event != "LevelStart" && event != "LevelComplete")) continue;
    const int number = e.at("params").at("LevelNo");
    SCOPED_TRACE(line);
    if (event == "LevelStart") {
      EXPECT_EQ(e.at("session").get<int>(), ++session);
      EXPECT_EQ(number, level);
    } else {
      EXPECT_EQ(e.at("session").get<int>(), session);
      EXPECT_EQ(number, level++);
      ++completed;
    }
  }
  EXPECT_EQ(session, kDays);
  EXPECT_EQ(level, save.at("level").i + 1);
  EXPECT_GE(completed, kExpansionLevel - 1);

  // The ads as shipped: an ad break or more a day after the tutorial, each
  // paying its +10 once, every free-cash video watched out its +50 once,
  // and nothing else an ad closed paid cash. Each ad shown is in the record
  // once, under its placeholder.
  const AdLedger::Stats ads = watch.ads();
  EXPECT_GE(ads.adBreaks, kDays - 1);
  EXPECT_EQ(ads.adBreakCredits, ads.adBreaks);
  EXPECT_EQ(ads.freeCashCredits, ads.freeCash);
  EXPECT_EQ(ads.strayCredits, 0);
  EXPECT_GE(ads.rewarded, kDays - 1) << "the morning is skipped by video";
  std::ifstream again(saves_.path() / "month" / "analytics.jsonl");
  int adBreaksPaid = 0, rewardedPaid = 0, bannersPaid = 0, openAdsRevenue = 0;
  double revenue = 0;
  for (std::string line; std::getline(again, line);) {
    const nlohmann::json e = nlohmann::json::parse(line);
    const std::string& sink = e.at("sink").get_ref<const std::string&>();
    if (sink == "AppsFlyer" && e.at("event") == "ad_revenue")
      openAdsRevenue += e.at("params").at("ad_type") == "OpenAd";
    if (sink != "Firebase" || e.at("event") != "AdPaid") continue;
    const std::string placeholder = e.at("params").at("Placeholder");
    adBreaksPaid += placeholder == "AdBreak";
    rewardedPaid += placeholder == "Reward";
    bannersPaid += e.at("params").at("AdFormat") == "Banner";
    revenue += e.at("params").at("value").get<double>();
  }
  EXPECT_EQ(adBreaksPaid, ads.adBreaks);
  EXPECT_EQ(rewardedPaid, ads.rewarded);
  // The gameplay banner after closing time, and the launch ad from the
  // second session on (its splash revenue reaches attribution only).
  EXPECT_GE(bannersPaid, kDays - 1);
  EXPECT_GE(openAdsRevenue, kDays - 1);
  // The game's own events to ByteBrew: every tutorial step once, in order,
  // the tutorial's end once, and each sale at the register.
  std::ifstream third(saves_.path() / "month" / "analytics.jsonl");
  int steps = 0, completes = 0, sales = 0, bills = 0;
  for (std::string line; std::getline(third, line);) {
    const nlohmann::json e = nlohmann::json::parse(line);
    if (e.at("sink") != "ByteBrew") continue;
    const std::string event = e.at("event");
    if (event == "TutorialStep") {
      EXPECT_EQ(e.at("params").at("StepNumber"), std::to_string(steps++));
    }
    completes += event == "TutorialComplete";
    sales += event.rfind("subscription:", 0) == 0;
    bills += event.rfind("Bill_Paid_", 0) == 0;
  }
  EXPECT_GE(steps, 20);
  EXPECT_EQ(completes, 1);
  EXPECT_GT(sales, kDays);
  EXPECT_GE(bills, kDays - 2);
  // Every amount the record reports paid is in the device's total, once.
  EXPECT_NEAR(save.at("userLevelLTV").f, revenue, 1e-4 + revenue * 1e-5);
}

TEST_F(ScriptedPlayerRun, TheSameSeedPlaysTheSameDaysAndAnotherSeedOthers) {
  const Result a = Play("a", 3, 5, nullptr), b = Play("b", 3, 5, nullptr), c = Play("c", 3, 6, nullptr);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(a.days.size(), 3u);
  EXPECT_EQ(app_test::DayLines(a.out), app_test::DayLines(b.out));
  EXPECT_EQ(
      app_test::Differences(app_test::ReadSave(saves_.path() / "a"), app_test::ReadSave(saves_.path() / "b")),
      "");
  EXPECT_NE(app_test::DayLines(a.out), app_test::DayLines(c.out));
}

}  // namespace
