/*
 * These tests fix what loading the yard's JSON settings may return: a valid config, the built-in
 * defaults marked as missing, or one error message that names the file. Most of them write a small
 * document into their own temporary folder, load it by path and inspect the result. A table of
 * faulty documents feeds a single parameterised test, one row per rule. The last two tests
 * redirect the asset folder and build the whole scene, to show that the load result reaches the
 * log and the store.
 */
#include <gtest/gtest.h>

#include <string>

#include "scenes/SceneFixture.h"
#include "scenes/TrellwickConfig.h"
#include "store/Recycling_Manager.h"

using namespace game::scenes;
using scenes_test::TempDir;

TEST(TrellwickConfig, ShippedAssetAndBuiltInDefaultsAreBothValid) {
  const TrellwickConfigLoad load = LoadTrellwickConfig(TrellwickConfigPath());
  // The fatal form is needed because the lines below dereference load.config, which may hold
  // nothing after a refused load.
  ASSERT_TRUE(load.ok()) << load.error;
  EXPECT_TRUE(load.error.empty());
  EXPECT_GE(load.config->stations.size(), 8u);
  EXPECT_GE(load.config->points.changingQueueSlots.size(), 5u);

  // The fallback the builder uses when the file cannot be read.
  EXPECT_EQ(Validate(TrellwickConfig{}), std::vector<std::string>{});
}

// Two kinds of absent file must give the same result: a name that does not exist in a real folder,
// and a path that treats the regular file "file" as a folder. The operating system can report
// these differently, yet both count as missing and not as an error.
TEST(TrellwickConfig, NoFileGivesTheBuiltInYardAndSaysSo) {
  TempDir dir;
  for (const std::string& path :
       {(dir.path() / "nowhere.json").string(), dir.Write("file", "x") + "/yard.json"}) {
    SCOPED_TRACE(path);
    const TrellwickConfigLoad load = LoadTrellwickConfig(path);
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_TRUE(load.missing);
    EXPECT_EQ(Validate(*load.config), std::vector<std::string>{});
    EXPECT_EQ(load.config->stations.size(), TrellwickConfig{}.stations.size());
  }
}

// The document stops inside the "yard" object, so it fails in parsing, before any member can be
// judged.
TEST(TrellwickConfig, MalformedFileIsRefusedNamingTheFileAndThePlace) {
  TempDir dir;
  const std::string path = dir.Write("trellwick.json", "{ \"ShopOpenTime\": 9,\n  \"yard\": { ");
  const TrellwickConfigLoad load = LoadTrellwickConfig(path);
  EXPECT_FALSE(load.ok());
  // Calling rfind with position 0 can match only at the start, so this is a prefix check. The byte
  // offset itself is left out of the comparison.
  EXPECT_EQ(load.error.rfind(path + ": parse error at byte", 0), 0u) << load.error;
}

struct BadDocument {
  // Doubles as the generated test's name, so it must be unique in the table and use only letters,
  // digits or underscores.
  const char* what;
  const char* json;
  const char* expected;  // part of the message after "<path>: "
};
// GoogleTest finds this through the argument's type, so it must stay in BadDocument's namespace.
// It makes failures print the row's name.
void PrintTo(const BadDocument& d, std::ostream* os) { *os << d.what; }

class TrellwickConfigRefuses : public ::testing::TestWithParam<BadDocument> {};

TEST_P(TrellwickConfigRefuses, NamingTheFileAndTheMember) {
  TempDir dir;
  const std::string path = dir.Write("trellwick.json", GetParam().json);
  const TrellwickConfigLoad load = LoadTrellwickConfig(path);
  EXPECT_FALSE(load.ok());
  EXPECT_EQ(load.error.rfind(path + ": ", 0), 0u) << load.error;
  EXPECT_NE(load.error.find(GetParam().expected), std::string::npos) << load.error;
  // The HostileTypeName row matters here: its raw string carries a JSON \n escape, which parses to
  // a real line break inside the type name. The message has to show "?" in its place, or the text
  // after it would look like a separate log line.
  EXPECT_EQ(load.error.find('\n'), std::string::npos) << "one line";
}

// Where a list is at fault, the expected text gives the zero-based index of the offending element.
// Gradient keys at 0.5 then 0.2 blame key 1, the one that goes backwards, and a repeated Id blames
// the second Rack. Hour 24 is refused as an event time.
INSTANTIATE_TEST_SUITE_P(
    Table, TrellwickConfigRefuses,
    ::testing::Values(
        BadDocument{"UnknownType", R"({"stations": [{"type": "Toaster"}]})",
                    "stations[0].type: unknown station type \"Toaster\""},
        BadDocument{"HostileTypeName", R"({"stations": [{"type": "a\nERROR fake line"}]})",
                    "unknown station type \"a?ERROR fake line\""},
        BadDocument{"DuplicateId",
                    R"({"stations": [{"type": "Rack", "Id": 1, "position": [0, 0, 0]},
                                     {"type": "Rack", "Id": 1, "position": [3, 0, 0]}]})",
                    "stations[1].Id: another Rack already has Id 1"},
        BadDocument{"StationOffTheYard", R"({"stations": [{"type": "Rack", "position": [40, 0, 0]}]})",
                    "stations[0].position"},
        BadDocument{"TooFewQueuePlaces", R"({"points": {"changingQueueSlots": [{"position": [0, 0, 0]}]}})",
                    "points.changingQueueSlots: 1 places"},
        BadDocument{"ClosesBeforeOpening", R"({"ShopOpenTime": 18, "ShopCloseTime": 9})", "ShopCloseTime: 9"},
        BadDocument{"FractionalHour", R"({"ShopOpenTime": 9.5})", "ShopOpenTime: expected a whole number"},
        BadDocument{"UnknownCall", R"({"clock": {"events": [{"eventName": "x", "call": "Explode"}]}})",
                    "clock.events[0].call: unknown call \"Explode\""},
        BadDocument{"NewDayWithoutHour", R"({"clock": {"events": [{"eventName": "n", "call": "NewDay"}]}})",
                    "clock.events[0].Time: NewDay needs an hour"},
        BadDocument{"HourPastMidnight", R"({"clock": {"events": [{"call": "DayEnded", "Time": 24}]}})",
                    "clock.events[0].Time"},
        BadDocument{"StoppedClock", R"({"clock": {"CycleDuration": 0}})", "clock.CycleDuration"},
        BadDocument{"EmptyGradient", R"({"lighting": {"FogColor": []}})",
                    "lighting.FogColor: 0 keys; needs at least 1"},
        BadDocument{"UnsortedGradient",
                    R"({"lighting": {"AmbientColor": [{"time": 0.5, "color": [1, 1, 1]},
                                                      {"time": 0.2, "color": [1, 1, 1]}]}})",
                    "lighting.AmbientColor[1].time"},
        BadDocument{"WrongType", R"({"yard": {"size": "big"}})", "yard.size"},
        BadDocument{"EntranceWiderThanFence", R"({"yard": {"entrance": {"width": 40}}})", "yard.entrance"},
        BadDocument{"CounterLineAgainstTheFence",
                    R"({"points": {"counterLineHead": {"position": [-12, 0, -6.5]}}})",
                    "points.counterLineHead: the counter line needs 6 m"},
        BadDocument{"ZeroLevelThreshold", R"({"LevelXp": [100, 0]})", "LevelXp[1]: 0 must be above 0"},
        BadDocument{"NoLevelThresholds", R"({"LevelXp": []})", "LevelXp: 0 thresholds; needs at least 1"},
        BadDocument{"MessAreaOnTheStreet", R"({"mess": {"areas": [{"center": [0, -14], "size": [2, 2]}]}})",
                    "mess.areas[0]: must lie inside the main yard"},
        BadDocument{"MessAreaBehindTheWall", R"({"mess": {"areas": [{"center": [0, 15], "size": [2, 2]}]}})",
                    "mess.areas[0]: must lie inside the main yard"},
        BadDocument{"PassersByInTheYard", R"({"passersBy": {"path": [[0, 0, -18], [5, 0, -18], [5, 0, 0]]}})",
                    "passersBy.path[2]: must lie on the street"},
        BadDocument{"StandingCustomers", R"({"customers": {"speed": 0}})", "customers.speed"},
        BadDocument{"WallInNoPieces", R"({"expansion": {"wallPieces": 0}})",
                    "expansion.wallPieces: 0 is not 1 to"},
        BadDocument{"CameraGoingNowhere", R"({"expansion": {"cameraPath": [[0, 3, 4]]}})",
                    "expansion.cameraPath: 1 points; needs at least 2"},
        BadDocument{"CameraUnderTheFloor", R"({"expansion": {"cameraPath": [[0, 3, 4], [0, -1, 9]]}})",
                    "expansion.cameraPath[1]: must lie above the floor"},
        BadDocument{"JunkInTheMainYard", R"({"expansion": {"garbage": [[0, 0, 0]]}})",
                    "expansion.garbage[0]: must lie behind the expansion wall"}),
    [](const auto& row) { return std::string(row.param.what); });

TEST(TrellwickConfig, EveryProblemIsInTheOneMessage) {
  TempDir dir;
  const std::string path =
      dir.Write("trellwick.json", R"({"clock": {"CycleDuration": -1}, "stations": [{"type": "Toaster"}]})");
  const TrellwickConfigLoad load = LoadTrellwickConfig(path);
  ASSERT_FALSE(load.ok());
  const auto first = load.error.find("clock.CycleDuration");
  const auto second = load.error.find("stations[0].type");
  ASSERT_NE(first, std::string::npos) << load.error;
  ASSERT_NE(second, std::string::npos) << load.error;
  // The search starts at the clock problem, so a separator standing before it would not count.
  EXPECT_NE(load.error.find("; ", first), std::string::npos);
}

// Defaults are kept member by member, inside nested objects too: "clock" gives only CycleDuration,
// and its three built-in events remain.
TEST(TrellwickConfig, MissingMembersKeepTheDefaults) {
  TempDir dir;
  const std::string path =
      dir.Write("trellwick.json", R"({"ShopCloseTime": 20, "clock": {"CycleDuration": 60}})");
  const TrellwickConfigLoad load = LoadTrellwickConfig(path);
  ASSERT_TRUE(load.ok()) << load.error;
  EXPECT_EQ(load.config->ShopCloseTime, 20);
  EXPECT_EQ(load.config->ShopOpenTime, 9);
  EXPECT_EQ(load.config->clock.CycleDuration, 60.f);
  EXPECT_EQ(load.config->clock.events.size(), 3u);
  EXPECT_EQ(load.config->stations.size(), TrellwickConfig{}.stations.size());
}

class TrellwickFallback : public scenes_test::SceneTest {};

TEST_F(TrellwickFallback, AnUnusableFileIsReportedOnceAndTheDefaultYardIsBuilt) {
  TempDir dir;
  const std::string path = dir.Write("trellwick.json", R"({"stations": [{"type": "Toaster"}]})");
  // Must exist before LoadTrellwick, which looks the file up. Being declared after dir, it is also
  // undone before dir is destroyed.
  scenes_test::AssetDirOverride assets(dir.path().string());
  LoadTrellwick();

  EXPECT_EQ(world().log().CountContaining(path + ": stations[0].type: unknown station type"), 1u);
  // The check above counts one particular message; this loop counts every captured Error line, so
  // an additional, different error fails the test as well.
  std::size_t errors = 0;
  for (const auto& line : world().log().captured()) errors += line.level == engine::LogLevel::Error ? 1 : 0;
  EXPECT_EQ(errors, 1u);
  ASSERT_NE(game::Recycling_Manager::instance, nullptr);
  EXPECT_EQ(game::Recycling_Manager::instance->Machines.size(), TrellwickConfig{}.stations.size());
  // A few frames are run to show that the fallback yard also updates, not just builds.
  Frames(3);
}

TEST_F(TrellwickFallback, TheAssetFolderCanBeMovedByEnvironment) {
  TempDir dir;
  dir.Write("trellwick.json", R"({"ShopOpenTime": 7, "ShopCloseTime": 21})");
  scenes_test::AssetDirOverride assets(dir.path().string());
  EXPECT_EQ(TrellwickConfigPath(), (dir.path() / "trellwick.json").string());
  LoadTrellwick();
  ASSERT_NE(game::Recycling_Manager::instance, nullptr);
  // Opening at 7 differs from the built-in 9, so the value can only have come from the moved file.
  EXPECT_EQ(game::Recycling_Manager::instance->ShopOpenTime, 7);
  EXPECT_EQ(game::Recycling_Manager::instance->ShopCloseTime, 21);
}
