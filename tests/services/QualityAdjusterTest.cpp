// The quality adjuster's levels and its single instance.
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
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

}  // namespace
