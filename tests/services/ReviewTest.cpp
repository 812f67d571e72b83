// The review prompt: the facade's gate, the package's two rating dialogs in
// both orientations, and the store's review flow with its one ticket a run.
#include "ads/PackageFixture.h"
#include "engine/ui/Text.h"
#include "sdk/Review.h"
#include "services/GooglePlayReviewManager.h"
#include "services/RateUsDialogs.h"

namespace {

using namespace package_test;
using O = engine::ScreenOrientation;

// The fixture's own code starts nothing in SetUp: a test first chooses its service profile and
// then calls Started(), because the review ticket is requested during initialisation and must meet
// the profile the test wants.
class Review : public PackageTest {
 public:
  // The package started, handed over and initialised (the review ticket
  // prepared), every service answering at once unless the profile says.
  void Started(sdk::Profile profile = sdk::Immediate()) {
    StartedPackage(std::move(profile));
    // A fatal assertion inside a helper returns from that helper alone, so without this check
    // InitPackage would go on with a package that failed to start.
    if (HasFatalFailure()) return;
    InitPackage();
    Frames(3);
  }
  pkg::GooglePlayReviewManager& Reviews() { return *pkg::GooglePlayReviewManager::Instance(); }
  sdk::Review& Store() { return Services().review(); }
  engine::GameObject* Backdrop() { return Facade().RateUsDialog; }
  // The dialog of that name under the backdrop, when it is the one shown.
  engine::GameObject* Shown(std::string_view name) {
    // The dialog counts as shown while its parent is active too, so one left switched on under a
    // hidden backdrop gives null here.
    engine::GameObject* d = Child(Backdrop(), {name});
    return d && d->activeInHierarchy() ? d : nullptr;
  }
  int Reviewed() { return world().prefs().GetInt("userhasreviewed", 0); }
  // Passes the configured level itself, so the level check agrees and the result depends on the
  // gate's other conditions.
  bool OpenDialog() { return Facade().ShowRateUsDialog(Facade().UserReviewLevelNo); }
};

TEST_F(Review, TheGateOpensOnlyAtTheConfiguredLevelWithReviewsOnAndNoReviewYet) {
  Started();
  struct Case {
    const char* what;
    bool enabled;
    int reviewed;
    int level;
    bool result;
    const char* line;
  };
  // The rows share one started package, so each sets the switch and the saved flag again. In the
  // third row the log's "2/3" is the level asked for, 2, against the configured level, 3.
  for (const Case& c :
       {Case{"disabled", false, 0, 3, false, "Vantorix: Review System is Disabled."},
        Case{"done already", true, 1, 3, false, "Vantorix: Cannot Show Review, Already done by User."},
        Case{"another level", true, 0, 2, false,
             "Vantorix: Level Not Matched.Rating Dialog will not be shown.2/3"},
        Case{"the level", true, 0, 3, true, "Vantorix: Level Matched.Trying to Show Rating Dialog"}}) {
    SCOPED_TRACE(c.what);
    // Clears what an earlier row left, so that the state read after the call comes from this call.
    Backdrop()->SetActive(false);
    Reviews().EnableInAppReview = c.enabled;
    world().prefs().SetInt("userhasreviewed", c.reviewed);
    // The log keeps growing across rows, hence a count taken before the call and a check for
    // exactly one more line after it.
    const std::size_t before = Logged(c.line);
    EXPECT_EQ(Facade().ShowRateUsDialog(c.level), c.result);
    EXPECT_EQ(Logged(c.line), before + 1);
    EXPECT_EQ(Backdrop()->activeSelf(), c.result);
  }
  // Passing the gate merely opens the dialog; the store is not launched until the player answers.
  EXPECT_EQ(Store().launches(), 0);
}

TEST_F(Review, TheDialogFollowsTheDesignAndTheOrientation) {
  Started();
  struct Case {
    O orientation;
    int type;
    const char* dialog;
  };
  // Type 1 selects the star design. Type 2 selects the review-button design, and so do the
  // out-of-range values 0 and 5. An upside-down portrait screen gets the portrait dialog, and both
  // landscape directions get the landscape one.
  for (const Case& c :
       {Case{O::LandscapeLeft, 1, "LandscapeDialogType1"}, Case{O::Portrait, 1, "PortraitDialogType1"},
        Case{O::PortraitUpsideDown, 2, "PortraitDialogType2"},
        Case{O::LandscapeRight, 2, "LandscapeDialogType2"}, Case{O::LandscapeLeft, 0, "LandscapeDialogType2"},
        Case{O::Portrait, 5, "PortraitDialogType2"}}) {
    SCOPED_TRACE(c.dialog);
    world().platform().screen().orientation(c.orientation);
    Reviews().ReviewDialogType = c.type;
    ASSERT_TRUE(OpenDialog());
    // Counting over all four dialogs catches a row that opens the right one but leaves an earlier
    // one on: the sum would be 2.
    int shown = 0;
    for (const char* d :
         {"LandscapeDialogType1", "PortraitDialogType1", "LandscapeDialogType2", "PortraitDialogType2"})
      shown += Shown(d) != nullptr;
    EXPECT_EQ(shown, 1);
    EXPECT_NE(Shown(c.dialog), nullptr);
    // Hides the parent and leaves the dialogs as they are, so the next opening has to switch off
    // whichever one this row used.
    Backdrop()->SetActive(false);
  }
}

// The star design, pressed as a player would.
class StarRating : public Review {
 public:
  // The design type has to be set before OpenDialog, which chooses the dialog by it. If an
  // assertion here fails, the test body is skipped, so the tests can use the dialog pointer
  // without checking it.
  void SetUp() override {
    Review::SetUp();
    Started();
    Reviews().ReviewDialogType = 1;
    ASSERT_TRUE(OpenDialog());
    dialog = Shown("LandscapeDialogType1");
    ASSERT_NE(dialog, nullptr);
  }
  bool Star(int n) { return Press(ButtonAt(dialog, {"Star" + std::to_string(n)})); }
  // One button serves as both "Not Now" and "Submit": its text changes, while its object name,
  // used for the lookup, stays the same.
  engine::Button* Lower() { return ButtonAt(dialog, {"NotNowBtn"}); }
  std::string LowerText() { return Lower()->GetComponentInChildren<engine::Text>()->text(); }
  // Adds one for each lit star. Since it looks at the whole hierarchy, it gives 0 once the
  // backdrop is hidden, so call it while the dialog is open.
  int Lit() {
    int lit = 0;
    for (int n = 1; n <= 5; ++n)
      lit += Child(dialog, {"Star" + std::to_string(n), "Lit"})->activeInHierarchy();
    return lit;
  }
  engine::GameObject* dialog = nullptr;
};

TEST_F(StarRating, ThreeStarsSubmittedRecordTheReviewAndABadRatingWithoutTheSheet) {
  EXPECT_EQ(LowerText(), "Not Now");
  EXPECT_EQ(Lit(), 0);
  // Choosing a star changes just the lights and the button's text; the rating is recorded when the
  // lower button is pressed.
  ASSERT_TRUE(Star(3));
  EXPECT_EQ(Lit(), 3);
  EXPECT_EQ(LowerText(), "Submit");
  ASSERT_TRUE(Press(Lower()));
  Frames(3);
  EXPECT_FALSE(Backdrop()->activeSelf());
  // A low rating still uses up the player's review: the saved flag becomes 1, and that flag makes
  // the gate refuse the last OpenDialog below.
  EXPECT_EQ(Reviewed(), 1);
  EXPECT_EQ(Events("UserRatedInGame"), 1u);
  EXPECT_EQ(Events("BadRatingGiven"), 1u);
  EXPECT_EQ(Events("GoodRatingGiven"), 0u);
  EXPECT_EQ(Store().launches(), 0);
  EXPECT_FALSE(OpenDialog());  // never offered again
}

TEST_F(StarRating, FourStarsSubmittedOpenTheStoresSheet) {
  ASSERT_TRUE(Star(5));
  ASSERT_TRUE(Star(4));  // a second choice replaces the first
  EXPECT_EQ(Lit(), 4);
  ASSERT_TRUE(Press(Lower()));
  Frames(2);
  // Four stars is the lowest good rating: three in the test above counted as bad and kept the
  // store closed.
  EXPECT_EQ(Events("GoodRatingGiven"), 1u);
  EXPECT_EQ(Reviewed(), 1);
  EXPECT_TRUE(Store().sheetUp());
  EXPECT_EQ(Store().launches(), 1);
}

TEST_F(StarRating, AStarThenTheCloseButtonRecordsNothing) {
  ASSERT_TRUE(Star(5));
  ASSERT_TRUE(Press(ButtonAt(dialog, {"CloseBtn"})));
  Frames(2);
  EXPECT_FALSE(Backdrop()->activeSelf());
  EXPECT_EQ(Reviewed(), 0);
  // The counts cannot be negative, so a sum of zero proves that each of the three events is
  // absent.
  EXPECT_EQ(Events("UserRatedInGame") + Events("GoodRatingGiven") + Events("BadRatingGiven"), 0u);
  EXPECT_FALSE(Store().sheetUp());
  // Shown again: every star unlit, the lower button back to "Not Now", and
  // "Not Now" records nothing either.
  ASSERT_TRUE(OpenDialog());
  EXPECT_EQ(Lit(), 0);
  EXPECT_EQ(LowerText(), "Not Now");
  ASSERT_TRUE(Press(Lower()));
  EXPECT_EQ(Reviewed(), 0);
}

TEST_F(StarRating, ARatingBeyondTheStarsLightsOnlyTheStarsThatExist) {
  // Calls the component directly, because the dialog has no button that could send 7 or -2.
  auto* rate = dialog->GetComponent<pkg::RateUSManager>();
  rate->onRateClicked(7);
  EXPECT_EQ(Lit(), 5);
  // The index keeps the raw 7 although the lights stop at 5; a negative rating lights none.
  EXPECT_EQ(rate->mIndex, 7);
  rate->onRateClicked(-2);
  EXPECT_EQ(Lit(), 0);
}

TEST_F(Review, TheReviewButtonDesignSendsThePlayerOnOrRecordsTheCancel) {
  Started();
  Reviews().ReviewDialogType = 2;
  world().platform().screen().orientation(O::Portrait);
  ASSERT_TRUE(OpenDialog());
  engine::GameObject* dialog = Shown("PortraitDialogType2");
  ASSERT_NE(dialog, nullptr);
  // Unlike "Not Now" in the star design, this one reports an event. The review flag stays 0, which
  // is what lets the dialog open a second time below.
  ASSERT_TRUE(Press(ButtonAt(dialog, {"NotNowBtn"})));
  EXPECT_FALSE(Backdrop()->activeSelf());
  EXPECT_EQ(Events("UserCancelledRating"), 1u);
  EXPECT_EQ(Reviewed(), 0);

  ASSERT_TRUE(OpenDialog());
  ASSERT_TRUE(Press(ButtonAt(dialog, {"ReviewButton"})));
  Frames(2);
  EXPECT_EQ(Events("UserRatedInGame"), 1u);
  EXPECT_EQ(Reviewed(), 1);
  EXPECT_TRUE(Store().sheetUp());
}

// The store's sheet: one ticket a run, the open-ad pause over the sheet and
// 15 s after it.
TEST_F(Review, TheSheetLaunchesOnceARunAndHoldsTheOpenAdPauseAcrossIt) {
  Started();
  ASSERT_TRUE(Reviews()._playReviewInfo.has_value());
  Facade().openReviewDialogByGoogle();
  Frames(2);
  EXPECT_TRUE(Store().sheetUp());
  EXPECT_TRUE(Facade().isOpenAdsPaused());
  EXPECT_FALSE(world().platform().application().focused());  // the store's screen is over the app
  // Twenty seconds is longer than the 15 s hold. If the countdown began at launch instead of at
  // closing, the pause would already be over at the check that follows CloseSheet.
  Seconds(20);  // the sheet stays up as long as the player looks at it
  Store().CloseSheet(5);
  Frames(2);
  EXPECT_TRUE(world().platform().application().focused());
  EXPECT_EQ(Events("inAppReviewDialogShown"), 1u);
  EXPECT_TRUE(Facade().isOpenAdsPaused());
  // 14 s lies just inside the hold and 14 + 2 = 16 s just past it, which brackets the 15 s with a
  // margin for the frames in between.
  Seconds(14);
  EXPECT_TRUE(Facade().isOpenAdsPaused());
  Seconds(2);
  EXPECT_FALSE(Facade().isOpenAdsPaused());

  // No ticket left: nothing launches, and the pause it set ends by itself.
  EXPECT_FALSE(Reviews().ShowRateUsDialog());
  EXPECT_EQ(LoggedContaining("_playReviewInfo is Null because it has Failed or Shown once."), 1u);
  EXPECT_TRUE(Facade().isOpenAdsPaused());
  // The refused call's pause runs out on the same 15 s, so 16 s is enough.
  Seconds(16);
  EXPECT_FALSE(Facade().isOpenAdsPaused());
  EXPECT_EQ(Store().launches(), 1);
}

// Two requests before the store answers still launch one sheet.
TEST_F(Review, TwoRequestsInOneFrameLaunchOneSheet) {
  Started();
  // No frame runs between the two calls, so the first has to use up the ticket within the call
  // itself, not when the store answers.
  EXPECT_TRUE(Reviews().ShowRateUsDialog());
  EXPECT_FALSE(Reviews().ShowRateUsDialog());
  Frames(2);
  EXPECT_EQ(Store().launches(), 1);
  EXPECT_EQ(Store().sheetsShown(), 1);
}

// What the store answers, whichever thread it answers on.
struct StoreCase {
  // Also becomes the test's name suffix, so it must be unique and hold only characters valid in a
  // test name.
  const char* what;
  sdk::Step request, launch;
  // Whether the request leaves a ticket, which is also the result expected from ShowRateUsDialog.
  bool ticket;
  const char* line;
  const char* event;  // null: none
};

class StoreOutcome : public Review, public testing::WithParamInterface<StoreCase> {};

TEST_P(StoreOutcome, IsLoggedAndReportedByName) {
  const StoreCase& c = GetParam();
  sdk::Profile p = sdk::Immediate();
  // Both steps must be scripted before Started, since initialisation already sends the request.
  p.review.request = {c.request};
  p.review.launch = {c.launch};
  Started(p);
  EXPECT_EQ(Reviews()._playReviewInfo.has_value(), c.ticket);
  EXPECT_EQ(Reviews().ShowRateUsDialog(), c.ticket);
  Seconds(4);
  EXPECT_EQ(Logged(c.line), 1u) << CapturedLog();
  if (c.event) {
    EXPECT_EQ(Events(c.event), 1u);
  }
  EXPECT_FALSE(Store().sheetUp());
  EXPECT_TRUE(world().platform().application().focused());
}

// In the first two rows the request fails, so their launch step is not reached. In the quota row
// the store answers without an error, and the app logs and reports that exactly as if the sheet
// had been shown.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreOutcome,
    testing::Values(StoreCase{"RequestFails", sdk::Fails(0, "offline"), sdk::Answers(), false,
                              "Vantorix: inAppReviewDialog Error While Loading.: ErrorRequestingFlow",
                              nullptr},
                    StoreCase{"StoreMissing", sdk::Fails(1, ""), sdk::Answers(), false,
                              "Vantorix: inAppReviewDialog Error While Loading.: PlayStoreNotFound", nullptr},
                    StoreCase{"LaunchFailsOnAWorker", sdk::Answers(), sdk::Fails(3, "", 0.2, "worker"), true,
                              "Vantorix: inAppReviewDialog Error While Showing..: ErrorLaunchingFlow",
                              "inAppReviewDialogFailed"},
                    StoreCase{"QuotaUsed", sdk::Answers("", 0, "worker"), sdk::Answers("quota", 0.1), true,
                              "Vantorix: inAppReviewDialog Showing", "inAppReviewDialogShown"},
                    StoreCase{"SheetClosesByItself", sdk::Answers(), sdk::Answers("", 3, "worker"), true,
                              "Vantorix: inAppReviewDialog Showing", "inAppReviewDialogShown"}),
    [](const testing::TestParamInfo<StoreCase>& i) { return std::string(i.param.what); });

TEST_F(Review, BypassingTheDialogGoesStraightToTheSheet) {
  Started();
  Facade().byPassCutomRateUsDialog = true;
  // True means that the review went ahead, not that a dialog is up: the backdrop stays hidden.
  EXPECT_TRUE(OpenDialog());
  EXPECT_FALSE(Backdrop()->activeSelf());
  Frames(2);
  EXPECT_TRUE(Store().sheetUp());
}

TEST_F(Review, NothingIsPreparedWithReviewsOff) {
  sdk::Profile p = sdk::Immediate();
  // Takes the start apart instead of calling Started, because the switch must be turned off after
  // the menu is reached but before initVantorix, which would request the ticket.
  Sandbox(p);
  StartSplash();
  RunUntilMenu();
  Reviews().EnableInAppReview = false;
  Facade().EnableForceUpdate = false;  // the update check sets the open-ad pause too
  Facade().initVantorix(sdk::MobileAds::AdPosition::Bottom, sdk::MaxSdk::BannerPosition::BottomCenter, false);
  Frames(3);
  EXPECT_EQ(Store().requests(), 0);
  EXPECT_EQ(Logged("Vantorix: Cannot Show inApp Review its Disabled."), 1u);
  // With reviews off the refusal sets no open-ad pause, whereas a refusal for a spent ticket with
  // reviews on does set one.
  EXPECT_FALSE(Reviews().ShowRateUsDialog());
  EXPECT_FALSE(Facade().isOpenAdsPaused());
}

}  // namespace
