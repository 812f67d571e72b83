// The program refuses what it cannot use, clearly and without losing
// anything: a second copy of the game on the same save, a yard configuration
// that is present but not valid, and saves that are damaged or hold values
// out of range.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/RunFixture.h"
#include "engine/prefs/SaveStore.h"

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
