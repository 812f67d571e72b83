// The program refuses what it cannot use, clearly and without losing
// anything: a second copy of the game on the same save, a yard configuration
// that is present but not valid, and saves that are damaged or hold values
// out of range.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "app/RunFixture.h"
#include "engine/prefs/SaveStore.h"
#include "support/FaultyVfs.h"

extern char** environ;

namespace fs = std::filesystem;
using app_test::AppRun;
using app_test::DayLines;
using app_test::Lines;
using app_test::RunWith;

namespace {

// Every file of a folder with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// Runs the real program to its end; its exit status, its error stream in `err`.
int RunProgram(const std::vector<std::string>& args, const fs::path& errFile, std::string& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char*> argv{const_cast<char*>(JY_JUNKYARD_BIN)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, JY_JUNKYARD_BIN, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::ifstream in(errFile);
  err.assign(std::istreambuf_iterator<char>(in), {});
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

class BadInput : public app_test::RunTest {};

// ---------------------------------------------------------------- a second copy of the game

TEST_F(BadInput, ASecondCopyOnTheSameSaveIsRefusedInOneLineAndTouchesNothing) {
  const fs::path dir = SaveDir("shared");
  app_test::WriteSave(dir, app_test::kBusyStore);
  const auto before = Files(dir);
  engine::SaveFolderLock first = engine::SaveFolderLock::Acquire(dir);
  ASSERT_TRUE(first) << first.error();

  const std::string refusal =
      "junkyard: the save in " + dir.string() + " is in use by another copy of the game\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--no-bot", "--days", "1"},
                                               std::vector<std::string>{"--days", "1", "--fresh"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const AppRun r = Run(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, refusal);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Files(dir), before) << "not even --fresh moved the save";
  }
  // Another process is refused alike.
  std::string err;
  EXPECT_EQ(RunProgram({"--headless", "--no-bot", "--days", "1", "--data-dir", dir.string()},
                       saves_.path() / "second.txt", err),
            1);
  EXPECT_EQ(err, refusal);
  EXPECT_EQ(Files(dir), before);

  // Once the first copy is gone, the save plays.
  first = engine::SaveFolderLock();
  const AppRun after = Run(dir, {"--no-bot", "--days", "1"});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(DayLines(after.out).size(), 1u);
}

// ---------------------------------------------------------------- the yard's configuration

namespace {

struct BadYard {
  const char* what;
  std::function<void(const fs::path& file)> make;  // puts something at the configuration's path
  const char* rule;                                // part of the line, after the file's name
};
void PrintTo(const BadYard& b, std::ostream* os) { *os << b.what; }

std::function<void(const fs::path&)> Text(std::string text) {
  return [text](const fs::path& file) { std::ofstream(file, std::ios::binary) << text; };
}

// A shipped-yard document with one change (a JSON merge patch).
std::function<void(const fs::path&)> Patched(nlohmann::json patch) {
  return [patch](const fs::path& file) {
    std::ifstream in(game::scenes::TrellwickConfigPath());
    nlohmann::json yard = nlohmann::json::parse(in);
    yard.merge_patch(patch);
    std::ofstream(file) << yard.dump();
  };
}

const BadYard kBadYards[] = {
    {"Empty", Text(""), "parse error at byte 1"},
    {"NotJson", Text("yard: big"), "parse error at byte 1"},
    {"NotAnObject", Text("[1, 2]"), "(root): expected an object"},
    {"WrongType", Text(R"({"yard": {"size": "big"}})"), "yard.size: expected an array"},
    {"NaN", Text(R"({"clock": {"CycleDuration": NaN}})"), "parse error at byte 29"},
    {"BeyondDouble", Text(R"({"clock": {"CycleDuration": 1e400}})"), "number out of range"},
    {"BeyondFloat", Text(R"({"clock": {"CycleDuration": 1e39}})"),
     "clock.CycleDuration: 1e+39 is out of range for a float"},
    {"DeepNesting", Text(std::string(100000, '[') + std::string(100000, ']')),
     "nested deeper than 64 levels"},
    {"FiftyMegabytes",
     [](const fs::path& f) {
       std::ofstream(f) << "{}";
       fs::resize_file(f, 50u << 20);
     },
     "too large: 52428800 bytes (limit 4194304)"},
    {"InvalidUtf8", Text("{\"stations\": [{\"type\": \"\xff\"}]}"), "ill-formed UTF-8"},
    {"EndlessDay", Patched({{"clock", {{"CycleDuration", 1e30}}}}),
     "clock.CycleDuration: 1e+30 is not 1 to 86400 s"},
    {"InstantDay", Patched({{"clock", {{"CycleDuration", 1e-6}}}}),
     "clock.CycleDuration: 1e-06 is not 1 to 86400 s"},
    {"DayStepsOverItsEvents", Patched({{"clock", {{"CycleDuration", 2}}}}),
     "clock.CycleDuration: 2 s is too short: a frame would move the clock 0.2 h"},
    {"NoTolerance", Patched({{"clock", {{"eventsTolerance", 0}}}}),
     "clock.eventsTolerance: 0 must be above 0"},
    {"NoEvents", Patched({{"clock", {{"events", nlohmann::json::array()}}}}),
     "clock.events: 0 events; needs at least 1"},
    {"NoDayChange", Patched({{"clock", {{"events", {{{"eventName", "Open"}, {"call", "DayStarted"}}}}}}}),
     "clock.events: 0 NewDay events; the day ends at exactly one"},
    {"DayChangeInsideTheRearm",
     Patched({{"clock", {{"events", {{{"eventName", "NewDay"}, {"Time", 0.05}, {"call", "NewDay"}}}}}}}),
     "clock.events[0].Time: its window from -0.15 h reaches below ResetEventsTime"},
    {"RentOutOfRange", Patched({{"bills", {{"GymRent", 1e9}}}}), "bills.GymRent: 1e+09 is not 0 to 1e+06"},
    {"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
     "is a FIFO, not a file; refused without reading it"},
    {"Folder", [](const fs::path& f) { fs::create_directory(f); }, "is a folder, not a file"},
};

class BadYardRefused : public ::testing::TestWithParam<BadYard> {};

}  // namespace

// Refused before anything is played or touched: one line, always printed,
// naming the file, the member and the rule, and status 1.
TEST_P(BadYardRefused, AtStartInOneLineNamingTheFileTheMemberAndTheRule) {
  scenes_test::TempDir assets, saves;
  const fs::path file = assets.path() / "trellwick.json";
  GetParam().make(file);
  if (HasFatalFailure()) return;
  scenes_test::AssetDirOverride over(assets.path().string());
  const fs::path data = saves.path() / "junkyard";

  const AppRun r = RunWith({"--headless", "--days", "1", "--data-dir", data.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
  const std::string head = "junkyard: refusing the yard configuration " + file.string() + ": ";
  EXPECT_EQ(r.err.rfind(head, 0), 0u) << r.err;
  EXPECT_NE(r.err.find(GetParam().rule, head.size()), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(data)) << "nothing was touched";
}

INSTANTIATE_TEST_SUITE_P(Mutations, BadYardRefused, ::testing::ValuesIn(kBadYards),
                         [](const auto& row) { return std::string(row.param.what); });

// Only a missing file falls back, to the built-in yard, said once per run.
TEST_F(BadInput, WithoutAYardFileTheBuiltInYardIsPlayedAndSaidOnce) {
  scenes_test::TempDir empty;
  scenes_test::AssetDirOverride over(empty.path().string());
  const fs::path dir = SaveDir("builtin");
  app_test::WriteSave(dir, app_test::kBusyStore);
  const AppRun r = Run(dir, {"--no-bot", "--days", "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "junkyard: no yard configuration at " + (empty.path() / "trellwick.json").string() +
                       "; playing the built-in yard\n");
  EXPECT_EQ(DayLines(r.out).size(), 2u) << r.out;
}

// ---------------------------------------------------------------- damaged saves and values out of range

namespace {

void Sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// A save played for one day by the store alone (or, on a fresh game, the
// scripted player), after `spoil` left it as a damaged disk, an older build
// or a hand edit could.
struct SaveCase {
  const char* name;
  std::function<void(const fs::path& dir)> spoil;
  bool bot;                        // a fresh game needs the player for its tutorial
  std::vector<std::string> lines;  // each in the error stream
  std::vector<std::string> moved;  // files moved aside: "from>to"
  std::function<void(const app_test::Table&)> check;
  int status = 0;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

std::function<void(const fs::path&)> Rows(std::string sql) {
  return [sql](const fs::path& dir) { Sql(dir / "save.db", sql); };
}

std::function<void(const app_test::Table&)> Holds(std::string key, int value) {
  return [key, value](const app_test::Table& t) {
    ASSERT_TRUE(t.count(key)) << key;
    EXPECT_EQ(t.at(key).type, engine::PrefValue::Type::Int) << key;
    EXPECT_EQ(t.at(key).i, value) << key;
  };
}

std::function<void(const app_test::Table&)> HoldsFloat(std::string key, float value) {
  return [key, value](const app_test::Table& t) {
    ASSERT_TRUE(t.count(key)) << key;
    EXPECT_EQ(t.at(key).type, engine::PrefValue::Type::Float) << key;
    EXPECT_EQ(t.at(key).f, value) << key;
  };
}

const SaveCase kSaveCases[] = {
    // Out of range: repaired where read, one line each (the game's log).
    {"DayZero",
     Rows("INSERT INTO prefs VALUES('Day', 0, 0)"),
     false,
     {"saved \"Day\" held 0, outside 1 to 10000000; set to 1", "day 1: "},
     {},
     Holds("Day", 2)},
    {"NegativeDay",
     Rows("INSERT INTO prefs VALUES('Day', 0, -40)"),
     false,
     {"set to 1", "day 1: "},
     {},
     Holds("Day", 2)},
    // Repaired to the last day the game counts, which it cannot play on from.
    {"DayBeyondCounting",
     Rows("INSERT INTO prefs VALUES('Day', 0, 1000000000)"),
     false,
     {"saved \"Day\" held 1000000000, outside 1 to 10000000; set to 10000000",
      "junkyard: the save is at day 10000000, the last day the game counts; --fresh starts a new game"},
     {},
     Holds("Day", 10000000),
     1},
    {"HugeXp",
     Rows("INSERT INTO prefs VALUES('xp', 0, 2147483647)"),
     false,
     {"saved \"xp\" held 2147483647, outside 0 to 999999; set to 999999"},
     {},
     nullptr},
    {"HugeLevel",
     Rows("INSERT INTO prefs VALUES('level', 0, 2147483647)"),
     false,
     {"saved \"level\" held 2147483647, outside 0 to 1000000; set to 1000000", "level 1000001,"},
     {},
     Holds("level", 1000000)},
    {"HugeMultiplier",
     Rows("UPDATE prefs SET value = 1e30 WHERE key = 'CustomerMultiplier'"),
     false,
     {"saved \"CustomerMultiplier\" held 1e+30, outside 0 to 5; set to 5"},
     {},
     HoldsFloat("CustomerMultiplier", 5.f)},
    {"NaNCash",
     Rows("INSERT INTO prefs VALUES('GymCash', 1, 2143289344)"),
     false,
     {"GymCash held nan; reset to 0"},
     {},
     nullptr},
    // Another kind of number: read as its value.
    {"DayStoredAsReal",
     Rows("INSERT INTO prefs VALUES('Day', 1, 21.0)"),
     false,
     {"day 21: "},
     {},
     Holds("Day", 22)},
    {"CashStoredAsInt",
     Rows("INSERT INTO prefs VALUES('GymCash', 0, 54000)"),
     false,
     {"day 1: cash 54"},  // what a day earns without the scripted player leaves the first digits
     {},
     nullptr},
    // Cannot be read at all: the default, and the stored value kept until written.
    {"DayAsText",
     Rows("INSERT INTO prefs VALUES('Day', 0, 'twenty')"),
     false,
     {"the saved \"Day\" cannot be read (it is the text \"twenty\", not a number)", "day 1: "},
     {},
     Holds("Day", 2)},
    {"NameAsNumber",
     Rows("INSERT INTO prefs VALUES('RecycleStore', 2, 7)"),
     false,
     {"the saved \"RecycleStore\" cannot be read (it is a number, not a text)"},
     {},
     [](const app_test::Table&) {}},
    // Not a save: moved aside, never deleted, and a new game begins.
    {"EmptyFile",
     [](const fs::path& d) { fs::resize_file(d / "save.db", 0); },
     true,
     {"is damaged (it is empty); moved it to", "day 1: "},
     {"save.db>save.db.damaged-1"},
     Holds("Day", 2)},
    {"OneByte",
     [](const fs::path& d) { fs::resize_file(d / "save.db", 1); },
     true,
     {"is damaged (it is only 1 bytes long)"},
     {"save.db>save.db.damaged-1"},
     Holds("Day", 2)},
    {"NotADatabase",
     [](const fs::path& d) { std::ofstream(d / "save.db", std::ios::trunc) << std::string(8192, 'j'); },
     true,
     {"is damaged (file is not a database)"},
     {"save.db>save.db.damaged-1"},
     Holds("Day", 2)},
};

class DamagedSaveRun : public app_test::RunTest, public ::testing::WithParamInterface<SaveCase> {};

}  // namespace

TEST_P(DamagedSaveRun, SaysSoInOneLineAndRepairsOrMovesAsideNeverDeleting) {
  const SaveCase& c = GetParam();
  const fs::path dir = SaveDir("save");
  app_test::WriteSave(dir, app_test::kBusyStore);
  c.spoil(dir);
  if (HasFatalFailure()) return;
  const auto before = Files(dir);

  std::vector<std::string> args{"--days", "1", "--verbose"};
  if (!c.bot) args.push_back("--no-bot");
  const AppRun r = Run(dir, args);
  EXPECT_EQ(r.status, c.status) << r.err.substr(0, 3000);
  const std::string all = r.out + r.err;
  for (const std::string& line : c.lines) {
    EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << r.err.substr(0, 3000);
    if (line.find("day ") != 0) {
      EXPECT_EQ(r.err.find(line, r.err.find(line) + 1), std::string::npos) << "once";
    }
  }

  // Nothing deleted: every file is where it was, or moved aside whole.
  const auto after = Files(dir);
  std::map<std::string, std::string> movedTo;
  for (const std::string& m : c.moved) movedTo[m.substr(0, m.find('>'))] = m.substr(m.find('>') + 1);
  for (const auto& [name, bytes] : before) {
    const std::string now = movedTo.count(name) ? movedTo[name] : name;
    ASSERT_TRUE(after.count(now)) << name << " is gone";
    if (movedTo.count(name)) {
      EXPECT_EQ(after.at(now), bytes) << name;
    }
  }
  if (c.check) c.check(app_test::ReadSave(dir));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSaveRun, ::testing::ValuesIn(kSaveCases),
                         [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- a disk that stops taking writes

namespace {

class WriteFailure : public app_test::RunTest {
 protected:
  // Plays a busy save until the run stops; the disk fails from frame
  // `armedAt` on. Returns the frames played after that.
  long long PlayFailing(std::atomic<bool>& fails, long long armedAt, int days) {
    app_test::WriteSave(dir, app_test::kBusyStore);
    long long frames = 0;
    app::HeadlessRun run;
    run.days = days;
    run.dataDir = dir;
    run.onFrame = [&frames, &fails, armedAt](engine::World&) {
      if (++frames == armedAt) fails = true;
    };
    status = app::RunHeadless(run, out, err);
    fails = false;
    return frames - armedAt;
  }
  void ExpectOneLine(const std::string& part) {
    ASSERT_EQ(Lines(err.str()).size(), 1u) << err.str();
    EXPECT_EQ(err.str().rfind("junkyard: the save could not be written: cannot write save store " +
                                  (dir / "save.db").string() + ": ",
                              0),
              0u)
        << err.str();
    EXPECT_NE(err.str().find(part), std::string::npos) << err.str();
  }
  testing_support::FaultyVfs disk;
  fs::path dir = SaveDir("disk");
  int status = -1;
  std::ostringstream out, err;
};

}  // namespace

// Ten seconds into a day no write reaches the disk: the run stops with one
// line and status 1 within a second of play, with no day line, and what was
// saved before stays.
TEST_F(WriteFailure, StopsTheRunWithinASecondOfPlay) {
  const long long after = PlayFailing(testing_support::FaultyVfs::failJournalWrites, 600, 3);
  EXPECT_EQ(status, 1);
  ExpectOneLine("disk I/O error");
  EXPECT_GT(after, 0);
  EXPECT_LE(after, 60 + 1) << "frames of play";
  EXPECT_TRUE(DayLines(out.str()).empty()) << out.str();
  const app_test::Table saved = app_test::ReadSave(dir);
  EXPECT_EQ(saved.at("IsTutorial").i, 1);
  EXPECT_TRUE(saved.count("Time")) << "the first ten seconds were saved";
}

// Only the store's own file fails: commits land in the journal, but no
// checkpoint can copy them in. That too stops the run with one line, and the
// journal stays bounded meanwhile.
TEST_F(WriteFailure, AFailingCheckpointStopsTheRunToo) {
  PlayFailing(testing_support::FaultyVfs::failStoreWrites, 60, 100);
  EXPECT_EQ(status, 1);
  ExpectOneLine("its journal cannot be copied into it");
  EXPECT_LE(fs::file_size(dir / "save.db-wal"),
            32u + (engine::SqlitePrefBackend::kMaxWalPages + 20u) * (4096u + 24u));
  EXPECT_LT(DayLines(out.str()).size(), 100u);
}

// ---------------------------------------------------------------- killed while playing fast

namespace {

// The day and the clock's hour of the last frame played, in one word so that
// a kill cannot tear them apart; shared with the child that plays.
std::uint64_t Pack(int day, float hours) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(day)) << 32 |
         std::bit_cast<std::uint32_t>(hours);
}

// Hours of play by the day counter and the clock. The counter moves on at
// the day change, just after midnight (at the re-arm's end, 0.1 h, at the
// earliest), so the hours between midnight and the change still count for
// the day before.
float Played(int day, float hours) {
  return static_cast<float>(day) * 24.f + hours + (hours < 0.1f ? 24.f : 0.f);
}

}  // namespace

// Headless play runs hundreds of times faster than real time, so batches
// would pile up behind a writer thread; it commits each second's batch before
// playing on instead. Killed at random moments, the game never loses more
// than the last second of play (the write-behind's interval) and a frame.
TEST_F(BadInput, AKillDuringFastPlayLosesAtMostTheLastSecond) {
  const fs::path dir = SaveDir("killed");
  app_test::WriteSave(dir, app_test::kBusyStore);
  auto* played = static_cast<std::atomic<std::uint64_t>*>(::mmap(nullptr, sizeof(std::atomic<std::uint64_t>),
                                                                 PROT_READ | PROT_WRITE,
                                                                 MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(played, MAP_FAILED);
  constexpr float kHoursPerSecond = 24.f / 48.f;  // the short days of the fixture
  constexpr float kAllowed = (1.f + 2.f / 60.f) * kHoursPerSecond;
  // Until the clock's first write (the splash and the menu play first, and a
  // kill may come during them) the game's hour is the yard's opening hour,
  // for the frames reported as for the save.
  const float opening = static_cast<float>(app_test::kShortDays["ShopOpenTime"].get<int>());
  std::uint32_t x = 7;
  float worst = 0;
  for (int kill = 0; kill < 20; ++kill) {
    SCOPED_TRACE(kill);
    played->store(0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      app::HeadlessRun run;
      run.days = 100000;
      run.dataDir = dir;
      run.onFrame = [played, opening](engine::World& w) {
        played->store(Pack(w.prefs().GetInt("Day", 1), w.prefs().GetFloat("Time", opening)));
      };
      std::ostringstream out, err;
      ::_exit(app::RunHeadless(run, out, err) == 0 ? 0 : 3);
    }
    ASSERT_GT(pid, 0);
    x = x * 1664525u + 1013904223u;
    ::usleep(20000 + (x >> 8) % 250000);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "it was still playing";
    const std::uint64_t last = played->load();
    if (last == 0) continue;  // killed before its first frame
    const app_test::Table saved = app_test::ReadSave(dir);
    const int savedDay = saved.count("Day") ? saved.at("Day").i : 1;
    const float savedHours = saved.count("Time") ? saved.at("Time").f : opening;
    const int day = static_cast<int>(last >> 32);
    const float hours = std::bit_cast<float>(static_cast<std::uint32_t>(last));
    const float lost = Played(day, hours) - Played(savedDay, savedHours);
    // A kill after a frame's commit and before its report: the save is that
    // one frame ahead of what was reported.
    EXPECT_GE(lost, -(1.f / 60.f) * kHoursPerSecond - 0.001f) << "the save is never ahead of the game";
    EXPECT_LE(lost, kAllowed) << "hours of play lost: day " << day << " " << hours << ", saved day "
                              << savedDay << " " << savedHours;
    worst = std::max(worst, lost);
  }
  ::munmap(played, sizeof(std::atomic<std::uint64_t>));
  RecordProperty("worstLossSeconds", std::to_string(worst / kHoursPerSecond));
  std::cout << "worst loss: " << worst / kHoursPerSecond << " s of play\n";
}
