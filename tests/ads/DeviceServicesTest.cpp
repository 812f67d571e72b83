// The package's smaller device services: the native-ad handler, the store
// update check that initVantorix starts, the tracking dialogs and the ANR
// watchdog.
#include "ads/PackageFixture.h"
#include "ads/PreemptANRs.h"
#include "ads/TrackingDialogs.h"
#include "ads/Vantorix_NativeAdsHandler.h"
#include "engine/ui/Text.h"
#include "sdk/AppUpdate.h"
#include "sdk/Device.h"
#include "sdk/NativeAd.h"
#include "services/FirebaseManager.h"

namespace package_test {

// The native ad's card as a menu builds it: a slot with the handler, the
// holder's card hidden until the handler shows it.
struct NativeCard {
  // Plain pointers into the world, which owns the objects; they are valid only while those objects
  // live.
  pkg::Vantorix_NativeAdsHandler* handler = nullptr;
  sdk::NativeAdHolder* holder = nullptr;
  engine::Button* cta = nullptr;

  // The handler sits on the slot and not on the card, so it stays active while the card is hidden.
  static NativeCard Build() {
    NativeCard c;
    engine::World::BuildScope scope(engine::world());
    engine::GameObject& slot = engine::CreateObject("NativeAdSlot");
    slot.AddComponent<engine::Rect>();
    engine::GameObject& card = engine::CreateObject("NativeAdCard", &slot.transform());
    card.AddComponent<engine::Rect>();
    c.holder = &card.AddComponent<sdk::NativeAdHolder>();
    engine::GameObject& content = engine::CreateObject("Content", &card.transform());
    content.AddComponent<engine::Rect>();
    c.holder->content = &content;
    engine::GameObject& button = engine::CreateObject("CallToAction", &content.transform());
    button.AddComponent<engine::Rect>();
    c.cta = &button.AddComponent<engine::Button>();
    c.holder->callToAction = c.cta;
    c.holder->headline = &content.AddComponent<engine::Text>();
    // Added last, and given its holder only after AddComponent returns, so the handler cannot rely
    // on the holder while it is being added.
    c.handler = &slot.AddComponent<pkg::Vantorix_NativeAdsHandler>();
    c.handler->holder = c.holder;
    // Hides the card alone; deactivating the slot would stop the handler that has to show it.
    card.SetActive(false);
    return c;
  }
};

}  // namespace package_test

namespace {

using namespace package_test;

// What attribution was told.
struct FakeAttribution : pkg::AppsFlyerRevenue {
  // Amounts stay in micros as they arrive, so the tests can compare them exactly.
  std::vector<std::pair<long long, pkg::AdFormats>> reports;
  void trackAdmobRevenue(const sdk::AdValue& v, pkg::AdFormats f) override {
    reports.push_back({v.valueMicros, f});
  }
};

// Each test starts the package, sets the switches it needs and only then triggers the service,
// because the switches are read at that point.
class DeviceServices : public PackageTest {
 public:
  // Outlives the world (FirebaseManager points at it until the world goes).
  FakeAttribution attribution;
};

TEST_F(DeviceServices, NativeAdsOffHideTheHolderAndSubscribeNothing) {
  StartedPackage();
  // Set before the card is built, so the handler finds it off when it starts.
  Firebase().EnableNativeAds = false;
  NativeCard card = NativeCard::Build();
  card.holder->gameObject().SetActive(true);  // even a holder left shown is hidden
  Seconds(2);
  EXPECT_FALSE(card.holder->gameObject().activeSelf());
  EXPECT_FALSE(card.handler->subscribed());
  // Listener counts can't be negative, so a sum of zero means neither event has a subscriber.
  EXPECT_EQ(card.holder->onPaid.listenerCount() + card.holder->onClicked.listenerCount(), 0u);
  EXPECT_EQ(Logged("Vantorix: NativeAds are Disabled."), 1u);
}

TEST_F(DeviceServices, ANativeAdShowsAndItsRevenueGoesToAnalyticsAndAttribution) {
  StartedPackage();
  Firebase().EnableNativeAds = true;
  // Connected before the card is built, so the first payment already finds a receiver.
  Firebase().appsFlyerRevenue = &attribution;
  NativeCard card = NativeCard::Build();
  Seconds(1);
  EXPECT_TRUE(card.holder->gameObject().activeInHierarchy());
  EXPECT_TRUE(card.holder->loaded());
  EXPECT_EQ(card.holder->headline->text(), "Scrap Metal Weekly");
  EXPECT_EQ(Logged("Vantorix: NativeAds are Enabled."), 1u);
  EXPECT_EQ(Logged("Vantorix: Native Ad Loaded."), 1u);
  const auto paid = Services().record().Events("AdPaid", "Firebase");
  ASSERT_EQ(paid.size(), 1u);
  // Reads a string parameter of the one AdPaid event. Find's result is used unchecked, so it suits
  // only names that must be present.
  const auto text = [&](const char* name) { return std::get<std::string>(paid[0]->Find(name)->value); };
  EXPECT_EQ(text("AdFormat"), "NativeAds");
  EXPECT_EQ(text("Placeholder"), "Menu");
  EXPECT_EQ(text("SubPlaceholder"), "UI");
  // Analytics takes the value in whole units and attribution takes micros: 1500 micros / 1,000,000
  // = 0.0015.
  EXPECT_DOUBLE_EQ(std::get<double>(paid[0]->Find("value")->value), 0.0015);
  EXPECT_EQ(attribution.reports,
            (std::vector<std::pair<long long, pkg::AdFormats>>{{1500, pkg::AdFormats::NativeAds}}));
  // Drops the pointer to the fixture's fake once the test is done with it.
  Firebase().appsFlyerRevenue = nullptr;
}

// A click opens the advertiser's page, an outside screen: coming back within
// 15 s shows no app-open ad.
TEST_F(DeviceServices, ANativeAdClickHoldsTheOpenAdPauseFifteenSeconds) {
  StartedPackage();
  Firebase().EnableNativeAds = true;
  NativeCard card = NativeCard::Build();
  Seconds(1);
  ASSERT_TRUE(card.cta->Click());
  Frames(2);
  EXPECT_EQ(Logged("Vantorix: Native Ad Clicked."), 1u);
  EXPECT_TRUE(Facade().isOpenAdsPaused());
  // The click's pause must last through 14 s and be over by 15.5 s.
  Seconds(14);
  EXPECT_TRUE(Facade().isOpenAdsPaused());
  Seconds(1.5);
  EXPECT_FALSE(Facade().isOpenAdsPaused());
}

TEST_F(DeviceServices, AFailedNativeAdIsOnlyLoggedAndAGoneHandlerHearsNothing) {
  sdk::Profile p = sdk::Immediate();
  // One answer per request in order: the first card's load fails after 0.2 s from a worker thread,
  // the second card's succeeds after 0.5 s.
  p.native.load = {sdk::Fails(3, "no fill", 0.2, "worker"), sdk::Answers("", 0.5)};
  StartedPackage(p);
  Firebase().EnableNativeAds = true;
  NativeCard failing = NativeCard::Build();
  Seconds(1);
  EXPECT_EQ(Logged("Vantorix: Native Ad Failed to Load."), 1u);
  EXPECT_FALSE(failing.holder->loaded());
  EXPECT_TRUE(failing.holder->gameObject().activeSelf());  // the handler leaves it shown

  NativeCard orphan = NativeCard::Build();
  Frames(2);  // subscribed; the ad answers half a second later
  // Destroys only the handler component; the holder lives on and its load is still pending.
  world().Destroy(*orphan.handler);
  Seconds(1);
  // The holder loads regardless, so the missing log line and AdPaid event show that the destroyed
  // handler is no longer called.
  EXPECT_TRUE(orphan.holder->loaded());
  EXPECT_EQ(Logged("Vantorix: Native Ad Loaded."), 0u);
  EXPECT_EQ(Services().record().Count("AdPaid"), 0u);
}

// ------------------------------------------------------ the store update ---

TEST_F(DeviceServices, AFailedUpdateCheckIsOneLineAndLeavesThePauseAlone) {
  sdk::Profile p = sdk::Immediate();
  // The sandbox's code 2 must come out in the log as ErrorApiNotAvailable.
  p.update.info = {sdk::Fails(2, "no store", 0.3)};
  StartedPackage(p);
  InitPackage();
  Seconds(2);
  // Counts any line that mentions the update, so a "Started" or "Finished" line beside the failure
  // would break it.
  EXPECT_EQ(LoggedContaining("App Update"), 1u) << CapturedLog();
  EXPECT_EQ(Logged("Vantorix: App Update Check Failed with Error: ErrorApiNotAvailable"), 1u);
  EXPECT_FALSE(Facade().isOpenAdsPaused());
  EXPECT_EQ(Services().appUpdate().starts(), 0);
}

TEST_F(DeviceServices, AStartedUpdateHoldsTheOpenAdPauseUntilFifteenSecondsAfterItsCompletion) {
  sdk::Profile p = sdk::Immediate();
  // Availability, staleness and priority come from the profile; the 12 and 3 reappear in the log
  // line checked below.
  p.update.info = {sdk::Answers("available", 0.3)};
  p.update.stalenessDays = 12;
  p.update.priority = 3;
  p.update.downloadFrames = 60;
  StartedPackage(p);
  InitPackage();
  Seconds(1);
  // The text is matched with its spelling as the package logs it, so the two have to change
  // together.
  EXPECT_EQ(
      Logged("Vantorix: App Update Check is Successful.Starting Update Logic with Staneless Days: 12 and "
             "Priroty: 3"),
      1u);
  EXPECT_EQ(Logged("Vantorix: App Update Started."), 1u);
  EXPECT_TRUE(Services().appUpdate().screenUp());
  EXPECT_EQ(Services().appUpdate().lastOptions().type, sdk::AppUpdateType::Flexible);
  EXPECT_FALSE(Services().appUpdate().lastOptions().allowAssetPackDeletion);
  // Twice the 15 seconds of the final hold, which shows that the countdown doesn't start while the
  // store's screen is up.
  Seconds(30);  // the player reads the store's screen
  EXPECT_TRUE(Facade().isOpenAdsPaused());
  Services().appUpdate().Accept();
  // One frame short of the 60 the download takes; the two frames after it carry it past the end.
  Frames(59);
  EXPECT_EQ(Logged("Vantorix: App Update Finished."), 0u);
  Frames(2);
  EXPECT_EQ(Logged("Vantorix: App Update Finished."), 1u);
  Frames(2);
  // The install that follows the download is refused in the sandbox. The pause must still run out
  // afterwards, so the failure may not leave it held.
  EXPECT_EQ(Logged("Vantorix: Update Failed with Error: ErrorInstallNotAllowed"), 1u);
  Seconds(14);
  EXPECT_TRUE(Facade().isOpenAdsPaused());
  Seconds(1.5);
  EXPECT_FALSE(Facade().isOpenAdsPaused());
  // The check's own routine has to end too, not just the pause.
  EXPECT_FALSE(Facade().updateCheckRunning());
}

TEST_F(DeviceServices, TheUpdateCheckRunsOnceARunAndNotAtAllWhenSwitchedOff) {
  StartedPackage();
  // StartedPackage() leaves initVantorix to InitPackage(), so the switch can still be turned off
  // here.
  Facade().EnableForceUpdate = false;
  InitPackage();
  Seconds(1);
  EXPECT_EQ(Logged("Vantorix: App Update is Disabled."), 1u);
  EXPECT_EQ(Services().appUpdate().infoRequests(), 0);
  // The switch is still off, yet a direct call makes a request: it holds back initVantorix's
  // check, not this method. The second call adds nothing, so the count stays at 1.
  Facade().startCheckingForAnUpdate();
  Facade().startCheckingForAnUpdate();
  Seconds(1);
  EXPECT_EQ(Services().appUpdate().infoRequests(), 1);
}

// --------------------------------------------- tracking, ANR watchdog ---

TEST_F(DeviceServices, TheTrackingDialogsFollowTheOrientationAndHandTheStatusOn) {
  StartedPackage();
  using O = engine::ScreenOrientation;
  // Both dialogs start hidden, so the search has to include inactive objects.
  auto* att = world().FindObjectOfType<pkg::ATTDialog>(true);
  auto* custom = world().FindObjectOfType<pkg::CustomATT>(true);
  ASSERT_TRUE(att && custom);
  // What each orientation should show; the other layout of each dialog is expected to be the
  // opposite.
  struct Case {
    O orientation;
    bool attPortrait, customLandscape;
  };
  // Each dialog singles out one orientation: the first uses its portrait layout only for Portrait,
  // the second its landscape layout only for LandscapeLeft. So PortraitUpsideDown gives the first
  // landscape and the second portrait.
  for (const Case& c : {Case{O::Portrait, true, false}, Case{O::PortraitUpsideDown, false, false},
                        Case{O::LandscapeLeft, false, true}, Case{O::LandscapeRight, false, false}}) {
    // Must come before the dialogs are activated, as the layout is chosen when they are shown.
    world().platform().screen().orientation(c.orientation);
    att->gameObject().SetActive(true);
    custom->gameObject().SetActive(true);
    EXPECT_EQ(att->portrait->activeSelf(), c.attPortrait) << static_cast<int>(c.orientation);
    EXPECT_EQ(att->landscape->activeSelf(), !c.attPortrait);
    EXPECT_EQ(custom->landscape->activeSelf(), c.customLandscape);
    EXPECT_EQ(custom->portait->activeSelf(), !c.customLandscape);
    // Hidden again so that the next case's SetActive(true) is a real change and picks the layout
    // anew.
    att->gameObject().SetActive(false);
    custom->gameObject().SetActive(false);
  }
  // The explanation's button asks the platform; its answer (from a worker
  // thread) reaches the facade, where any status but 100 requests Firebase.
  att->gameObject().SetActive(true);
  // The loop ended on LandscapeRight, for which this dialog shows its landscape layout, so that
  // layout's button is the one to press.
  ASSERT_TRUE(Press(att->okLandscape));
  EXPECT_FALSE(att->gameObject().activeSelf());
  EXPECT_EQ(Logged("Vantorix: Showing ATT Dialog."), 1u);
  // The platform's answer comes from a worker thread, so frames must run before it is delivered.
  Seconds(1);
  EXPECT_EQ(Services().tracking().requests(), 1);
  EXPECT_EQ(Logged("Vantorix: ByeBrew Initiated..."), 1u);
  for (const auto& [status, requests] : {std::pair{3, true}, std::pair{100, false}, std::pair{0, true}}) {
    // Cleared for each status, so a true left by the previous one can't pass for this one's
    // result.
    Facade().StartFirebaseInitialization = false;
    Facade().ATTStatusRecieved(status);
    EXPECT_EQ(Facade().StartFirebaseInitialization, requests) << status;
  }
}

TEST_F(DeviceServices, TheAnrWatchdogStartsWithTheSplashAndOutlivesIt) {
  StartedPackage();
  // Comparing the whole list checks the order, create before start, and that no other platform
  // call was made.
  EXPECT_EQ(Services().platformClasses().calls(),
            (std::vector<std::string>{"ANRSupervisor.create", "ANRSupervisor.start"}));
  auto* anr = world().FindObjectOfType<pkg::PreemptANRs>(true);
  ASSERT_NE(anr, nullptr);
  // Objects in the persistent scene survive scene changes, which keeps the watchdog alive after
  // the splash is gone.
  EXPECT_EQ(anr->gameObject().scene(), &world().scenes().persistentScene());
}

// The splash's adjuster acts on what the window draws: below 30 fps at a
// re-check the 3D view is drawn at half the resolution, and at full again
// only above 40.
TEST_F(DeviceServices, TheDynamicResolutionHalvesTheViewBelowThirtyFramesAndGivesItBackAboveForty) {
  StartedPackage();
  Firebase().EnableQualityAdjuster = true;
  // A reference to the live settings, so each read below sees the adjuster's latest scale.
  const engine::QualitySettings& quality = world().platform().quality();
  EXPECT_FLOAT_EQ(quality.resolutionScale(), 1.f);
  struct Step {
    double fps;
    float scale;
  };
  // The order matters: 38 fps lies between the two limits and keeps the half scale left by 25 fps.
  // Only 45 fps, above 40, restores the full one.
  for (const Step& s : {Step{25, 0.5f}, Step{38, 0.5f}, Step{45, 1.f}}) {
    // Runs about 31 seconds of game time at the given rate, for example 775 steps of 0.04 s at 25
    // fps, long enough for the adjuster to re-check.
    for (int i = 0; i < static_cast<int>(31 * s.fps); ++i) world().Step(1.0 / s.fps);
    EXPECT_FLOAT_EQ(quality.resolutionScale(), s.scale) << s.fps << " fps";
  }
}

}  // namespace
