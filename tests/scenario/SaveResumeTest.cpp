// Playing in several runs is playing in one: days 1-5 and then, in a new run
// on the same save, days 6-10 end in the same save, key for key, as days 1-10
// in one run, with the same day lines. And a game killed mid-day resumes from
// what it had saved, with no store moved aside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/RunFixture.h"

extern char** environ;

namespace fs = std::filesystem;
using app_test::AppRun;
using app_test::DayLines;

namespace {

// The real program, its standard output on a pipe.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args, const fs::path& errFile) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv{const_cast<char*>(JY_JUNKYARD_BIN)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&pid_, JY_JUNKYARD_BIN, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
    if (rc != 0) pid_ = -1;
  }
  ~Child() {
    Kill();
    if (out_ >= 0) ::close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }

  // The next whole line of its output; empty when it closed its output or
  // printed nothing for a long while (a guard against a hung child only).
  std::string ReadLine() {
    for (;;) {
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 120000) <= 0) return {};
      char chunk[4096];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // SIGKILL; true when the signal is what ended it.
  bool Kill() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

}  // namespace

class SaveResume : public app_test::RunTest {};

// The store alone on a busy save, and the scripted player from a new game:
// both must split at any day without a trace.
struct SplitCase {
  const char* what;
  bool bot;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.what; }

class SaveResumeSplit : public app_test::RunTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SaveResumeSplit, TwoRunsOfFiveDaysEndWhereOneRunOfTenDoes) {
  const bool bot = GetParam().bot;
  const fs::path split = SaveDir("split"), whole = SaveDir("whole");
  if (!bot)
    for (const fs::path& dir : {split, whole}) app_test::WriteSave(dir, app_test::kBusyStore);
  const std::vector<std::string> args =
      bot ? std::vector<std::string>{"--seed", "9"} : std::vector<std::string>{"--no-bot", "--seed", "9"};
  auto days = [&args](const char* n) {
    std::vector<std::string> a = args;
    a.insert(a.end(), {"--days", n});
    return a;
  };

  const AppRun first = Run(split, days("5"));
  ASSERT_EQ(first.status, 0) << first.err;
  const AppRun second = Run(split, days("5"));
  ASSERT_EQ(second.status, 0) << second.err;
  const AppRun one = Run(whole, days("10"));
  ASSERT_EQ(one.status, 0) << one.err;
  std::vector<std::string> both = DayLines(first.out);
  const std::vector<std::string> later = DayLines(second.out);
  both.insert(both.end(), later.begin(), later.end());
  const std::vector<std::string> ten = DayLines(one.out);
  ASSERT_EQ(ten.size(), 10u) << one.out;
  EXPECT_EQ(both, ten);
  EXPECT_EQ(later.front().rfind("day 6: ", 0), 0u) << "the second run goes on from the save";

  const app_test::Table a = app_test::ReadSave(split), b = app_test::ReadSave(whole);
  EXPECT_EQ(app_test::Differences(a, b), "");
  // The runs did something worth comparing: cash from the members' fees,
  // ten bills, the clock, the mess and the wear of the machines.
  EXPECT_EQ(a.at("Day").i, 11);
  EXPECT_GT(a.at("GymCash").f, 0.f);
  EXPECT_TRUE(a.count("BillPrice 10") && a.count("Time") && a.count("Garbage"));
  if (bot) {
    EXPECT_EQ(a.at("IsTutorial").i, 1) << "the player finished the tutorial";
  } else {
    int worn = 0;
    for (const auto& [key, value] : a)
      if (key.size() > 7 && key.ends_with("_Health") && value.i < 3) ++worn;
    EXPECT_GT(worn, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Players, SaveResumeSplit,
                         ::testing::Values(SplitCase{"StoreAlone", false}, SplitCase{"ScriptedPlayer", true}),
                         [](const auto& row) { return std::string(row.param.what); });

// The program is killed while it plays (past its first day, after the save's
// write-behind has had time to run); the next run opens the save as it is and
// goes on from the day it holds.
TEST_F(SaveResume, AGameKilledMidDayGoesOnFromItsSave) {
  const fs::path dir = SaveDir("killed");
  app_test::WriteSave(dir, app_test::kBusyStore);
  {
    Child game({"--headless", "--no-bot", "--days", "100000", "--seed", "3", "--data-dir", dir.string()},
               saves_.path() / "child-err.txt");
    ASSERT_TRUE(game.started());
    const std::string line = game.ReadLine();
    ASSERT_EQ(line.rfind("day 1: ", 0), 0u) << line;
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    ASSERT_TRUE(game.Kill()) << "it was still playing";
  }

  const app_test::Table saved = app_test::ReadSave(dir);
  ASSERT_TRUE(saved.count("Day"));
  const int day = saved.at("Day").i;
  EXPECT_GE(day, 2) << "the printed day is in the save";

  const AppRun resumed = Run(dir, {"--no-bot", "--days", "1", "--seed", "3"});
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(resumed.err, "") << "nothing was moved aside";
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
  const std::vector<std::string> lines = DayLines(resumed.out);
  ASSERT_EQ(lines.size(), 1u) << resumed.out;
  EXPECT_EQ(lines.front().rfind("day " + std::to_string(day) + ": ", 0), 0u) << lines.front();
  EXPECT_EQ(app_test::ReadSave(dir).at("Day").i, day + 1);
}
