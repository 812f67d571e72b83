#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <algorithm>

#include "app/App.h"

namespace fs = std::filesystem;

namespace {

fs::path TempDir(const char* name) {
  const char* base = std::getenv("JY_TEST_TMP");
  fs::path p = fs::path(base ? base : fs::temp_directory_path().string()) /
               (std::string("app-") + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

struct AppRun {
  int status;
  std::string out, err;
};

AppRun RunWith(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = app::RunApp(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace

TEST(App, UnknownFlagPrintsUsageAndExitsWithTwo) {
  AppRun r = RunWith({"--frobnicate"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unknown option '--frobnicate'"), std::string::npos);
  EXPECT_NE(r.err.find("Usage: junkyard"), std::string::npos);
  EXPECT_TRUE(r.out.empty());
}

TEST(App, UnwritableSaveFolderIsReportedInOneLineNamingIt) {
  fs::path dir = TempDir("unwritable");
  std::ofstream(dir / "plainfile") << "x";
  const fs::path bad = dir / "plainfile" / "save";
  AppRun r = RunWith({"--headless", "--days", "1", "--data-dir", bad.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(bad.string()), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  fs::remove_all(dir);
}

TEST(App, FreshMovesTheEarlierSaveAsideAndTheSameSeedPlaysTheSame) {
  fs::path dir = TempDir("fresh");
  AppRun first = RunWith({"--headless", "--days", "2", "--seed", "7", "--data-dir", dir.string()});
  ASSERT_EQ(first.status, 0) << first.err;
  AppRun again = RunWith({"--headless", "--days", "2", "--seed", "7", "--fresh", "--data-dir", dir.string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(fs::exists(dir / "save.db.old-1"));
  EXPECT_TRUE(fs::exists(dir / "save.db"));
  // The day lines after the notice of the moved save match the first run's.
  const std::string moved = "Earlier save moved to " + (dir / "save.db.old-1").string() + "\n";
  ASSERT_EQ(again.out.rfind(moved, 0), 0u) << again.out;
  EXPECT_EQ(again.out.substr(moved.size()), first.out);
  fs::remove_all(dir);
}
