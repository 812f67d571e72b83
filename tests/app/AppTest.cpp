/*
 * Runs the program with chosen arguments and checks what it leaves behind: exit status, output,
 * error stream and the files in the save folder. Tests of the flags alone go through RunWith. The
 * AppRunTest cases that play days write a prepared save first, call Run, then match the printed
 * day lines and read the save back, so that order matters. PlayerSeam calls app::RunHeadless
 * directly, which lets a test plug in its own player component or watch each frame. FakePlayer
 * counts in static fields that the PlayerSeam tests share, so they are zeroed before each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ads/SandboxAdView.h"
#include "app/Headless.h"
#include "app/Options.h"
#include "app/PackageStart.h"
#include "app/RunFixture.h"
#include "clock/TimeManager.h"
#include "core/Format.h"
#include "engine/ui/UI.h"
#include "sdk/Banners.h"
#include "sdk/Sandbox.h"
#include "store/Recycling_Manager.h"
#include "ui/MainMenu.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;
using app_test::AppRun;
using app_test::DayLines;
using app_test::kBusyStore;
using app_test::Lines;
using app_test::ReadSave;
using app_test::RunWith;
using app_test::WriteSave;

namespace {

// In the table below, status 0 goes with output and a silent error stream, status 2 with a refusal
// and no output.
struct FlagCase {
  std::vector<std::string> args;
  int status;
  const char* out;  // a fragment of the output, or nullptr for none at all
  const char* err;  // a fragment of the error stream, or nullptr for none at all
};

// std::count returns a signed number; the cast lets callers compare with 1u without a sign
// mismatch. They count newlines, so a message passes as one line only if it also ends in one.
std::size_t Count(const std::string& s, char c) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), c));
}

}  // namespace

// Everything here stops before a game is played.
TEST(App, FlagsThatEndTheRunBeforeAGame) {
  // Order and spelling matter in these rows. "--days 2 --help" shows that help wins after valid
  // flags, while "--help --bogus" shows that parsing goes on past --help and a later bad flag
  // still refuses the run. "--seed" has no value at all, whereas "--report-svg=" has an empty one,
  // and both are refused.
  const std::vector<FlagCase> cases{
      {{"--help"}, 0, "Usage: junkyard", nullptr},
      {{"--days", "2", "--help"}, 0, "--no-bot", nullptr},
      {{"--frobnicate"}, 2, nullptr, "unknown option '--frobnicate'"},
      {{"--days", "0"}, 2, nullptr, "--days needs a whole number from 1 to 100000, not '0'"},
      {{"--seed"}, 2, nullptr, "--seed needs a value"},
      {{"--no-bot=1"}, 2, nullptr, "--no-bot takes no value"},
      {{"--help", "--bogus"}, 2, nullptr, "unknown option '--bogus'"},
      {{"--headless", "--screenshot", "yard.png"}, 2, nullptr, "--headless cannot go with --window"},
      {{"--size", "100x100"}, 2, nullptr, "--size needs a width and a height like 1280x720"},
      {{"--frames", "0"}, 2, nullptr, "--frames needs a whole number from 1 to 1000000, not '0'"},
      {{"--report", "days.csv", "--frames", "5"},
       2,
       nullptr,
       "--report and --report-svg are for headless runs"},
      {{"--report-svg=", "--headless"}, 2, nullptr, "--report-svg needs a file name"},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    AppRun r = RunWith(c.args);
    EXPECT_EQ(r.status, c.status);
    // A null fragment demands an empty stream, not merely the lack of some text, so a refusal
    // cannot leak onto the normal output.
    if (c.out)
      EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    else
      EXPECT_EQ(r.out, "");
    if (c.err) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
      // Searching backwards from position 0 can match only at the very start, so this is a
      // starts-with test. The same idiom recurs in the checks on day and summary lines.
      EXPECT_EQ(r.err.rfind("junkyard: ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find(app::Usage("junkyard")), std::string::npos) << "a refusal prints the usage";
    } else {
      EXPECT_EQ(r.err, "");
    }
  }
}

// The list is written by hand, so a new flag is checked only once it is added here.
TEST(App, HelpExplainsEveryFlag) {
  const AppRun r = RunWith({"--help"});
  for (const char* flag :
       {"--help",    "--headless", "--days",       "--seed",          "--data-dir", "--fresh",     "--no-bot",
        "--verbose", "--sandbox",  "--offline",    "--remote-config", "--window",   "--size",      "--mute",
        "--bot",     "--frames",   "--screenshot", "--dump-ui",       "--report",   "--report-svg"}) {
    SCOPED_TRACE(flag);
    // The two leading spaces look for the flag as an indented entry of the list, not as a mention
    // inside a sentence.
    const std::size_t at = r.out.find(std::string("  ") + flag);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    // The longest name, --remote-config, takes 17 characters with its indent, so a line of more
    // than 24 has to hold more than the bare flag.
    EXPECT_GT(line.size(), 24u) << "the flag has a help text: " << line;
  }
}

TEST(App, AnUnwritableSaveFolderIsReportedInOneLineNamingIt) {
  scenes_test::TempDir dir;
  // The temporary stream closes at the end of the statement, so the file exists before the run. A
  // folder cannot be made beneath a plain file, whatever rights the user running the test has.
  std::ofstream(dir.path() / "plainfile") << "x";
  const fs::path bad = dir.path() / "plainfile" / "save";
  const AppRun r = RunWith({"--headless", "--no-bot", "--days", "1", "--data-dir", bad.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(bad.string()), std::string::npos) << r.err;
  EXPECT_EQ(Count(r.err, '\n'), 1u) << r.err;
  EXPECT_TRUE(DayLines(r.out).empty()) << r.out;
}

// The mix keeps apart what a plain xor of seed and day would merge.
TEST(App, EverySessionOfARunHasItsOwnSeed) {
  // A set drops duplicates, so any two equal seeds would leave it short of 5 seeds times 5 days.
  // With a plain xor, seed 1 on day 2 and seed 2 on day 1 would both give 3.
  std::set<std::uint64_t> seeds;
  for (std::uint64_t seed : {0ull, 1ull, 2ull, 3ull, 0xffffffffffffffffull})
    for (int day : {0, 1, 2, 3, 100000}) seeds.insert(app::SessionSeed(seed, day));
  EXPECT_EQ(seeds.size(), 25u);
  // The same seed and day must give the same result again, or a run could not be repeated.
  EXPECT_EQ(app::SessionSeed(7, 3), app::SessionSeed(7, 3));
  // The package's own source is seeded apart from the game's, day by day.
  for (std::uint64_t seed : {0ull, 1ull, 2ull, 3ull, 0xffffffffffffffffull})
    for (int day : {0, 1, 2, 3, 100000}) seeds.insert(app::PackageSeed(seed, day));
  // The 25 session seeds are still in the set, so reaching 50 proves that no package seed equals a
  // session seed or another package seed.
  EXPECT_EQ(seeds.size(), 50u);
}

class AppRunTest : public app_test::RunTest {};

// A profile or remote document the run cannot use stops it before any game,
// in one line that names the file and the fault.
TEST_F(AppRunTest, AFaultySandboxProfileOrRemoteDocumentIsRefusedBeforeTheGame) {
  const fs::path dir = SaveDir("refused");
  scenes_test::TempDir files;
  // Both documents are well-formed JSON. The faults are in the values, a latency below its range
  // and a number where a text belongs, so the refusal has to come from checking members, not from
  // parsing.
  const std::string profile = files.Write("bad.json", R"({"max":{"init":[{"latency":-3}]}})");
  const std::string remote = files.Write("remote.json", R"({"AdsConfig": 12})");
  struct Case {
    std::vector<std::string> args;
    std::string fragment;
  };
  for (const Case& c :
       {Case{{"--sandbox", profile}, profile + ": max.init[0].latency: -3 is outside"},
        Case{{"--sandbox", (files.path() / "none.json").string()}, "none.json: cannot open"},
        Case{{"--remote-config", remote}, "remote.json: AdsConfig: expected a text value"},
        Case{{"--remote-config", (files.path() / "gone.json").string()}, "gone.json: no such file"}}) {
    std::vector<std::string> args = c.args;
    // One day without the scripted player keeps the run short should a faulty file be accepted
    // after all.
    args.insert(args.end(), {"--no-bot", "--days", "1"});
    const AppRun r = Run(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    EXPECT_EQ(Count(r.err, '\n'), 1u) << r.err;
    EXPECT_TRUE(DayLines(r.out).empty());
  }
}

// Each day is an app start: the package counts it, dates the first one and
// records its events per session in analytics.jsonl.
TEST_F(AppRunTest, EverySessionIsCountedAndRecordedWithItsDayOfPlay) {
  const fs::path dir = SaveDir("sessions");
  WriteSave(dir, kBusyStore);
  ASSERT_EQ(Run(dir, {"--no-bot", "--days", "3"}).status, 0);
  const app_test::Table save = ReadSave(dir);
  EXPECT_EQ(save.at("SDKsessionNumber").i, 3);
  EXPECT_EQ(save.at("FirstSessionDate").s, "2024-01-01T00:00:00");
  EXPECT_EQ(save.at("EnableNoInternetCheck").i, 1);

  std::ifstream in(dir / "analytics.jsonl");
  std::vector<nlohmann::json> starts;
  for (std::string line; std::getline(in, line);) {
    // Every line must be a complete JSON document by itself; parse throws on a broken one, which
    // fails the test.
    const nlohmann::json e = nlohmann::json::parse(line);
    const std::string sink = e.at("sink");
    EXPECT_TRUE(sink == "Firebase" || sink == "AppsFlyer" || sink == "ByteBrew") << sink;
    EXPECT_GE(e.at("t").get<double>(), 0);
    // Only one sink's LevelStart is kept, so an event recorded for several sinks is not counted
    // more than once.
    if (sink == "Firebase" && e.at("event") == "LevelStart") starts.push_back(e);
  }
  // This has to stop the test on a mismatch, because the loop below indexes three entries.
  ASSERT_EQ(starts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(starts[static_cast<std::size_t>(i)].at("session"), i + 1);
    // Sessions count from 1 but CurrentDay counts from 0 and is stored as text: session 1 carries
    // "0" and session 3 carries "2".
    EXPECT_EQ(starts[static_cast<std::size_t>(i)].at("params").at("CurrentDay"), std::to_string(i));
  }
}

TEST_F(AppRunTest, OfflineTheGameIsPlayedAndNothingReachesFirebase) {
  const fs::path dir = SaveDir("offline");
  WriteSave(dir, kBusyStore);
  const AppRun r = Run(dir, {"--no-bot", "--days", "1", "--offline"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(DayLines(r.out).size(), 1u);
  // Attribution's clients queue what they are given; Firebase gets nothing.
  std::ifstream in(dir / "analytics.jsonl");
  for (std::string line; std::getline(in, line);)
    EXPECT_NE(nlohmann::json::parse(line).at("sink"), "Firebase") << line;
  // Being offline does not keep the session from being counted in the save.
  EXPECT_EQ(ReadSave(dir).at("SDKsessionNumber").i, 1);
}

TEST_F(AppRunTest, EachDayPrintsItsLineAndTheRunASummary) {
  const fs::path dir = SaveDir("lines");
  WriteSave(dir, kBusyStore);
  const AppRun r = Run(dir, {"--no-bot", "--days", "3", "--seed", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  // Three day lines and the summary, with nothing before, between or after them.
  ASSERT_EQ(lines.size(), 4u) << r.out;
  // The checks below use the groups by number: 1 day, 2 cash, 3 xp, 4 level, 5 served, 6 turned
  // away, 7 mess, 8 unpaid bills. A group added in the middle shifts those after it. Cash may be
  // negative.
  const std::regex day(
      R"(day (\d+): cash (-?[0-9.]+), xp (\d+), level (\d+), served (\d+), turned away (\d+), mess (\d+)%, unpaid bills (\d+))");
  int served = 0;
  for (int d = 1; d <= 3; ++d) {
    std::smatch m;
    const std::string& line = lines[static_cast<std::size_t>(d - 1)];
    ASSERT_TRUE(std::regex_match(line, m, day)) << line;
    EXPECT_EQ(std::stoi(m[1]), d);
    EXPECT_EQ(std::stoi(m[4]), 1) << "level 0 is shown as 1";
    EXPECT_EQ(std::stoi(m[8]), d) << "nobody pays: one more unpaid bill each day";
    // Summed over the days because the summary line has to report the same total.
    served += std::stoi(m[5]);
  }
  EXPECT_GT(served, 0) << "members pay their fees without a player";
  EXPECT_EQ(lines[3].rfind("summary: 3 days played (day 1 to day 3), served " + std::to_string(served), 0),
            0u)
      << lines[3];

  // The line shows what the save holds.
  const app_test::Table save = ReadSave(dir);
  // Day holds the next day to play, so after days 1 to 3 it is 4.
  EXPECT_EQ(save.at("Day").i, 4);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[2], m, day));
  // The saved amount is formatted and compared as text, which avoids a float tolerance.
  EXPECT_EQ(m[2].str(), game::General(save.at("GymCash").f));
  // Garbage is a fraction and the line shows whole percent, so 0.126 would be printed as 13. A
  // save without the key counts as 0.
  EXPECT_EQ(std::stoi(m[7]),
            static_cast<int>(std::lround(save.count("Garbage") ? save.at("Garbage").f * 100 : 0)));
}

TEST_F(AppRunTest, TheSameSeedPlaysTheSameDays) {
  std::vector<std::string> runs[2];
  for (int i = 0; i < 2; ++i) {
    // Each run gets its own folder; in a shared one the second run would carry on from the first
    // one's save.
    const fs::path dir = SaveDir("same-" + std::to_string(i));
    WriteSave(dir, kBusyStore);
    const AppRun r = Run(dir, {"--no-bot", "--days", "3", "--seed", "11"});
    ASSERT_EQ(r.status, 0) << r.err;
    runs[i] = DayLines(r.out);
  }
  // Without this, two runs that printed no day lines would compare as equal.
  ASSERT_EQ(runs[0].size(), 3u);
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(AppRunTest, FreshMovesTheSaveAsideAndNeverDeletesIt) {
  const fs::path dir = SaveDir("fresh");
  WriteSave(dir, kBusyStore);
  ASSERT_EQ(Run(dir, {"--no-bot", "--days", "2"}).status, 0);
  // Kept in memory so that the moved file can be compared with it after two more runs.
  const app_test::Table played = ReadSave(dir);
  ASSERT_EQ(played.at("Day").i, 3);

  // A new game opens in the tutorial; the scripted player plays it and the day.
  const AppRun first = Run(dir, {"--days", "1", "--fresh", "--seed", "3"});
  ASSERT_EQ(first.status, 0) << first.err;
  const fs::path old1 = dir / "save.db.old-1";
  EXPECT_EQ(Lines(first.out).front(), "Earlier save moved to " + old1.string());
  ASSERT_EQ(DayLines(first.out).size(), 1u) << first.out;
  EXPECT_EQ(DayLines(first.out).front().rfind("day 1: ", 0), 0u) << "a new game starts at day 1";
  EXPECT_EQ(ReadSave(dir).at("Day").i, 2);
  // The flag reads 1 once the tutorial has been played.
  EXPECT_EQ(ReadSave(dir).at("IsTutorial").i, 1);

  // Alone, a new game cannot finish the tutorial's day, and says why.
  const AppRun second = Run(dir, {"--no-bot", "--days", "1", "--fresh"});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("the tutorial is not done and no scripted player plays it"), std::string::npos)
      << second.err;
  // front() on an empty list is undefined, so the test has to stop here if nothing was printed.
  ASSERT_FALSE(Lines(second.out).empty());
  // The number goes up because old-1 is taken; reusing it would overwrite the first save.
  EXPECT_EQ(Lines(second.out).front(), "Earlier save moved to " + (dir / "save.db.old-2").string());
  // Both earlier saves are still there, whole.
  EXPECT_EQ(app_test::Differences(app_test::ReadStore(old1), played), "");
  // This is the game the scripted player left at day 2, not the busy store saved at the start.
  EXPECT_EQ(app_test::ReadStore(dir / "save.db.old-2").at("Day").i, 2);
}

TEST_F(AppRunTest, TheScriptedPlayerServesTheStoreThatAloneServesOnlyItsMembers) {
  struct Result {
    int served = 0;
    float cash = 0;
  };
  Result with[2];
  for (int bot = 0; bot < 2; ++bot) {
    const fs::path dir = SaveDir(bot ? "bot" : "nobot");
    // Both runs start from the same save and seed, so the scripted player is the only difference
    // between them.
    WriteSave(dir, kBusyStore);
    std::vector<std::string> args{"--days", "2", "--seed", "4"};
    if (!bot) args.push_back("--no-bot");
    const AppRun r = Run(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("not available"), std::string::npos);
    // Only two groups here, cash as 1 and served as 2; the numbering differs from the fuller
    // pattern used for the day lines above.
    const std::regex day(R"(day \d+: cash (-?[0-9.]+), xp \d+, level \d+, served (\d+), .*)");
    for (const std::string& l : DayLines(r.out)) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(l, m, day)) << l;
      with[bot].served += std::stoi(m[2]);
      // Overwritten on each line, unlike served: cash is a balance, so the last day's value
      // already includes the earlier days.
      with[bot].cash = std::stof(m[1]);
    }
  }
  EXPECT_GT(with[1].served, with[0].served) << "the player sells at the register";
  EXPECT_GT(with[1].cash, with[0].cash);
}

// A day whose clock never reaches its day change ends the run with one error
// line after two in-game days of frames.
TEST_F(AppRunTest, ADayThatNeverEndsStopsTheRunWithAnError) {
  yard_.reset();
  // With the clock's events off, nothing calls the day change. The short cycle of 6 seconds keeps
  // the wait small.
  yard_.emplace(assets_.path(), nlohmann::json{{"clock", {{"CycleDuration", 6}, {"IsEventsOn", false}}}});
  const fs::path dir = SaveDir("stuck");
  WriteSave(dir, kBusyStore);
  const AppRun r = Run(dir, {"--no-bot", "--days", "3"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(DayLines(r.out).empty()) << r.out;
  // The limit follows from the cycle: 2 days of 6 seconds at 60 frames a second are 720 frames.
  EXPECT_EQ(r.err, "junkyard: day 1 did not end within 720 frames (two in-game days)\n");
  const app_test::Table save = ReadSave(dir);
  // The key is missing, not 1, since no day change came to write it.
  EXPECT_EQ(save.count("Day"), 0u) << "the day stays to be played";
  EXPECT_TRUE(save.count("Time")) << "what the day did is kept";
}

TEST_F(AppRunTest, VerboseShowsTheGamesLogAndOtherwiseItStaysQuiet) {
  for (bool verbose : {true, false}) {
    SCOPED_TRACE(verbose);
    const fs::path dir = SaveDir(verbose ? "verbose" : "quiet");
    WriteSave(dir, kBusyStore);
    std::vector<std::string> args{"--no-bot", "--days", "1"};
    if (verbose) args.push_back("--verbose");
    const AppRun r = Run(dir, args);
    ASSERT_EQ(r.status, 0);
    // The clock's log lines come long after the menu, whose LowMemory would
    // switch the log off.
    EXPECT_EQ(r.err.find("[info] Event: DayStarted") != std::string::npos, verbose) << r.err.substr(0, 2000);
    // The search result is compared with the flag, so one line demands the text when verbose and
    // forbids it otherwise; the DayStarted check works the same way.
    EXPECT_EQ(r.err.find("[info] Event: NewDay") != std::string::npos, verbose);
    if (!verbose) {
      EXPECT_EQ(r.err, "");
    }
  }
}

// ---------------------------------------------------------------- the seam of the scripted player

namespace {

// Plays as the scripted player will: presses a menu button through the UI
// once the menu shows, then leaves the day to the store.
struct FakePlayer : engine::Component {
  // Static because each day gets a new component, and the tests read the totals after the run is
  // over.
  static inline int made = 0;
  static inline int daysInYard = 0;
  bool exits = false;  // presses Exit instead of Play
  bool pressed = false;
  // Limits the count to one per object; without it daysInYard would grow on every frame spent in
  // the yard.
  bool inYard = false;

  FakePlayer() { ++made; }
  void Update() override {
    // A launch app-open ad covers the splash from the second session on.
    if (auto* ad = engine::world().FindObjectOfType<pkg::SandboxAdView>();
        ad && ad->shown() && ad->closeButton)
      ad->closeButton->Click();
    // The result of Click is stored, so a press that returns false is tried again on the next
    // frame, and one that succeeds is not repeated.
    if (game::MainMenu* menu = engine::world().FindObjectOfType<game::MainMenu>(); menu && !pressed)
      pressed = (exits ? menu->ExitBtn : menu->PlayBtn)->Click();
    // An existing UIManager is taken as the sign that the yard has loaded.
    if (game::UIManager::instance && !inYard) {
      inYard = true;
      ++daysInYard;
    }
  }
};

}  // namespace

class PlayerSeam : public app_test::RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    // Static counts outlive a test, so those of an earlier test in the same process would spoil
    // the totals.
    FakePlayer::made = FakePlayer::daysInYard = 0;
  }
  // Hides the Run of RunTest and does not play anything: it writes the save and returns a
  // description of a two-day run. The test may still change it, as the banner test does, before
  // passing it to app::RunHeadless.
  app::HeadlessRun Run(const fs::path& dir, app::PlayerFactory player) {
    WriteSave(dir, kBusyStore);
    app::HeadlessRun run;
    run.days = 2;
    run.dataDir = dir;
    run.player = std::move(player);
    return run;
  }
  std::ostringstream out, err;
};

TEST_F(PlayerSeam, APlayerIsMadeForEachDayAndPressesPlayItself) {
  const app::HeadlessRun run =
      Run(SaveDir("player"), [](engine::GameObject& go) { go.AddComponent<FakePlayer>(); });
  ASSERT_EQ(app::RunHeadless(run, out, err), 0) << err.str();
  // Two days, two players: the factory is called afresh for each day.
  EXPECT_EQ(FakePlayer::made, 2);
  EXPECT_EQ(FakePlayer::daysInYard, 2) << "its object lives through the load of the yard";
  EXPECT_EQ(DayLines(out.str()).size(), 2u);
}

// The gameplay banner keeps out of the way while the store is open: hidden
// when it opens, back once it closes, on every day of the run.
TEST_F(PlayerSeam, TheGameplayBannerIsHiddenInOpeningHoursAndShownAfterClosing) {
  // No player is plugged in, so the runner itself has to get past the menu.
  app::HeadlessRun run = Run(SaveDir("banner"), nullptr);
  run.sandbox.admob.banner.load = {sdk::Answers()};  // a banner is up the frame after it is asked for
  int openWithBanner = 0, closedWithBanner = 0, closedFrames = 0;
  // The callback holds the counters by reference, so they must stay alive until RunHeadless
  // returns.
  run.onFrame = [&](engine::World& w) {
    const game::Recycling_Manager* store = game::Recycling_Manager::instance;
    const game::TimeManager* clock = game::TimeManager::instance;
    sdk::Sandbox* sandbox = w.FindExtension<sdk::Sandbox>();
    // Frames without a yard, such as those in the menu, have no opening hours and are left out of
    // the counts.
    if (!store || !clock || !sandbox || !game::UIManager::instance) return;
    const float hour = clock->TimeOfDay();
    // The opening hour itself counts as open and the closing hour as closed: for a store open from
    // 8 to 20, 8.0 is open and 20.0 is not.
    const bool open =
        hour >= static_cast<float>(store->ShopOpenTime) && hour < static_cast<float>(store->ShopCloseTime);
    const bool banner = !sandbox->banners().Shown().empty();
    // The bool adds 0 or 1, so this counts the open frames that showed a banner.
    if (open) openWithBanner += banner;
    if (!open) ++closedFrames, closedWithBanner += banner;
  };
  ASSERT_EQ(app::RunHeadless(run, out, err), 0) << err.str();
  // With no closed frames the last check would compare 0 with -8 and pass without having tested
  // anything.
  ASSERT_GT(closedFrames, 0) << "the run saw no closed hours";
  EXPECT_EQ(openWithBanner, 0);
  // Closing and each entering of the yard cost a frame or two of loading.
  EXPECT_GE(closedWithBanner, closedFrames - 8) << "the banner comes back at closing";
}

TEST_F(PlayerSeam, WithAPlayerTheRunnerPressesNothing) {
  const app::HeadlessRun run = Run(SaveDir("idle"), [](engine::GameObject& go) {
    // Starting with pressed set makes Update skip the menu. If the runner pressed Play on its own,
    // the yard would load and daysInYard would rise above 0.
    go.AddComponent<FakePlayer>().pressed = true;  // it never presses anything
  });
  EXPECT_EQ(app::RunHeadless(run, out, err), 1);
  EXPECT_EQ(FakePlayer::daysInYard, 0);
  EXPECT_NE(err.str().find("day 1 did not end within 43200 frames"), std::string::npos) << err.str();
}

TEST_F(PlayerSeam, APlayerWhoPressesExitEndsTheRun) {
  const app::HeadlessRun run =
      Run(SaveDir("exit"), [](engine::GameObject& go) { go.AddComponent<FakePlayer>().exits = true; });
  // Quitting from the menu is a normal end, so the status is 0 although two days were asked for.
  EXPECT_EQ(app::RunHeadless(run, out, err), 0) << err.str();
  // The whole output is compared, so a day line for the unfinished day would fail the test.
  EXPECT_EQ(out.str(), "the game was quit during day 1\nsummary: 0 days played\n");
  // No player is made for the second day once the game has been quit.
  EXPECT_EQ(FakePlayer::made, 1);
}
