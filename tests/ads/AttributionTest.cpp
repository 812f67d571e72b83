// Revenue attribution: the hand-over at the menu's release, the splash's
// buffer, AppsFlyer's revenue reports and extra events, and ByteBrew's
// remote values with their retries.
#include "ads/AdRevenue.h"
#include "ads/ByteBrewHelper.h"
#include "ads/FullScreenFixture.h"
#include "ads/Vantorix_AppsFlyer.h"
#include "sdk/Attribution.h"

namespace package_test {
namespace {

// Adds lookups over the sandbox's service record to the full-screen fixture, so the tests judge
// what AppsFlyer received as well as what the package logged.
class Attribution : public FullScreenTest {
 public:
  // Filtering by AppsFlyer's sink keeps an event of the same name sent to another service out of
  // the count.
  std::vector<const sdk::RecordEntry*> AppsFlyerEvents(std::string_view event) {
    return Services().record().Events(event, sdk::AppsFlyer::kSink);
  }
  // A missing parameter or one that isn't a string reads as "", so a wrong report fails its
  // comparison instead of throwing from std::get.
  static std::string Text(const sdk::RecordEntry& e, std::string_view name) {
    const sdk::Param* p = e.Find(name);
    return p && std::holds_alternative<std::string>(p->value) ? std::get<std::string>(p->value) : "";
  }
  std::size_t Lines(std::string_view text) { return Logged(engine::Str(pkg::ByteBrewHelper::kPrefix, text)); }
};

// Start() runs past the menu's release, so both services must be up by the time it returns.
TEST_F(Attribution, TheMenusReleaseStartsAppsFlyerAndByteBrewOnce) {
  Start();
  EXPECT_TRUE(Services().appsFlyer().started());
  EXPECT_TRUE(Services().appsFlyer().keyGiven());
  ASSERT_TRUE(pkg::Vantorix_AppsFlyer::Registered());
  EXPECT_TRUE(pkg::Vantorix_AppsFlyer::Registered()->AppsFlyerInit_Sent);
  ASSERT_TRUE(pkg::ByteBrewHelper::Instance());
  EXPECT_EQ(Services().byteBrew().initializeCalls(), 1);
  EXPECT_EQ(AppsFlyerEvents("start").size(), 1u);
  // The keys reach their services, never the log or the record.
  for (const std::string& key : {Facade().AppsFlyerID, pkg::ByteBrewHelper::Instance()->sdkKey}) {
    EXPECT_EQ(LoggedContaining(key), 0u) << key;
    for (const sdk::RecordEntry& e : Services().record().entries())
      EXPECT_EQ(sdk::AnalyticsRecord::Line(e).find(key), std::string::npos) << key;
  }
}

// Follows one paid impression through the splash: it waits in adDataList while AppsFlyer is down,
// then leaves at the release as a single report.
TEST_F(Attribution, TheLaunchAdsRevenueIsBufferedAndReachesAttributionOnceAtTheRelease) {
  nlohmann::json patch = On(kAdmob);
  // Session number 1 makes the launch ad due in this first session.
  patch["OpenAds"] = {
      {"OpenAd", {{"Network", kAdmob}, {"ShowOnLaunch", true}, {"LaunchOpenAdSessionNumber", 1}}}};
  // The steps are taken one by one because Start() would run past the release, and the buffer has
  // to be seen before it.
  Sandbox(Profile());
  RemoteAdsConfig(ShippedWith(patch));
  StartSplash();
  while (!AdUp() && !MenuUp()) Frames(1);
  // The wait also ends at the menu, so a launch ad that fails to appear is reported here instead
  // of looping forever.
  ASSERT_TRUE(AdUp());
  Frames(2);  // paid as it goes up
  ASSERT_EQ(Facade().adDataList.size(), 1u);
  EXPECT_TRUE(AppsFlyerEvents("ad_revenue").empty());  // AppsFlyer is not started before the menu
  while (!Screen().closable()) Frames(1);
  ASSERT_TRUE(PressClose());
  RunUntilMenu();
  ASSERT_TRUE(MenuUp());
  Frames(5);
  // The buffer has to be emptied by the hand-over; entries left in it could be reported a second
  // time.
  EXPECT_TRUE(Facade().adDataList.empty());
  const auto reports = AppsFlyerEvents("ad_revenue");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(Text(*reports[0], "ad_type"), "OpenAd");
  EXPECT_EQ(Text(*reports[0], "monetization_network"), "Admob");
  EXPECT_EQ(Logged("Vantorix: Buffer Data List Size is 1"), 1u);
  // Buffered revenue makes no Firebase ad event and leaves the device's total alone.
  EXPECT_EQ(Services().record().Count("AdPaid", "Firebase"), 0u);
  EXPECT_DOUBLE_EQ(Facade().userLevelLTV, 0);
}

// One run of the test below; adViews is the number of af_ad_view events expected from it.
struct ExtraCase {
  const char* name;
  bool extraEvents;
  bool mrec;  // a medium rectangle (else an interstitial)
  std::size_t adViews;
};

class AppsFlyerExtras : public Attribution, public testing::WithParamInterface<ExtraCase> {};

// The ad_revenue report is expected in every case; the flag and the format decide only about the
// extra events.
TEST_P(AppsFlyerExtras, AdViewsOnlyForFullScreenFormatsAndOnlyWithTheirFlag) {
  const ExtraCase& c = GetParam();
  nlohmann::json patch = On(kMax);
  patch["Configs"]["Config"]["LogAFExtraEvents"] = c.extraEvents;
  // The rectangle is enabled in all cases, so the interstitial cases differ from it only in what
  // they show.
  patch["BannerAds"] = {{"MedRect", {{"Enabled", true}, {"Network", kMax}, {"StartFromSession", 0}}}};
  Start(patch);
  if (c.mrec) {
    Facade().showBigBanner(pkg::Placeholders::Menu, "Pause", sdk::MobileAds::AdPosition::Center,
                           sdk::MaxSdk::BannerPosition::Centered);
    Frames(3);
  } else {
    ASSERT_TRUE(AskInter());
    WatchAndClose();
    Frames(2);
  }
  const auto reports = AppsFlyerEvents("ad_revenue");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(Text(*reports[0], "ad_type"), c.mrec ? "MREC" : "INTER");
  EXPECT_EQ(Text(*reports[0], "mediation_network"), "ApplovinMax");
  EXPECT_EQ(AppsFlyerEvents("af_ad_view").size(), c.adViews);
  // The unit's id goes to the networks and attribution only, never to the log.
  EXPECT_EQ(
      LoggedContaining(c.mrec ? Facade().ApplovinBigBannerUnitID : Facade().ApplovoinInterestitialUnitID),
      0u);
  // The level event goes with the same flag.
  Facade().logLevelProgression(pkg::LevelStatus::LevelComplete, pkg::LevelType::Classic, 4,
                               pkg::LevelFailReason::NotApplicable);
  // With the flag on, one completed level sends two events: the plain name and the name with the
  // level number appended, here _4.
  EXPECT_EQ(AppsFlyerEvents("af_level_achieved").size(), c.extraEvents ? 1u : 0u);
  EXPECT_EQ(AppsFlyerEvents("af_level_achieved_4").size(), c.extraEvents ? 1u : 0u);
}

// The case's name becomes the test's suffix, so it must be unique and made of characters
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Flags, AppsFlyerExtras,
                         testing::Values(ExtraCase{"InterstitialWithFlag", true, false, 1},
                                         ExtraCase{"InterstitialWithoutFlag", false, false, 0},
                                         ExtraCase{"MedRectWithFlag", true, true, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Attribution, AReportBeforeAppsFlyerStartsIsRefusedWithItsLine) {
  Sandbox(Profile());
  StartSplash();
  // Called directly during the splash, which bypasses the buffer and meets AppsFlyer before its
  // start.
  pkg::TrackMaxRevenue(sdk::MaxAdInfo{"unit", "INTER", "net", 0.01, "c"}, pkg::AdFormats::Interestitial);
  EXPECT_EQ(LoggedContaining(pkg::Vantorix_AppsFlyer::kRefused), 1u);
  EXPECT_TRUE(AppsFlyerEvents("ad_revenue").empty());
}

// -------------------------------------------------------------- ByteBrew ---

TEST_F(Attribution, ByteBrewThatNeverStartsIsAskedElevenTimesMoreThreeSecondsApart) {
  sdk::Profile p = Profile();
  // With no answer to its initialisation ByteBrew stays down, so each try fails and the retry
  // limit is what ends them.
  p.byteBrew.init = {sdk::NeverAnswers()};
  Start(On(kMax), p);
  // Start() ran a few frames past the release: the first try is made.
  EXPECT_EQ(Lines("Remote fetch failed. Retrying..."), 1u);
  // Stops just short of the next retry; the 0.4 s that follow step over it, which pins the spacing
  // from both sides.
  Seconds(pkg::ByteBrewHelper::kRetrySeconds - 0.2);
  EXPECT_EQ(Lines("Remote fetch failed. Retrying..."), 1u);
  Seconds(0.4);
  EXPECT_EQ(Lines("Remote fetch failed. Retrying..."), 2u);
  // Two tries are already logged, and twelve more intervals would bring 14 without a limit. The
  // count stops at 12: the first try and eleven retries.
  Seconds(pkg::ByteBrewHelper::kRetrySeconds * 12);
  EXPECT_EQ(Lines("Remote fetch failed. Retrying..."), 12u);
  EXPECT_EQ(pkg::ByteBrewHelper::Instance()->retryCounter, pkg::ByteBrewHelper::kMaxRetries);
  EXPECT_EQ(Services().byteBrew().remoteFetches(), 0);
}

TEST_F(Attribution, TheGamesRemoteValuesCallbackRunsWhenByteBrewAnswers) {
  sdk::Profile p = Profile();
  // With tries three seconds apart, those at about 0 and 3 s fail and the one at about 6 s finds
  // ByteBrew up, hence two failure lines below.
  p.byteBrew.init = {sdk::Answers("", 4)};  // comes up on the second retry
  Sandbox(p);
  RemoteAdsConfig(ShippedWith(On(kMax)));
  StartSplash();
  int called = 0;
  // Registered during the splash, so the callback is in place before the first fetch can succeed.
  Facade().setByteFuntionsForGameLogic([&called] { ++called; });
  RunUntilMenu();
  // Ten seconds also cover the moment a further retry would fall due at about 9 s, so an extra
  // fetch or callback would show.
  Seconds(10);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(Lines("Fetching Byte Brew Remote Values"), 1u);
  EXPECT_EQ(Lines("Remote fetch failed. Retrying..."), 2u);
}

}  // namespace
}  // namespace package_test
