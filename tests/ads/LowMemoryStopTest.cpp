// The low-memory stop over every operation marked with it: on a poor phone
// with the stop armed each only logs "Device Quality Poor : SDK Working
// Stopped."; with the stop not armed the same call does its work (so each
// row's probe is shown able to see the work).
//
// A new operation joins with one row: its name, the call, and a probe that
// says whether the call did its work.
#include <functional>

#include "ads/PackageFixture.h"
#include "ads/RVManager.h"
#include "ads/Vantorix_NativeAdsHandler.h"
#include "sdk/AdScreen.h"
#include "sdk/AppUpdate.h"
#include "sdk/NativeAd.h"
#include "sdk/Phone.h"
#include "sdk/Review.h"
#include "services/GooglePlayReviewManager.h"
#include "services/QualityAdjuster.h"

namespace {

using namespace package_test;

class LowMemoryStop;

struct StopRow {
  const char* operation;
  std::function<void(LowMemoryStop&)> call;
  std::function<bool(LowMemoryStop&)> didItsWork;
};

// A failing row names its operation, not its bytes.
void PrintTo(const StopRow& row, std::ostream* os) { *os << row.operation; }

class LowMemoryStop : public PackageTest, public testing::WithParamInterface<std::tuple<StopRow, bool>> {
 public:
  // The package up on a poor phone (--device poor), the adjuster running,
  // the stop armed or not.
  void SetUp() override {
    PackageTest::SetUp();
    Sandbox(sdk::Immediate());
    sdk::ApplyDevice(*sdk::DevicePreset("poor"), world().platform());
    StartSplash();
    RunUntilMenu();
    ASSERT_TRUE(MenuUp()) << CapturedLog();
    Firebase().EnableQualityAdjuster = true;
    Firebase().DisableSDKOnLowMemory = std::get<1>(GetParam());
    Firebase().EnableNativeAds = true;
    Frames(2);  // the adjuster's benchmark
    ASSERT_EQ(pkg::QualityAdjuster::Instance()->CurrentQuality,
              pkg::QualityAdjuster::DeviceQualityLevel::Poor);
  }
  std::size_t Events(std::string_view name) { return Services().record().Count(name, "Firebase"); }
  void Run(double seconds) { Seconds(seconds); }
  // A full-screen ad put up, or the toast that says none is available.
  bool AdOrToast() { return Services().screen().showing() || !Services().toast().shown().empty(); }

  // The native-ad card of the menu, built again for the row.
  sdk::NativeAdHolder* holder = nullptr;
  void NativeCard() {
    engine::World::BuildScope scope(world());
    engine::GameObject& slot = engine::CreateObject("NativeAdSlot");
    engine::GameObject& card = engine::CreateObject("NativeAdCard", &slot.transform());
    holder = &card.AddComponent<sdk::NativeAdHolder>();
    slot.AddComponent<pkg::Vantorix_NativeAdsHandler>().holder = holder;
    card.SetActive(false);
  }
};

const StopRow kRows[] = {
    {"FirebaseManager.logLevelProgression",
     [](LowMemoryStop& t) {
       t.Firebase().logLevelProgression(pkg::LevelStatus::LevelStart, pkg::LevelType::Classic, 2,
                                        pkg::LevelFailReason::NotApplicable);
     },
     [](LowMemoryStop& t) { return t.Events("LevelStart") > 0; }},
    {"FirebaseManager.logPowerUpUsage",
     [](LowMemoryStop& t) { t.Firebase().logPowerUpUsage(pkg::PowerUpNames::PowerUp1, "Broom"); },
     [](LowMemoryStop& t) { return t.Events("PowerUpUsed") > 0; }},
    {"FirebaseManager.logEventWithIntValueParameter",
     [](LowMemoryStop& t) { t.Firebase().logEventWithIntValueParameter("StopProbe", "Count", 3); },
     [](LowMemoryStop& t) { return t.Events("StopProbe") > 0; }},
    {"FirebaseManager.LogEventWithStringValueParameter",
     [](LowMemoryStop& t) { t.Firebase().LogEventWithStringValueParameter("StopProbe", "Kind", "text"); },
     [](LowMemoryStop& t) { return t.Events("StopProbe") > 0; }},
    {"Vantorix.ShowRateUsDialog",
     [](LowMemoryStop& t) { t.Facade().ShowRateUsDialog(t.Facade().UserReviewLevelNo); },
     [](LowMemoryStop& t) { return t.Facade().RateUsDialog->activeSelf(); }},
    {"Vantorix_NativeAdsHandler (first tick)",
     [](LowMemoryStop& t) {
       t.NativeCard();
       t.Run(1);
     },
     [](LowMemoryStop& t) { return t.holder->gameObject().activeSelf() && t.holder->loaded(); }},
    {"initVantorix step 2 (the review data)",
     [](LowMemoryStop& t) {
       t.InitPackage();
       t.Run(0.05);
     },
     [](LowMemoryStop& t) { return t.Services().review().requests() > 0; }},
    {"initVantorix step 4 (the store update check)",
     [](LowMemoryStop& t) {
       t.InitPackage();
       t.Run(0.05);
     },
     [](LowMemoryStop& t) { return t.Services().appUpdate().infoRequests() > 0; }},
    {"Vantorix.ShowInterestitial",
     [](LowMemoryStop& t) {
       t.InitPackage();
       t.Run(0.05);
       t.Facade().ShowInterestitial(pkg::Placeholders::GamePlay, "StopProbe");
     },
     [](LowMemoryStop& t) { return t.LoggedContaining("Trying to show ad for GamePlay") > 0; }},
    {"Vantorix.showRewardedVideoAds",
     [](LowMemoryStop& t) {
       t.InitPackage();
       t.Run(0.05);
       t.Facade().showRewardedVideoAds(pkg::Placeholders::Reward, "StopProbe", [] {});
     },
     [](LowMemoryStop& t) { return t.AdOrToast(); }},
    {"Vantorix.showRVInter",
     [](LowMemoryStop& t) {
       t.InitPackage();
       t.Run(0.05);
       t.Facade().showRVInter(pkg::Placeholders::Reward, "StopProbe", [] {});
     },
     [](LowMemoryStop& t) {
       return t.AdOrToast() ||
              t.LoggedContaining("Rewarded Inters are Nor Admob or They are Not Enabled.") > 0;
     }},
    {"RVManager.loadRewardedVideoAds",
     [](LowMemoryStop& t) {
       t.InitPackage();
       t.Run(0.05);
       pkg::RVManager::Instance()->loadRewardedVideoAds();
     },
     [](LowMemoryStop& t) { return t.LoggedContaining("Loading Rewarded Ads.") > 0; }},
    {"OpenAdsManager.LoadOpenAds", [](LowMemoryStop& t) { t.HandOver().LoadOpenAds(false); },
     [](LowMemoryStop& t) { return t.LoggedContaining("App-open ad units are not part of this build") > 0; }},
};

TEST_P(LowMemoryStop, OnlyLogsOnAPoorPhoneWithTheStopArmed) {
  const StopRow& row = std::get<0>(GetParam());
  const bool armed = std::get<1>(GetParam());
  const std::size_t before = Logged("Vantorix: Device Quality Poor : SDK Working Stopped.");
  row.call(*this);
  const std::size_t stops = Logged("Vantorix: Device Quality Poor : SDK Working Stopped.") - before;
  EXPECT_EQ(row.didItsWork(*this), !armed) << row.operation;
  if (armed)
    EXPECT_GE(stops, 1u) << row.operation;
  else
    EXPECT_EQ(stops, 0u) << row.operation;
}

INSTANTIATE_TEST_SUITE_P(Operations, LowMemoryStop,
                         testing::Combine(testing::ValuesIn(kRows), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<StopRow, bool>>& i) {
                           std::string name = std::get<0>(i.param).operation;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name + (std::get<1>(i.param) ? "_Armed" : "_NotArmed");
                         });

}  // namespace
