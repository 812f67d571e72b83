// Interstitials through the facade: pacing, the double-ad sequence, the
// second unit alone, failures to show and to load, the close that never
// comes, and the facade's ad-break timer.
#include "ads/FullScreenFixture.h"
#include "engine/platform/Platform.h"

namespace {

using namespace package_test;

class Interstitial : public FullScreenTest {
 public:
  // The wall clock of a world that has run for whole frames is exact enough
  // here: now - (now - 30) is 30 to the last bit.
  void LastAdSecondsAgo(double seconds) {
    Facade().lastAdShownTime = world().platform().wallClock().UtcNow() - seconds;
  }
};

TEST_F(Interstitial, PacingRefusesAtThirtySecondsAndShowsAfterThemStrictly) {
  nlohmann::json patch = On(kMax);
  patch["Configs"]["Config"]["SDK_adTimerInter"] = 30;
  Start(patch);
  ASSERT_EQ(Facade().adTimerInter, 30);
  LastAdSecondsAgo(30.0);
  EXPECT_FALSE(AskInter());
  EXPECT_EQ(LoggedContaining("So Returning: False"), 1u);
  EXPECT_EQ(Logged("Vantorix: Cannot Show Ads because of time."), 1u);
  EXPECT_FALSE(AdUp());
  LastAdSecondsAgo(30.1);
  EXPECT_TRUE(AskInter());
  EXPECT_TRUE(AdUp());
  EXPECT_TRUE(Facade().AdShowingAtTheMoment) << "set when the ad is shown";
  EXPECT_TRUE(Facade().isOpenAdsPaused());
}

// The interstitial counts down to its close button; closing it runs the
// game's action once, and the next one paces from the close.
TEST_F(Interstitial, ItsCloseButtonComesAfterTheCountdownAndTheCloseActionRunsOnce) {
  nlohmann::json patch = On(kMax);
  patch["Configs"]["Config"]["SDK_adTimerInter"] = 30;
  Start(patch);
  LastAdSecondsAgo(31);
  ASSERT_TRUE(AskInter());
  EXPECT_FALSE(PressClose()) << "no close button before the countdown ends";
  Seconds(1);
  ASSERT_TRUE(PressClose());
  Seconds(1);
  EXPECT_EQ(closes_, 1);
  EXPECT_FALSE(Facade().AdShowingAtTheMoment);
  EXPECT_FALSE(AskInter()) << "paced from the close";
  Seconds(31);
  EXPECT_TRUE(AskInter());
}

// Primary closed with "DoubleAds": the second ad comes at once, pacing
// notwithstanding; the game's action ran at the first close only; both units
// reload.
TEST_F(Interstitial, TheDoubleAdFollowsThePrimaryAtOnceAndTheGameActionRunsOnce) {
  nlohmann::json patch = On(kMax);
  patch["AdBreak"]["Inter"]["DoubleAds"] = true;
  patch["Configs"]["Config"]["SDK_adTimerInter"] = 30;
  Start(patch);
  ASSERT_TRUE(pkg::PlaceholderReader::Instance().DoubleAdsEnabled);
  ASSERT_TRUE(Inters().DoubleAdAvailable) << "the second unit loaded";
  LastAdSecondsAgo(31);
  const std::string primary = Facade().ApplovoinInterestitialUnitID;
  const std::string second = Facade().ApplovoinInterestitialUnitIDWithoutAdmob;
  const int primaryLoads = Services().max().loadsRequested(primary);
  const int secondLoads = Services().max().loadsRequested(second);
  ASSERT_TRUE(AskInter());
  WatchAndClose();
  Frames(2);
  EXPECT_EQ(closes_, 1);
  ASSERT_TRUE(AdUp()) << "the second ad is up";
  EXPECT_EQ(Screen().current()->unitId, second);
  EXPECT_EQ(Logged("Vantorix: Showing Double Ads. For AdBreak"), 1u);
  WatchAndClose();
  Frames(2);
  EXPECT_EQ(closes_, 1);
  EXPECT_FALSE(AdUp());
  EXPECT_EQ(Services().max().loadsRequested(primary), primaryLoads + 1);
  EXPECT_EQ(Services().max().loadsRequested(second), secondLoads + 1);
}

TEST_F(Interstitial, NetworkThreeUsesOnlyTheSecondUnitAndNoPacing) {
  nlohmann::json patch = On(kMax);
  patch["AdBreak"]["Inter"]["Network"] = 3;
  patch["Configs"]["Config"]["SDK_adTimerInter"] = 30;
  Start(patch);
  LastAdSecondsAgo(1);
  ASSERT_TRUE(AskInter());
  EXPECT_EQ(Screen().current()->unitId, Facade().ApplovoinInterestitialUnitIDWithoutAdmob);
  EXPECT_EQ(LoggedContaining("LastAdShow Time"), 0u);
}

// An AdMob interstitial that fails to show is dropped with its flag, so
// AdMob interstitials load (and show) again in the run.
TEST_F(Interstitial, AnAdmobInterstitialThatFailedToShowIsReplaced) {
  sdk::Profile profile = Profile();
  sdk::ShowStep fails;
  fails.outcome = "error";
  fails.code = 4;
  fails.message = "The ad could not be presented.";
  profile.admob.interstitial.show = {fails, sdk::ShowStep{}};
  Start(On(kAdmob), profile);
  ASSERT_TRUE(AskInter());
  Frames(2);
  EXPECT_FALSE(AdUp());
  EXPECT_FALSE(Inters().AdmobAdAvailable);
  EXPECT_FALSE(Facade().AdShowingAtTheMoment) << "cleared on failed-to-show";
  EXPECT_FALSE(AskInter()) << "nothing loaded yet: refused, and the refusal loads";
  Frames(2);
  ASSERT_TRUE(AskInter());
  EXPECT_TRUE(AdUp());
}

// A spent or expired AdMob ad no longer holds the unit either.
TEST_F(Interstitial, AnExpiredAdmobInterstitialIsDroppedAndTheRefusalLoadsAnother) {
  sdk::Profile profile = Profile();
  profile.admob.interstitial.expirySeconds = 10;
  Start(On(kAdmob), profile);
  Seconds(11);
  EXPECT_FALSE(Facade().isInterestitialAvailable(pkg::Placeholders::AdBreak, false));
  EXPECT_FALSE(AskInter());
  Frames(2);
  EXPECT_TRUE(AskInter());
}

// A late paid event (after the close) counts its revenue once and leaves
// AdShowingAtTheMoment off.
TEST_F(Interstitial, ALatePaidEventCountsOnceAndLeavesNoAdShowing) {
  sdk::Profile profile = Profile();
  sdk::ShowStep late;
  late.paid.late = 5;
  late.paid.duplicate = true;
  EveryShow(profile, late);
  Start(On(kMax), profile);
  ASSERT_TRUE(AskInter());
  WatchAndClose();
  Seconds(6);
  EXPECT_FALSE(Facade().AdShowingAtTheMoment);
  EXPECT_EQ(Services().record().Count("AdPaid"), 1u);
  EXPECT_EQ(Services().record().Count("ad_impression"), 1u);
}

// The close never comes (or comes far too late): with the application back
// in focus and nothing on screen, the ad counts as closed after a few
// seconds: the game's action runs once, and the ad break can go on.
class InterstitialClose : public Interstitial, public testing::WithParamInterface<bool> {};

TEST_P(InterstitialClose, ThatNeverComesIsClosedByTheWatchdogOnce) {
  sdk::Profile profile = Profile();
  sdk::ShowStep step;
  if (GetParam())
    step.closed.missing = true;
  else
    step.closed.late = 20;
  EveryShow(profile, step);
  Start(On(kMax), profile);
  ASSERT_TRUE(AskInter());
  WatchAndClose();
  EXPECT_TRUE(world().platform().application().focused());
  Seconds(pkg::ShowLog::kCloseWatchSeconds - 0.5);
  EXPECT_EQ(closes_, 0);
  EXPECT_TRUE(Facade().AdShowingAtTheMoment);
  Seconds(21);
  EXPECT_EQ(closes_, 1);
  EXPECT_FALSE(Facade().AdShowingAtTheMoment);
  EXPECT_EQ(Logged("Vantorix: Inter close never came; the ad counts as closed."), 1u);
}

INSTANTIATE_TEST_SUITE_P(MissingOrLate, InterstitialClose, testing::Bool(),
                         [](const auto& p) { return p.param ? "Missing" : "TwentySecondsLate"; });

// ----------------------------------------------------------- ad break ---

class AdBreakTimer : public FullScreenTest {
 public:
  int breaks_ = 0;
  void Register(bool once = false) {
    Facade().setAdBreakCallBack([this] { ++breaks_; }, once);
  }
};

TEST_F(AdBreakTimer, IsRefusedWhenDisabled) {
  nlohmann::json patch = On(kMax);
  patch["Configs"]["Config"]["SDKEnableAdBreak"] = false;
  Start(patch);
  Register();
  Seconds(200);
  EXPECT_EQ(breaks_, 0);
  EXPECT_EQ(Logged("Vantorix: AdBreak is Disabled..Make sure it is enabled."), 1u);
}

// The running wait keeps the period it started with; the next reads the new.
TEST_F(AdBreakTimer, ReadsItsPeriodWhenEachWaitStarts) {
  Start();
  Facade().AdBreakTimer = 60;
  Register();
  Seconds(30);
  Facade().AdBreakTimer = 90;
  Seconds(30.1);
  EXPECT_EQ(breaks_, 1);
  Seconds(89);
  EXPECT_EQ(breaks_, 1);
  Seconds(1);
  EXPECT_EQ(breaks_, 2);
  EXPECT_EQ(Logged("Vantorix: AdBreak Timer Restarted."), 2u);
}

// Each return to the yard registers again: one chain, never two.
TEST_F(AdBreakTimer, ANewRegistrationReplacesTheRunningTimer) {
  Start();
  Facade().AdBreakTimer = 60;
  Register();
  Seconds(30);
  Register();
  Seconds(180.1);
  EXPECT_EQ(breaks_, 3) << "at 90, 150 and 210 s";
  Facade().stopAdBreakLogic();
  EXPECT_FALSE(Facade().isAdBreakRunning());
  Seconds(120);
  EXPECT_EQ(breaks_, 3);
  Facade().stopAdBreakLogic();
  EXPECT_EQ(Logged("Vantorix: There is no AdBreak to stop."), 1u);
}

// Game time: a paused game, or an ad on screen, holds the timer.
TEST_F(AdBreakTimer, HoldsWhileTheGameIsPausedOrAnAdIsUp) {
  Start();
  Facade().AdBreakTimer = 60;
  Register(true);
  world().time().timeScale(0);
  Seconds(100);
  EXPECT_EQ(breaks_, 0);
  world().time().timeScale(1);
  Seconds(20);
  ASSERT_TRUE(AskReward());
  Seconds(39);  // watching, with game time standing still
  EXPECT_TRUE(AdUp());
  EXPECT_EQ(breaks_, 0);
  PressClose();
  Seconds(41);
  EXPECT_EQ(breaks_, 1);
  Seconds(120);
  EXPECT_EQ(breaks_, 1) << "run only once";
}

}  // namespace
