// scripts/balance over a few seeds of short days: its table, and a seed whose
// day fails.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/RunFixture.h"
#include "core/SavedRange.h"

namespace fs = std::filesystem;

namespace {

struct ScriptRun {
  int status = -1;
  std::string out;
};

// The script with arguments, on the game of this build; both streams in `out`.
ScriptRun Balance(const std::string& args, const fs::path& log) {
  const std::string command = std::string("bash '") + JY_BALANCE_SCRIPT + "' --bin '" + JY_JUNKYARD_BIN +
                              "' " + args + " >'" + log.string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  ScriptRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(log);
  std::stringstream s;
  s << in.rdbuf();
  r.out = s.str();
  return r;
}

class BalanceScript : public app_test::RunTest {};

}  // namespace

TEST_F(BalanceScript, PrintsItsTableOverTheSeedsAndKeepsEachSeedsRun) {
  const fs::path out = SaveDir("study");
  const ScriptRun r =
      Balance("--seeds 2 --days 2 --jobs 2 --out '" + out.string() + "'", saves_.path() / "log");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* row :
       {"balance: 2 seeds of 2 days, 2 at a time", "over 2 seeds", "expansion opened (day)", "lowest cash",
        "most unpaid bills", "customers served, day 2", "below 0 cash: none", "failed a day: none"})
    EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
  for (const char* seed : {"seed-1", "seed-2"}) {
    EXPECT_TRUE(fs::exists(out / seed / "days.csv")) << seed;
    EXPECT_EQ(app_test::ReadSave(out / seed).at("Day").i, 3) << seed << ": a new game played two days";
  }
  // The same folder summarised again gives the same table.
  const ScriptRun again = Balance("--table '" + out.string() + "'", saves_.path() / "log2");
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(r.out.find(again.out), std::string::npos) << again.out;
}

TEST_F(BalanceScript, ASeedThatFailsItsDayFailsTheStudyByName) {
  // A save at the last day the game counts: its day change cannot be counted.
  const fs::path broken = SaveDir("broken");
  app_test::WriteSave(broken, {{"IsTutorial", 1}, {"Day", game::kMaxDay}});
  const fs::path out = SaveDir("failing");
  const ScriptRun r = Balance(
      "--seeds 2 --days 1 --save '" + (broken / "save.db").string() + "' --out '" + out.string() + "'",
      saves_.path() / "log");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("failed a day: seed 1 (status 1: junkyard: the save is at day 10000000"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("seed 2 (status 1"), std::string::npos) << r.out;

  const ScriptRun wrong = Balance("--seeds 0 --days 1", saves_.path() / "log2");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.out.find("--seeds needs a whole number of at least 1, not '0'"), std::string::npos)
      << wrong.out;
}
