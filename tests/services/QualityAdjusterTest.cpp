// The quality adjuster: its levels, its single instance, the start-up
// benchmark, the 30 s re-check of quality and resolution, the battery loop
// and the low-memory warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/platform/Platform.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"
#include "services/QualityAdjuster.h"
#include "support/EngineFixture.h"

namespace {

using Level = pkg::QualityAdjuster::DeviceQualityLevel;

class Quality : public testing_support::EngineTest {
 public:
  pkg::QualityAdjuster& Make(const char* name = "Adjuster") {
    return world().CreateObject(name).AddComponent<pkg::QualityAdjuster>();
  }
  engine::QualitySettings& Settings() { return world().platform().quality(); }
};

TEST_F(Quality, EachLevelAppliesItsEngineQualityValues) {
  pkg::QualityAdjuster& q = Make();
  EXPECT_EQ(q.getDeviceQuality(), Level::Medium);
  struct Row {
    void (pkg::QualityAdjuster::*set)();
    Level level;
    float shadows;
    int textureLimit;
    engine::AnisotropicFiltering aniso;
    int aa, vsync, fps;
  };
  using A = engine::AnisotropicFiltering;
  for (const Row& r :
       {Row{&pkg::QualityAdjuster::SetUltraQuality, Level::UltraHigh, 50, 0, A::ForceEnable, 4, 1, 60},
        Row{&pkg::QualityAdjuster::SetPoorQuality, Level::Poor, 0, 3, A::Disable, 0, 0, 30},
        Row{&pkg::QualityAdjuster::SetHighQuality, Level::High, 20, 1, A::Enable, 2, 1, 60},
        Row{&pkg::QualityAdjuster::SetLowQuality, Level::Low, 2, 3, A::Disable, 0, 0, 30},
        Row{&pkg::QualityAdjuster::SetMediumQuality, Level::Medium, 5, 2, A::Enable, 0, 0, 45}}) {
    (q.*r.set)();
    EXPECT_EQ(q.CurrentQuality, r.level);
    EXPECT_FLOAT_EQ(Settings().shadowDistance(), r.shadows);
    EXPECT_EQ(Settings().masterTextureLimit(), r.textureLimit);
    EXPECT_EQ(Settings().anisotropicFiltering(), r.aniso);
    EXPECT_EQ(Settings().antiAliasing(), r.aa);
    EXPECT_EQ(Settings().vSyncCount(), r.vsync);
    EXPECT_EQ(world().platform().application().targetFrameRate(), r.fps);
  }
}

TEST_F(Quality, AQualityHookReplacesEveryLevelButPoor) {
  pkg::QualityAdjuster& q = Make();
  std::vector<Level> asked;
  q.QualityChaged = [&](Level l) { asked.push_back(l); };
  const float shadowsBefore = Settings().shadowDistance();
  q.SetLowQuality();
  q.SetHighQuality();
  q.SetUltraQuality();
  q.SetMediumQuality();
  EXPECT_EQ(asked, (std::vector<Level>{Level::Low, Level::High, Level::UltraHigh, Level::Medium}));
  EXPECT_EQ(q.CurrentQuality, Level::Medium);  // untouched
  EXPECT_FLOAT_EQ(Settings().shadowDistance(), shadowsBefore);
  q.SetPoorQuality();
  EXPECT_EQ(q.CurrentQuality, Level::Poor);
  EXPECT_EQ(asked.size(), 4u);
}

TEST_F(Quality, TheFirstAdjusterIsTheInstanceAndASecondDestroysItsObject) {
  pkg::QualityAdjuster& first = Make("First");
  pkg::QualityAdjuster& second = Make("Second");
  EXPECT_EQ(pkg::QualityAdjuster::Instance(), &first);
  engine::Ref<engine::GameObject> gone(second.gameObject());
  Frames(1);
  EXPECT_FALSE(gone);
  EXPECT_EQ(first.gameObject().scene(), &world().scenes().persistentScene());
}

// ------------------------------------------------------- the algorithms ---

// An adjuster allowed to run, on a device of the test's choosing, with
// analytics ready so that its level events are recorded.
class Adjusting : public Quality {
 public:
  void SetUp() override {
    Quality::SetUp();
    pkg::FirebaseManager& fm = pkg::FirebaseManager::Instance();
    fm.EnableQualityAdjuster = true;
    fm._FirebaseOkToUse = true;
    Device().batteryStatus(engine::BatteryStatus::Unknown);
  }
  engine::Device& Device() { return world().platform().device(); }
  // A device with `freeMB` free: systemMemory - heap in use, 8 cores and
  // shader level 50 (the benchmark's score is free + 58).
  void FreeMemory(int freeMB, int heapMB = 200) {
    Device().systemMemoryMB(freeMB + heapMB);
    Device().heapInUseBytes(static_cast<std::int64_t>(heapMB) * 1048576);
    Device().processorCount(8);
    Device().graphicsShaderLevel(50);
  }
  // `seconds` of real time at `fps` frames a second (game time alike at a
  // time scale of 1).
  void RunAt(double fps, double seconds) {
    const int frames = static_cast<int>(seconds * fps + 0.5);
    for (int i = 0; i < frames; ++i) world().Step(1.0 / fps);
  }
  // The level events sent, "Name=AvaileableMemory", in order.
  std::vector<std::string> LevelEvents() {
    std::vector<std::string> out;
    for (const sdk::RecordEntry& e : sdk::Sandbox::Get().record().entries())
      if (const sdk::Param* p = e.Find("AvaileableMemory"))
        out.push_back(e.event + "=" + std::to_string(std::get<long long>(p->value)));
    return out;
  }
};

// The benchmark's bands are one step looser than the re-check's. The first
// battery check, which comes at once after the benchmark, runs the
// re-check's rules when the battery is fine, so a level the two disagree on
// moves in that same first frame; the 30 s re-check then keeps it.
struct BenchmarkCase {
  int freeMB;
  Level level;                      // after the first frame and after the re-check
  std::vector<std::string> events;  // the benchmark's, then the rules' when they differ
};

class Benchmark : public Adjusting, public testing::WithParamInterface<BenchmarkCase> {};

TEST_P(Benchmark, ScoresTheDeviceAtTheFirstTickAndTheRulesSettleItByTheStricterBands) {
  const BenchmarkCase& c = GetParam();
  FreeMemory(c.freeMB);
  pkg::QualityAdjuster& q = Make();
  Frames(1);
  EXPECT_TRUE(q.DoOnce);
  ASSERT_FALSE(LevelEvents().empty());
  EXPECT_EQ(LevelEvents().front(), c.events.front());  // the benchmark's
  EXPECT_EQ(Name(q.CurrentQuality), Name(c.level));
  EXPECT_EQ(
      world_->log().CountContaining(engine::Str("Device benchmark score: ", c.freeMB + 58,
                                                " Processor Count is 8 Graphics Shader level is 50 System "
                                                "Memory Size is ",
                                                c.freeMB + 200)),
      1u);
  RunAt(60, 30.5);
  EXPECT_EQ(Name(q.CurrentQuality), Name(c.level));
  EXPECT_EQ(q.averageFrameRate, 60);
  EXPECT_EQ(world_->log().Count("Vantorix: Quality Adjuster:: Average FPS: 60"), 1u);
  EXPECT_EQ(LevelEvents(), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    FreeMemory, Benchmark,
    testing::Values(BenchmarkCase{2800, Level::Low, {"MedQuality=2858", "LowQuality=2800"}},
                    BenchmarkCase{5000, Level::High, {"UltraQuality=5058", "HighQuality=5000"}},
                    BenchmarkCase{400, Level::Poor, {"PoorQuality=458"}},
                    BenchmarkCase{900, Level::Poor, {"LowQuality=958", "PoorQuality=900"}},
                    BenchmarkCase{1000, Level::Low, {"LowQuality=1058"}},
                    BenchmarkCase{3000, Level::Medium, {"MedQuality=3058"}},
                    BenchmarkCase{9000, Level::UltraHigh, {"UltraQuality=9058"}}),
    [](const testing::TestParamInfo<BenchmarkCase>& i) { return "Free" + std::to_string(i.param.freeMB); });

// 900 MB free and 25 fps: the memory rule makes it Poor, the frame-rate rule
// then Low, and so on at every run of the rules.
TEST_F(Adjusting, AtNineHundredFreeAndTwentyFiveFramesTheRulesFlipBetweenPoorAndLow) {
  FreeMemory(900);
  pkg::QualityAdjuster& q = Make();
  q.SetPoorQuality();
  q.averageFrameRate = 25;
  std::vector<Level> levels;
  for (int check = 0; check < 4; ++check) {
    q.AdjustQualitySettings();
    levels.push_back(q.CurrentQuality);
  }
  EXPECT_EQ(levels, (std::vector<Level>{Level::Low, Level::Poor, Level::Low, Level::Poor}));
  EXPECT_EQ(
      world_->log().CountContaining("Applying low-quality settings due to low memory 900 or FPS drop 25."),
      2u);
  EXPECT_EQ(
      world_->log().CountContaining("Applying poor-quality settings due to low memory 900 or FPS drop 25."),
      2u);
}

TEST_F(Adjusting, TheLowerResolutionIsWantedBelowTheTargetAndGivenBackOnlyTenFramesAboveIt) {
  FreeMemory(9000);
  pkg::QualityAdjuster& q = Make();
  std::vector<bool> told;
  q.ResolutionChanged = [&](bool lower) { told.push_back(lower); };
  struct Step {
    double fps;
    bool lowResolution;
  };
  // 29 lowers; 35 and 40 keep it low (the band); 41 restores; 35 keeps the
  // native one; 29 lowers again.
  for (const Step& s :
       {Step{29, true}, Step{35, true}, Step{40, true}, Step{41, false}, Step{35, false}, Step{29, true}}) {
    RunAt(s.fps, 30.2);
    EXPECT_EQ(q.averageFrameRate, static_cast<int>(s.fps));
    EXPECT_EQ(q.lowResolution, s.lowResolution) << s.fps << " fps";
  }
  EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(world_->log().Count("Vantorix: Quality Adjuster:: Lowering resolution for SRP to 640x360"), 2u);
  EXPECT_EQ(
      world_->log().Count("Vantorix: Quality Adjuster:: Restoring resolution for SRP to native resolution."),
      1u);
}

// The reading is the device's frame rate: a game slowed to 0.1 (the
// no-internet dialog) at a real 60 fps reads 60, not ten times that; a
// paused game (0) runs no re-check at all, since game time stands still.
TEST_F(Adjusting, TheFrameRateIsTheDevicesWhateverTheTimeScale) {
  FreeMemory(9000);
  pkg::QualityAdjuster& q = Make();
  RunAt(60, 10);
  world().time().timeScale(0);
  RunAt(60, 60);
  EXPECT_EQ(world_->log().CountContaining("Average FPS"), 0u);
  world().time().timeScale(0.1f);
  RunAt(60, 250);  // 25 game seconds: past the first re-check
  EXPECT_EQ(world_->log().Count("Vantorix: Quality Adjuster:: Average FPS: 60"), 1u);
  EXPECT_EQ(q.averageFrameRate, 60);
  EXPECT_FALSE(q.lowResolution);
  EXPECT_EQ(q.CurrentQuality, Level::UltraHigh);
}

TEST_F(Adjusting, DoesNothingUntilTheConfigurationAllowsIt) {
  pkg::FirebaseManager::Instance().EnableQualityAdjuster = false;
  FreeMemory(400);
  pkg::QualityAdjuster& q = Make();
  RunAt(60, 40);
  EXPECT_FALSE(q.DoOnce);
  EXPECT_EQ(q.CurrentQuality, Level::Medium);
  EXPECT_TRUE(LevelEvents().empty());
  Device().RaiseLowMemory();  // not subscribed yet
  EXPECT_EQ(q.CurrentQuality, Level::Medium);
}

TEST_F(Adjusting, TheBatteryIsLowOnlyWhenDischargingBelowTwentyPercentOfAKnownCharge) {
  struct Case {
    engine::BatteryStatus status;
    float level;
    bool low;
  };
  using B = engine::BatteryStatus;
  pkg::QualityAdjuster& q = Make();
  for (const Case& c :
       {Case{B::Discharging, 0.19f, true}, Case{B::Discharging, 0.2f, false}, Case{B::Charging, 0.05f, false},
        Case{B::Full, 1.f, false}, Case{B::Unknown, -1.f, false},  // a machine without a battery
        Case{B::Discharging, -1.f, false}}) {                      // a level not known is never low
    Device().batteryStatus(c.status);
    Device().batteryLevel(c.level);
    q.CheckBatteryStatus();
    EXPECT_EQ(q.isBatteryLow, c.low) << static_cast<int>(c.status) << " at " << c.level;
  }
}

// Every 70 real seconds: while low, the saving mode is applied again (a
// frame rate chosen meanwhile lasts until the next check) and the re-checks
// change nothing; once charging, the sound comes back as it was.
TEST_F(Adjusting, TheBatteryLoopKeepsTheSavingModeWhileLowAndGivesTheSoundBackAfter) {
  FreeMemory(9000);
  engine::Audio& audio = world().audio();
  audio.volume(0.7f);
  Device().batteryStatus(engine::BatteryStatus::Discharging);
  Device().batteryLevel(0.15f);
  pkg::QualityAdjuster& q = Make();
  engine::Application& app = world().platform().application();
  Frames(1);  // the benchmark (UltraHigh: vertical sync 1, 60 fps), then the first battery check
  EXPECT_TRUE(q.isBatteryLow);
  EXPECT_EQ(Settings().vSyncCount(), 0);
  EXPECT_EQ(app.targetFrameRate(), 30);
  EXPECT_TRUE(audio.pause());
  EXPECT_FLOAT_EQ(audio.volume(), 0.f);

  FreeMemory(2500);  // would be Low at a re-check, but the saving mode holds it
  RunAt(60, 40);
  EXPECT_EQ(q.CurrentQuality, Level::UltraHigh);
  app.targetFrameRate(60);  // the player's frame-rate setting
  RunAt(60, 25);            // 65 s
  EXPECT_EQ(app.targetFrameRate(), 60);
  RunAt(60, 10);  // 75 s: the second check
  EXPECT_EQ(app.targetFrameRate(), 30);
  EXPECT_EQ(world_->log().Count("Vantorix: Quality Adjuster:: Battery-saving mode enabled."), 2u);

  Device().batteryStatus(engine::BatteryStatus::Charging);
  RunAt(60, 60);  // 135 s: still in the mode
  EXPECT_TRUE(q.isBatteryLow);
  RunAt(60, 10);  // 145 s: the third check finds it charging
  EXPECT_FALSE(q.isBatteryLow);
  EXPECT_FALSE(audio.pause());
  EXPECT_FLOAT_EQ(audio.volume(), 0.7f);
  EXPECT_EQ(q.CurrentQuality, Level::Low);  // the quality rules ran again
  EXPECT_EQ(
      world_->log().Count("Vantorix: Quality Adjuster:: Battery level is sufficient. Restoring standard "
                          "quality settings."),
      1u);
}

TEST_F(Adjusting, OnlyTheFirstLowMemoryWarningOfARunIsHandled) {
  FreeMemory(9000);
  pkg::QualityAdjuster& q = Make();
  Frames(1);
  ASSERT_EQ(q.CurrentQuality, Level::UltraHigh);
  Device().RaiseLowMemory();
  EXPECT_EQ(q.CurrentQuality, Level::Low);
  q.SetUltraQuality();
  Device().RaiseLowMemory();
  EXPECT_EQ(q.CurrentQuality, Level::UltraHigh);
  EXPECT_EQ(world_->log().Count("Low memory warning received."), 1u);
}

TEST_F(Adjusting, ADestroyedAdjusterHearsNoMoreWarnings) {
  pkg::QualityAdjuster& q = Make();
  Frames(1);
  engine::Destroy(q.gameObject());
  Frames(1);
  Device().RaiseLowMemory();  // under the sanitizers: no call into the freed component
  EXPECT_EQ(world_->log().Count("Low memory warning received."), 0u);
}

}  // namespace
