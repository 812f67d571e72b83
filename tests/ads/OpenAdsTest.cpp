// App-open ads: the launch ad over the splash and its wait, the resume ad on
// returning to the app (its rule, the first focus report, the pause), the
// banners it hides and gives back, its deadline, its close watchdog and its
// paid events.
#include <tuple>

#include "ads/AdmobBanners.h"
#include "ads/FullScreenFixture.h"
#include "sdk/Banners.h"

namespace package_test {
namespace {

using AdPosition = sdk::MobileAds::AdPosition;
using MaxPosition = sdk::MaxSdk::BannerPosition;

struct OpenAdConfig {
  int network = kAdmob;
  bool showOnLaunch = true;
  int launchSession = 1;
  bool showOnResume = true;
  int resumeSession = 1;
  bool preload = false;
};

nlohmann::json OpenAdsPatch(const OpenAdConfig& c) {
  nlohmann::json patch = FullScreenTest::On(c.network);
  patch["OpenAds"] = {{"OpenAd",
                       {{"Network", c.network},
                        {"ShowOnLaunch", c.showOnLaunch},
                        {"LaunchOpenAdSessionNumber", c.launchSession},
                        {"ShowOnResume", c.showOnResume},
                        {"ResumeOpenAdSessionNumber", c.resumeSession},
                        {"PreLoadOpenAd", c.preload}}}};
  patch["BannerAds"] = {
      {"SimpleBanner", {{"Enabled", true}, {"Network", c.network}, {"StartFromSession", 0}}},
      {"MedRect", {{"Enabled", true}, {"Network", c.network}, {"StartFromSession", 0}}}};
  // No store update check: its screens hold the open-ad pause for a while.
  patch["Configs"]["Config"]["SDKEnableForceUpdate"] = false;
  return patch;
}

class OpenAds : public FullScreenTest {
 public:
  // The splash of session `session` with that configuration, up to the
  // launch ad or the menu.
  void Launch(const OpenAdConfig& c, int session, sdk::Profile profile = Profile()) {
    world().prefs().SetInt(pkg::Vantorix::kSessionKey, session - 1);
    Sandbox(std::move(profile));
    RemoteAdsConfig(ShippedWith(OpenAdsPatch(c)));
    StartSplash();
    const double start = world().time().unscaledTime();
    while (!AdUp() && !MenuUp() && world().time().unscaledTime() - start < 30) Frames(1);
  }
  // The menu of a first session without a launch ad, initialised, and the
  // run's first focus report spent.
  void InMenu(const OpenAdConfig& c, sdk::Profile profile = Profile()) {
    OpenAdConfig noLaunch = c;
    noLaunch.showOnLaunch = false;
    Start(OpenAdsPatch(noLaunch), std::move(profile));
    App().SetFocus(false);
    App().SetFocus(true);
    ASSERT_EQ(Facade().FocusCounter, 1);
    Frames(2);
  }
  engine::Application& App() { return world().platform().application(); }
  double UtcNow() { return world().platform().wallClock().UtcNow(); }
  // The person leaves the app and comes back `sinceLastAd` seconds after the last full-screen ad.
  void LeaveAndReturn(double sinceLastAd) {
    App().SetFocus(false);
    Facade().lastAdShownTime = UtcNow() - sinceLastAd;
    App().SetFocus(true);
    Frames(5);
  }
  bool OpenAdUp() {
    const sdk::AdScreen::Ad* ad = Screen().current();
    return ad && ad->format == "App open";
  }
  bool BackdropUp() { return Facade().OpenAdBG && Facade().OpenAdBG->activeSelf(); }
  void CloseOpenAd() {
    while (AdUp() && !Screen().closable()) Frames(1);
    ASSERT_TRUE(PressClose());
    Frames(2);
  }
  std::size_t OpenAdPaidEvents() {
    std::size_t n = 0;
    for (const sdk::RecordEntry* e : Services().record().Events("AdPaid", "Firebase"))
      if (const sdk::Param* f = e->Find("AdFormat"); f && *f == sdk::Param{"AdFormat", std::string("OpenAd")})
        ++n;
    return n;
  }
};

// ------------------------------------------------------------ launch ad ---

struct LaunchCase {
  const char* name;
  int session;
  bool showOnLaunch;
  int launchSession;
  int network;
  bool adWanted;
};

class LaunchRule : public OpenAds, public testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchRule, ShowsTheLaunchAdOverTheSplashOnlyWhenTheSessionAndSwitchAskForIt) {
  const LaunchCase& c = GetParam();
  OpenAdConfig config;
  config.network = c.network;
  config.showOnLaunch = c.showOnLaunch;
  config.launchSession = c.launchSession;
  Launch(config, c.session);
  ASSERT_EQ(OpenAdUp(), c.adWanted) << CapturedLog();
  if (!c.adWanted) {
    Frames(2);
    ASSERT_TRUE(MenuUp());
    // Released in the tick the hand-over starts, before any network has started.
    EXPECT_EQ(Releases(), (std::vector<std::string>{"Default"}));
    return;
  }
  EXPECT_FALSE(MenuUp());  // the menu waits for the ad
  EXPECT_TRUE(BackdropUp());
  CloseOpenAd();
  RunUntilMenu();
  ASSERT_TRUE(MenuUp());
  EXPECT_FALSE(BackdropUp());
  EXPECT_FALSE(HandOver().isShowingOpenAd);
  EXPECT_EQ(Releases(), (std::vector<std::string>{c.network == kMax ? "HandleAdDidDismissFullScreenContent"
                                                                    : "OnAdFullScreenContentClosed"}));
  // Closed in the splash: set adTimerInter seconds back, so an interstitial may follow at once.
  EXPECT_NEAR(UtcNow() - Facade().lastAdShownTime, Facade().adTimerInter, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, LaunchRule,
    testing::Values(LaunchCase{"FirstSessionBeforeTheLaunchSession", 1, true, 2, kAdmob, false},
                    LaunchCase{"SecondSessionAtTheLaunchSession", 2, true, 2, kAdmob, true},
                    LaunchCase{"LaterSessionOnMax", 5, true, 2, kMax, true},
                    LaunchCase{"SwitchedOff", 5, false, 2, kAdmob, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(OpenAds, ALaunchAdSlowerThanTheWaitReleasesTheMenuOnceAndIsDroppedWhenItComes) {
  sdk::Profile p = Profile();
  p.admob.appOpen.load = {sdk::Answers("", 20)};
  Launch({}, 1, p);
  ASSERT_TRUE(MenuUp());
  EXPECT_EQ(Releases(), (std::vector<std::string>{"MaxWaitToSwitchScenes"}));
  Seconds(20);
  EXPECT_EQ(Screen().opened(), 0);
  EXPECT_EQ(Logged("Vantorix: OpenAdsManager: Timer Over For OpenAd To Show"), 1u);
  EXPECT_EQ(Releases().size(), 1u);
}

TEST_F(OpenAds, ALaunchAdPaidBeforeTheMenuIsBufferedNotReported) {
  Launch({}, 1);
  ASSERT_TRUE(OpenAdUp());
  Frames(2);
  ASSERT_EQ(Facade().adDataList.size(), 1u);
  EXPECT_EQ(Facade().adDataList[0].AdFormat, pkg::AdFormats::OpenAd);
  EXPECT_TRUE(Facade().adDataList[0].AdmobData.has_value());
  EXPECT_EQ(OpenAdPaidEvents(), 0u);  // buffered records make no Firebase ad event
}

// ------------------------------------------------------------ resume ad ---

struct ResumeCase {
  const char* name;
  double sinceLastAd;  // wall-clock seconds
  bool paused;
  int resumeSession;  // the run is session 1
  bool showOnResume;
  bool adWanted;
};

class ResumeRule : public OpenAds, public testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeRule, AReturnShowsAResumeAdOnlyWhenTheRuleHolds) {
  const ResumeCase& c = GetParam();
  OpenAdConfig config;
  config.resumeSession = c.resumeSession;
  config.showOnResume = c.showOnResume;
  InMenu(config);
  if (c.paused) Facade().pauseOpenAdsTemporarily();
  LeaveAndReturn(c.sinceLastAd);
  EXPECT_EQ(OpenAdUp(), c.adWanted) << CapturedLog();
  if (c.adWanted) {
    EXPECT_EQ(Facade().Placeholder_OpenAd, pkg::Placeholders::Revive);
    CloseOpenAd();
    EXPECT_FALSE(BackdropUp());
    EXPECT_NEAR(UtcNow() - Facade().lastAdShownTime, 0, 0.5);  // outside the splash: now
    // The focus the closed ad gives back is a return too: it starts no second ad.
    Frames(5);
    EXPECT_EQ(Screen().opened(), 1);
  } else {
    EXPECT_FALSE(BackdropUp());
  }
}

INSTANTIATE_TEST_SUITE_P(Returns, ResumeRule,
                         testing::Values(ResumeCase{"MoreThan30Seconds", 30.1, false, 1, true, true},
                                         ResumeCase{"Exactly30Seconds", 30.0, false, 1, true, false},
                                         ResumeCase{"TwentySecondsAfterAVideo", 20, false, 1, true, false},
                                         ResumeCase{"WhileTheOpenAdPauseHolds", 100, true, 1, true, false},
                                         ResumeCase{"BeforeTheResumeSession", 100, false, 2, true, false},
                                         ResumeCase{"ResumeSwitchedOff", 100, false, 1, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(OpenAds, TheFirstFocusReportOfTheRunIsIgnoredEvenWhenItIsAReturn) {
  App().SetFocus(false);  // the run starts in the background
  Start(OpenAdsPatch({.showOnLaunch = false}));
  Facade().lastAdShownTime = UtcNow() - 100;
  App().SetFocus(true);  // the run's first report: a return, ignored
  Frames(5);
  EXPECT_EQ(Facade().FocusCounter, 1);
  EXPECT_FALSE(OpenAdUp());
  LeaveAndReturn(100);
  EXPECT_TRUE(OpenAdUp()) << "a later return counts";
}

// The sandbox screen gives the focus back before the network's close comes:
// that return (while the ad is still on screen) starts nothing.
TEST_F(OpenAds, TheReturnAClosingAdGivesBackStartsNoOtherLoad) {
  InMenu({});
  LeaveAndReturn(100);
  ASSERT_TRUE(OpenAdUp());
  CloseOpenAd();
  Seconds(2);
  EXPECT_EQ(Services().admob().loadsRequested(Facade().AdmobOpenAdID), 1);
  EXPECT_EQ(Screen().opened(), 1);
  EXPECT_FALSE(BackdropUp());
  EXPECT_FALSE(HandOver().isShowingOpenAd);
}

TEST_F(OpenAds, AReturnWhileThePauseHoldsEndsThePause15SecondsLater) {
  InMenu({});
  Facade().pauseOpenAdsTemporarily();
  LeaveAndReturn(100);
  EXPECT_FALSE(OpenAdUp());
  EXPECT_EQ(Logged("Vantorix: Cannot Show Open Ads because they are Temporarily Disabled."), 1u);
  Seconds(15.1);
  EXPECT_FALSE(Facade().pauseOpenAds);
  LeaveAndReturn(100);
  EXPECT_TRUE(OpenAdUp());
}

TEST_F(OpenAds, APreloadedResumeAdIsShownAtOnceAndTheNextOneLoadedAfterItsClose) {
  InMenu({.preload = true});
  LeaveAndReturn(100);  // nothing preloaded yet: this return loads one
  EXPECT_FALSE(OpenAdUp());
  EXPECT_EQ(Services().admob().loadsRequested(Facade().AdmobOpenAdID), 1);
  LeaveAndReturn(100);
  ASSERT_TRUE(OpenAdUp());
  CloseOpenAd();
  EXPECT_EQ(Services().admob().loadsRequested(Facade().AdmobOpenAdID), 2);
}

TEST_F(OpenAds, BannersHiddenForTheAdComeBackWithTheirPlacement) {
  InMenu({});
  Facade().ShowBanner(pkg::Placeholders::Shop, "Yard", sdk::AdSize::Banner(), AdPosition::TopRight,
                      MaxPosition::TopRight, false);
  Facade().showBigBanner(pkg::Placeholders::Menu, "Pause", AdPosition::Center, MaxPosition::Centered);
  Frames(3);
  ASSERT_EQ(Services().banners().Shown().size(), 2u);
  LeaveAndReturn(100);
  ASSERT_TRUE(OpenAdUp());
  EXPECT_TRUE(Services().banners().Shown().empty());
  EXPECT_TRUE(Facade().OpenAdCheck_BannerBeingShown);
  EXPECT_TRUE(Facade().OpenAdCheck_BigBannerBeingShown);
  CloseOpenAd();
  Frames(2);
  const auto shown = Services().banners().Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(Facade().OpenAdCheck_BannerBeingShown);
  EXPECT_FLOAT_EQ(shown[0]->anchorX, 1.f);
  EXPECT_FLOAT_EQ(shown[0]->anchorY, 1.f);
  EXPECT_EQ(shown[0]->width, 320);
  EXPECT_TRUE(shown[1]->mrec);
  EXPECT_FLOAT_EQ(shown[1]->anchorY, 0.5f);
  EXPECT_EQ(Facade().Placeholder_Banner, pkg::Placeholders::Shop);
  EXPECT_EQ(Facade().banner_subPlaceholder(), "Yard");
}

// A resume ad that loads slower than maxWaitToShowOpenAd never pops up in
// the middle of play, and the backdrop does not stay over the game.
TEST_F(OpenAds, AResumeAdHasTheLaunchAdsDeadline) {
  sdk::Profile p = Profile();
  p.admob.appOpen.load = {sdk::Answers("", 20)};
  InMenu({}, p);
  LeaveAndReturn(100);
  EXPECT_TRUE(BackdropUp());
  Seconds(Facade().maxWaitToShowOpenAd + 0.1);
  EXPECT_FALSE(BackdropUp());
  Seconds(20);
  EXPECT_EQ(Screen().opened(), 0);
  EXPECT_FALSE(BackdropUp());
  EXPECT_FALSE(HandOver().isShowingOpenAd);
}

TEST_F(OpenAds, AMissingCloseIsTakenByTheWatchdogAndAPaidEventCountsOnce) {
  sdk::Profile p = Profile();
  sdk::ShowStep step;
  step.closed.missing = true;
  step.paid.duplicate = true;
  p.admob.appOpen.show = {step};
  InMenu({}, p);
  LeaveAndReturn(100);
  ASSERT_TRUE(OpenAdUp());
  EXPECT_TRUE(HandOver().isShowingOpenAd);
  EXPECT_EQ(OpenAdPaidEvents(), 1u);
  CloseOpenAd();
  EXPECT_TRUE(HandOver().isShowingOpenAd);  // the network's close never came
  Seconds(pkg::ShowLog::kCloseWatchSeconds + 0.5);
  EXPECT_FALSE(HandOver().isShowingOpenAd);
  EXPECT_FALSE(BackdropUp());
  EXPECT_EQ(OpenAdPaidEvents(), 1u);
  // And the next return may show one again.
  LeaveAndReturn(100);
  EXPECT_TRUE(OpenAdUp());
}

}  // namespace
}  // namespace package_test
