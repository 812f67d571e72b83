// The facade's own services: the hand-over's single caller, initVantorix
// once, the package log, the open-ad pause, the no-internet dialog, the
// toast, the guard of requests before initialisation, and the package's
// separate random source.
#include <thread>

#include "ads/NoInternetDialog.h"
#include "ads/PackageFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/LowMemoryStop.h"
#include "services/QualityAdjuster.h"

namespace {

using namespace package_test;

class PackageFacade : public PackageTest {
 public:
  // The package started and handed over, everything answering at once.
  void StartedPackage(sdk::Profile profile = sdk::Immediate()) {
    Sandbox(profile);
    StartSplash();
    RunUntilMenu();
    ASSERT_TRUE(MenuUp()) << CapturedLog();
  }
  void Init() {
    Facade().initVantorix(sdk::MobileAds::AdPosition::Bottom, sdk::MaxSdk::BannerPosition::BottomCenter,
                          false);
  }
};

TEST_F(PackageFacade, OnlyTheFirstCallerOfStartOpenAdLogicHandsOverAndEitherStopsTheFirebaseFailSafe) {
  sdk::Profile profile = sdk::Immediate();
  profile.firebase.fetch = {sdk::NeverAnswers()};  // the Firebase fail-safe is running
  Sandbox(profile);
  StartSplash();
  while (!Firebase().isFirebaseOkToUse()) Frames(1);

  Facade().StartOpenAdLogic("the fetch");
  Facade().StartOpenAdLogic("the timer");  // in the same frame
  EXPECT_TRUE(HandOver().StartOpenAdLogic);
  EXPECT_FALSE(Firebase().canCallStartUpScene);
  EXPECT_EQ(Logged("Vantorix: CanCallStartupScene from the fetch"), 1u);
  EXPECT_EQ(Logged("Vantorix: Cannot Call StartOpenAdLogic because of the check.: the timer"), 1u);
  Seconds(8);
  EXPECT_TRUE(MenuUp());
  EXPECT_EQ(Releases(), std::vector<std::string>{"Default"});
  EXPECT_EQ(LoggedContaining("Firebase Fail Safe Applied."), 0u);
}

TEST_F(PackageFacade, InitVantorixRunsOnceAndTakesTheSavedNoInternetSetting) {
  StartedPackage();
  EXPECT_EQ(world().prefs().GetInt("EnableNoInternetCheck", -1), 1);  // written by remote configuration
  Facade().EnableQualityControl = true;
  EXPECT_FALSE(Facade().isSDKInitialized());
  Init();
  Init();
  EXPECT_TRUE(Facade().isSDKInitialized());
  EXPECT_TRUE(Facade().SDKInitCallSent);
  EXPECT_TRUE(Facade().EnableNoInternetCheck);
  EXPECT_EQ(Logged("SDK VERSION: Vantorix_4.9"), 1u);
  EXPECT_EQ(Logged("Vantorix: Internet Check Value is True"), 1u);
  // The ANR watchdog started with the splash; quality control with initVantorix.
  EXPECT_EQ(Services().platformClasses().calls(),
            (std::vector<std::string>{"ANRSupervisor.create", "ANRSupervisor.start", "QualityControl.create",
                                      "QualityControl.start"}));
  const auto info = Services().record().Events("SDKInfo", "Firebase");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0]->params, (std::vector<sdk::Param>{{"Version", std::string("Vantorix_4.9")}}));
}

// A request before initVantorix is refused with the line, never by closing
// the application.
TEST_F(PackageFacade, ARequestBeforeInitialisationIsRefusedAndTheGameGoesOn) {
  StartedPackage();
  EXPECT_FALSE(Facade().RequireInitialized());
  EXPECT_EQ(world_->log().CountLevel(
                "Vantorix: !!!!SDK is not Initialized. Make sure you have called init funtion.!!!",
                engine::LogLevel::Error),
            1u);
  EXPECT_FALSE(world().platform().application().quitRequested());
  Init();
  EXPECT_TRUE(Facade().RequireInitialized());
}

TEST_F(PackageFacade, LogsSwitchedOffByTheConfigurationLeaveExactlyOneLine) {
  Sandbox(sdk::Immediate());
  RemoteAdsConfig(ShippedWith({{"Configs", {{"Config", {{"SDKEnableLogs", false}}}}}}));
  StartSplash();
  RunUntilMenu();
  Init();
  Facade().log("one more");
  Firebase().logEvent("AnEvent");
  EXPECT_FALSE(Facade().EnableLogs);
  EXPECT_EQ(Logged("Vantorix: All Logs are Disabled"), 1u);
  EXPECT_EQ(LoggedContaining("one more"), 0u);
  EXPECT_EQ(Logged("Vantorix: Call sent to Show MainMenu from Default"), 0u);  // after the switch
  EXPECT_EQ(Services().record().Count("AnEvent"), 1u);                         // logging only, not events
}

TEST_F(PackageFacade, LogExceptionWritesTheHelperTextThenTheException) {
  StartedPackage();
  const std::runtime_error error("bad thing");
  Facade().LogException(&error, "while showing");
  Facade().LogException(nullptr, "");
  EXPECT_EQ(Logged("Vantorix: Exception Helper Message: while showing"), 1u);
  EXPECT_EQ(Logged("Vantorix: Exception: bad thing"), 1u);
}

// The pause ends 15 real seconds after the release starts, also while the
// game stands still; a new release restarts the count.
TEST_F(PackageFacade, TheOpenAdPauseEndsFifteenRealSecondsAfterItsLastRelease) {
  StartedPackage();
  Facade().pauseOpenAdsTemporarily();
  EXPECT_TRUE(Facade().isOpenAdsPaused());
  world().time().timeScale(0);
  Facade().enableOpenAdsWhichWereTemporarilyPaused();
  Seconds(10);
  Facade().enableOpenAdsWhichWereTemporarilyPaused();
  Seconds(14);
  EXPECT_TRUE(Facade().getIfOpenAdsArePaused());
  Seconds(1.1);
  EXPECT_FALSE(Facade().getIfOpenAdsArePaused());
  EXPECT_EQ(Logged("Vantorix: Temporary OpenAds Paused Enabled"), 1u);
  EXPECT_EQ(Logged("Vantorix: Temporary OpenAds Paused Disabled"), 1u);
}

class NoInternet : public PackageFacade {
 public:
  void SetUp() override {
    PackageFacade::SetUp();
    StartedPackage();
    world().platform().reachability(engine::NetworkReachability::NotReachable);
  }
  engine::GameObject& Dialog() { return *Facade().NoInternetDialog; }
  pkg::NoInternetDialog& Component() { return *Dialog().GetComponent<pkg::NoInternetDialog>(); }
};

TEST_F(NoInternet, TheDialogSlowsTheGameUntilARetryFindsTheNetwork) {
  Facade().EnableNoInternetCheck = true;
  EXPECT_FALSE(Facade().checkForNoInternetDialog());
  EXPECT_FALSE(Facade().checkForNoInternetDialog());
  EXPECT_EQ(Services().record().Count("NoInternetConnection"), 1u);  // once a run
  EXPECT_TRUE(Dialog().activeSelf());
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.1f);
  EXPECT_TRUE(Component().landscape->activeSelf());  // the shipped screen is landscape-left
  EXPECT_FALSE(Component().portrait->activeSelf());

  // Retried while still offline: the toast, and the game stays slowed.
  ASSERT_TRUE(Component().retryLandscape->Click());
  EXPECT_EQ(Services().record().Count("RetryInternetCheck"), 1u);
  ASSERT_NE(Services().toast().current(), nullptr);
  EXPECT_EQ(*Services().toast().current(), "Please Check Your Internet Connection Before Retrying.");
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.1f);
  EXPECT_TRUE(Dialog().activeSelf());

  world().platform().reachability(engine::NetworkReachability::ViaCarrier);
  ASSERT_TRUE(Component().retryLandscape->Click());
  EXPECT_FALSE(Dialog().activeSelf());
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.f);
  EXPECT_TRUE(Facade().checkForNoInternetDialog());
  EXPECT_EQ(Logged("Vantorix: Network Aavailable."), 1u);
}

TEST_F(NoInternet, WithTheCheckOffTheRequestGoesOnAndQuitEndsTheApplication) {
  Facade().EnableNoInternetCheck = false;
  EXPECT_TRUE(Facade().checkForNoInternetDialog());
  EXPECT_FALSE(Dialog().activeSelf());
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.f);

  world().platform().screen().orientation(engine::ScreenOrientation::LandscapeRight);
  Facade().EnableNoInternetCheck = true;
  Facade().checkForNoInternetDialog();
  EXPECT_TRUE(Component().portrait->activeSelf());  // only landscape-left shows the landscape panel
  ASSERT_TRUE(Component().quitPortrait->Click());
  EXPECT_EQ(Services().record().Count("AppQuitNoInternet"), 1u);
  EXPECT_TRUE(world().platform().application().quitRequested());
}

TEST_F(PackageFacade, AToastIsShownOnThePackagesCanvasForTwoRealSeconds) {
  StartedPackage();
  engine::GameObject& toast = world().Find("Vantorix")->transform().Find("Toast")->gameObject();
  EXPECT_FALSE(toast.activeSelf());
  Facade()._ShowAndroidToastMessage("Rewarded Videos are Not Available.");
  Frames(1);
  EXPECT_TRUE(toast.activeSelf());
  EXPECT_EQ(toast.transform().Find("ToastText")->gameObject().GetComponent<engine::Text>()->text(),
            "Rewarded Videos are Not Available.");
  Seconds(1.9);
  EXPECT_TRUE(toast.activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(toast.activeSelf());
  EXPECT_EQ(Services().toast().shown().size(), 1u);
}

TEST_F(PackageFacade, WithoutAnActivityNoToastIsShown) {
  sdk::Profile profile = sdk::Immediate();
  profile.toast.activity = false;
  StartedPackage(profile);
  Facade()._ShowAndroidToastMessage("hello");
  Frames(1);
  EXPECT_EQ(Services().toast().current(), nullptr);
  EXPECT_TRUE(Services().toast().shown().empty());
}

// The low-memory stop reads the adjuster: armed with none it is not in
// force (logged once); on a Poor device it holds.
TEST_F(PackageFacade, TheLowMemoryStopNeedsAnAdjusterAndAPoorDevice) {
  StartedPackage();
  Firebase().EnableQualityAdjuster = true;
  Firebase().DisableSDKOnLowMemory = true;
  EXPECT_FALSE(pkg::LowMemoryStop());  // the adjuster says Medium

  pkg::QualityAdjuster::Instance()->SetPoorQuality();
  EXPECT_TRUE(pkg::LowMemoryStop());
  EXPECT_EQ(Logged("Vantorix: Device Quality Poor : SDK Working Stopped."), 1u);

  world().DestroyImmediate(*Facade().QualityAdjusterObj);
  EXPECT_FALSE(pkg::LowMemoryStop());
  EXPECT_FALSE(pkg::LowMemoryStop());
  EXPECT_EQ(LoggedContaining("no quality adjuster is in the scene: it is not in force."), 1u);
}

// The package draws only from its own source: the game's sequence after a
// start-up with random latencies is the sequence of a world that never
// started the package.
TEST_F(PackageFacade, TheStartUpDrawsNothingFromTheGamesRandomSource) {
  sdk::Profile profile;
  profile.consent.update = {sdk::Answers("", 0.2)};
  profile.consent.update[0].jitter = 0.5;
  profile.max.init[0].jitter = 2;
  StartedPackage(profile);
  Seconds(5);
  engine::Random fresh(1);  // the fixture's seed
  for (int i = 0; i < 4; ++i) EXPECT_EQ(world().random().Next(), fresh.Next());
}

#ifndef NDEBUG
TEST(PackageFacadeDeathTest, PackageStateTouchedFromAWorkerThreadEndsTheProgramInDebugBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        engine::World w;
        w.Install<sdk::Sandbox>();
        std::thread t([] { pkg::FirebaseManager::Instance().logEvent("from a worker"); });
        t.join();
      },
      "FirebaseManager::logEvent: called off the main thread");
}
#endif

}  // namespace
