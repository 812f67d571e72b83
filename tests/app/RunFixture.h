#pragma once
// Running the program in-process on a temporary save folder, and reading the
// save back.
//
// Most runs use the shipped yard with a shorter day (ShortDays): the runner,
// the scenes and the save are the real ones, only the clock's CycleDuration
// is smaller, so a test plays many days in little CPU time. Runs that want
// customers mark the tutorial done in the save first (the tutorial's first
// step stops the clock until someone plays it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/App.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SaveStore.h"
#include "engine/prefs/SqlitePrefBackend.h"
#include "scenes/SceneFixture.h"
#include "scenes/TrellwickConfig.h"

namespace app_test {

namespace fs = std::filesystem;

struct AppRun {
  int status = -1;
  std::string out, err;
};

inline AppRun RunWith(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  AppRun r;
  r.status = app::RunApp(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The lines of a run's output that report a finished day.
inline std::vector<std::string> DayLines(const std::string& out) {
  std::vector<std::string> days;
  for (std::string& l : Lines(out))
    if (l.rfind("day ", 0) == 0) days.push_back(std::move(l));
  return days;
}

// Every key of a save, read straight from its file.
using Table = std::map<std::string, engine::PrefValue>;

inline Table ReadStore(const fs::path& file) {
  Table t;
  engine::SqlitePrefBackend::Opened opened = engine::SqlitePrefBackend::Open(file);
  EXPECT_EQ(opened.status, engine::SqlitePrefBackend::OpenStatus::Ok) << opened.reason;
  if (!opened.backend) return t;
  opened.backend->Load(
      [&t](std::string key, engine::PrefValue v) { t.emplace(std::move(key), std::move(v)); });
  return t;
}

inline Table ReadSave(const fs::path& dataDir) { return ReadStore(dataDir / "save.db"); }

inline std::string Describe(const engine::PrefValue& v) {
  switch (v.type) {
    case engine::PrefValue::Type::Int:
      return "int " + std::to_string(v.i);
    case engine::PrefValue::Type::Float: {
      std::ostringstream s;
      s.precision(9);
      s << "float " << v.f;
      return s.str();
    }
    case engine::PrefValue::Type::String:
      return "text '" + v.s + "'";
  }
  return "?";
}

// Every key that differs between two saves, one line each (empty: equal).
inline std::string Differences(const Table& a, const Table& b) {
  std::string d;
  for (const auto& [k, v] : a) {
    auto it = b.find(k);
    if (it == b.end())
      d += k + ": " + Describe(v) + " / missing\n";
    else if (!(it->second == v))
      d += k + ": " + Describe(v) + " / " + Describe(it->second) + "\n";
  }
  for (const auto& [k, v] : b)
    if (!a.count(k)) d += k + ": missing / " + Describe(v) + "\n";
  return d;
}

// Writes values into the save of a data folder (made when needed), as an
// earlier game would have left them.
using Preset = std::vector<std::pair<std::string, std::variant<int, float>>>;

inline void WriteSave(const fs::path& dataDir, const Preset& values) {
  engine::SaveStoreOpening opening = engine::OpenSaveStore(dataDir);
  ASSERT_TRUE(opening) << opening.error;
  engine::PrefStore store(std::move(opening.backend));
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value))
      store.SetInt(key, *i);
    else
      store.SetFloat(key, std::get<float>(value));
  }
  store.Close();
  ASSERT_FALSE(store.lastError()) << *store.lastError();
}

// A finished tutorial and five billboards bought: the store fills up with
// customers every morning.
inline const Preset kBusyStore{{"IsTutorial", 1}, {"CustomerMultiplier", 5.f}};

// A copy of the shipped assets under `dir` with some settings of the yard
// changed (a JSON merge patch), made the asset folder for the guard's life.
class YardOverride {
 public:
  YardOverride(const fs::path& dir, const nlohmann::json& patch) {
    std::ifstream in(game::scenes::TrellwickConfigPath());
    nlohmann::json yard =
        nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    yard.merge_patch(patch);
    fs::create_directories(dir);
    fs::copy(game::scenes::AssetDir(), dir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(dir / "trellwick.json") << yard.dump(2);
    override_.emplace(dir.string());
  }

 private:
  std::optional<scenes_test::AssetDirOverride> override_;
};

// In-game days of 48 real seconds (2,880 frames), open from 01:00 to 23:00
// (44 s), long enough for whole visits.
inline const nlohmann::json kShortDays{
    {"ShopOpenTime", 1}, {"ShopCloseTime", 23}, {"clock", {{"CycleDuration", 48}}}};

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override { yard_.emplace(assets_.path(), kShortDays); }

  // A fresh save folder (removed with the test).
  fs::path SaveDir(const std::string& name) {
    const fs::path p = saves_.path() / name;
    fs::create_directories(p);
    return p;
  }
  AppRun Run(const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--data-dir", dir.string()});
    return RunWith(args);
  }

  scenes_test::TempDir assets_, saves_;
  std::optional<YardOverride> yard_;
};

}  // namespace app_test
