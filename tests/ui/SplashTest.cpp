// The splash scene's loading bar over the first and the later launches.
#include <gtest/gtest.h>

#include "engine/prefs/PrefStore.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"
#include "ui/Splash.h"

namespace {

class SplashBar : public testing_support::EngineTest {
 public:
  engine::Image& Start() {
    auto& go = world().CreateObject("Splash");
    engine::Image& fill = world().CreateObject("loadingFill", &go.transform()).AddComponent<engine::Image>();
    fill.fillAmount(0);  // as the scene builds it
    go.AddComponent<game::Splash>().loadingFill = &fill;
    Frames(1);
    return fill;
  }
  // The bar at game time t (seconds since the splash started).
  float At(engine::Image& bar, double t) {
    Seconds(t - world().time().time());
    return bar.fillAmount();
  }
};

TEST_F(SplashBar, TheFirstLaunchWaitsThreeSecondsThenFillsInThree) {
  engine::Image& bar = Start();
  EXPECT_EQ(At(bar, 2.9), 0.f);
  EXPECT_FALSE(world().prefs().HasKey("FirstTimeOpen"));
  EXPECT_GT(At(bar, 4.5), 0.f);
  EXPECT_LT(bar.fillAmount(), 1.f);
  EXPECT_EQ(world().prefs().GetInt("FirstTimeOpen", -1), 1);
  EXPECT_EQ(At(bar, 6.2), 1.f);
}

TEST_F(SplashBar, LaterLaunchesFillInTenSecondsTwice) {
  world().prefs().SetInt("FirstTimeOpen", 1);
  engine::Image& bar = Start();
  const float early = At(bar, 1);
  EXPECT_GT(early, 0.f);
  EXPECT_LT(At(bar, 9.8), 1.f);
  EXPECT_LT(At(bar, 10.2), early);  // started again from empty
  EXPECT_GT(bar.fillAmount(), 0.f);
  EXPECT_EQ(At(bar, 20.2), 1.f);
  EXPECT_EQ(world().prefs().GetInt("FirstTimeOpen", -1), 1);
}

}  // namespace
