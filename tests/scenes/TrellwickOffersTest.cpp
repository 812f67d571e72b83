// The game's rewarded offers and the store's ad break, played through the
// package's sandbox networks in the gameplay scene: a person presses the
// offer, the sandbox video plays and its reward lands exactly once; nothing
// changes when no video can be shown or the person closes it early; leaving
// the scene while an ad is up touches nothing that is gone.
#include <functional>
#include <string>
#include <vector>

#include "ads/FullScreenFixture.h"
#include "engine/ui/Text.h"
#include "scenes/SceneIndex.h"
#include "scenes/Trellwick.h"
#include "store/CashCounterManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "tutorial/TutorialManager.h"
#include "ui/BillItem.h"
#include "ui/BillsHandler.h"
#include "ui/MarketingManager.h"
#include "ui/UIManager.h"

namespace {

using game::BillsHandler;
using game::CashCounterManager;
using game::MarketingManager;
using game::Recycling_Manager;
using game::Recycling_Mechine;
using game::UIManager;
using package_test::FullScreenTest;

// The members are public because the free functions and lambdas of the offer table call them from
// outside the class.
class TrellwickAds : public FullScreenTest {
 public:
  void SetUp() override {
    // The base set-up comes first, since the world used on the next line belongs to the fixture it
    // prepares.
    FullScreenTest::SetUp();
    // Makes the scene loadable by name. The cast picks the overload of BuildTrellwick that takes
    // only a scene, which a bare function name could not settle.
    world().scenes().Register("Trellwick",
                              static_cast<void (*)(engine::Scene&)>(&game::scenes::BuildTrellwick));
  }
  // The package started from the splash, then the store after its tutorial
  // at `hour` of day 1.
  void Play(float hour, const nlohmann::json& patch = On(package_test::kMax), sdk::Profile p = Profile()) {
    // The package starts first, then the save is written, then the store is loaded, so the store
    // finds both ready. The profile is moved in, so a test has to finish editing it before calling
    // Play.
    Start(patch, std::move(p));
    world().prefs().SetInt("IsTutorial", 1);
    world().prefs().SetFloat("Time", hour);
    world().prefs().SetFloat("GymCash", 500);
    ASSERT_TRUE(world().scenes().LoadImmediately("Trellwick"));
    Frames(2);
  }
  // These accessors need a loaded store. After leaving it, a test has to look at the instance
  // pointer itself.
  UIManager& hud() { return *UIManager::instance; }
  Recycling_Manager& store() { return *Recycling_Manager::instance; }
  CashCounterManager& reg() { return *CashCounterManager::Instance; }
  BillsHandler& bills() { return *BillsHandler::instance; }
  MarketingManager& marketing() { return *MarketingManager::instance; }
  // Gives null when nothing is left to buy, and passes over empty slots in the list.
  Recycling_Mechine* FirstUnowned() {
    for (Recycling_Mechine* m : store().Machines)
      if (m && !m->isPurchased) return m;
    return nullptr;
  }
  void AtTheRegister() {
    reg().StartRegister();
    Frames(1);
  }
  // Null when the index, the object or its button is absent, so the caller checks before pressing.
  engine::Button* SceneButton(std::string_view name) {
    auto* index = world().FindObjectOfType<game::scenes::SceneIndex>(true);
    engine::GameObject* go = index ? index->Find(name) : nullptr;
    return go ? go->GetComponent<engine::Button>() : nullptr;
  }
  int PaidBills() {
    int paid = 0;
    // activeSelf is a bool and adds 1 for each bill whose paid mark is on.
    for (const game::BillItem* b : bills().Bills) paid += b->paid->activeSelf();
    return paid;
  }
};

// ------------------------------------------------------------ offers ---

// What an offer changes, read as numbers; a video watched out adds `gain`.
struct Offer {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  float hour;
  void (*before)(TrellwickAds& t);  // up to the offer's button
  // Called after the step above it, because the button is offered only once that step has opened
  // its screen.
  engine::Button* (*button)(TrellwickAds& t);
  std::vector<double> (*state)(TrellwickAds& t);
  // Needs one entry for each number that state returns, as the test pairs them by index. A 0
  // states that the number must stay put.
  std::vector<double> gain;
};

// A skipped night adds one day and one bill, hence the gain of {1, 1} in the rows that use this.
std::vector<double> DayAndBills(TrellwickAds& t) {
  return {static_cast<double>(t.hud().Day()), static_cast<double>(t.bills().Bills.size())};
}

// The lambdas capture nothing, so they convert to the plain function pointers in Offer. Three rows
// share UnlockWithADBtn; what it grants depends on how the row's first step opened the panel.
const Offer kOffers[] = {
    {"SkipTheNightOnTheHud",
     23.5f,
     [](TrellwickAds&) {},
     [](TrellwickAds& t) { return t.hud().skipTimeBtn->GetComponent<engine::Button>(); },
     DayAndBills,
     {1, 1}},
    {"SkipTheNightAtTheRegister",
     23.5f,
     [](TrellwickAds& t) { t.AtTheRegister(); },
     [](TrellwickAds& t) { return t.reg().SkipTimeBtn; },
     DayAndBills,
     {1, 1}},
    {"SkipTheCustomerWait",
     12,
     [](TrellwickAds& t) { t.AtTheRegister(); },
     [](TrellwickAds& t) { return t.reg().SkipWaitBtn; },
     [](TrellwickAds& t) -> std::vector<double> {
       return {static_cast<double>(t.store().CustomersSpawned.size())};
     },
     {1}},
    {"UnlockAStation",
     12,
     [](TrellwickAds& t) { t.hud().OpenPurchasePanel(t.FirstUnowned()); },
     [](TrellwickAds& t) { return t.hud().UnlockWithADBtn; },
     [](TrellwickAds& t) -> std::vector<double> {
       // Cash is read along with the station count so that its gain of 0 proves the video paid and
       // not the player's money.
       return {static_cast<double>(t.store().PurchasedMachines.size()), Recycling_Manager::Cash()};
     },
     {1, 0}},
    {"FreeCash",
     12,
     [](TrellwickAds& t) { t.hud().OpenPurchasePanel(t.FirstUnowned()); },
     [](TrellwickAds& t) { return t.hud().FreeCashBtn; },
     [](TrellwickAds&) -> std::vector<double> { return {Recycling_Manager::Cash()}; },
     {50}},
    {"PayABill",
     12,
     [](TrellwickAds& t) {
       // Asking to pay only opens the panel: the bill is still unpaid when the state is first
       // read, and the video has to settle it.
       t.bills().GenerateBill(1);
       t.bills().PayBill(t.bills().Bills.at(0));
     },
     [](TrellwickAds& t) { return t.hud().UnlockWithADBtn; },
     [](TrellwickAds& t) -> std::vector<double> {
       return {double(t.PaidBills()), Recycling_Manager::Cash()};
     },
     {1, 0}},
    {"PlaceABillboard",
     12,
     [](TrellwickAds& t) {
       t.AtTheRegister();
       // ASSERT returns without a value when it fails, which is allowed here because the lambda
       // returns void.
       ASSERT_TRUE(t.reg().PlaceAdBtn->Click());
     },
     [](TrellwickAds& t) { return t.hud().UnlockWithADBtn; },
     [](TrellwickAds& t) -> std::vector<double> {
       return {t.store().CustomerMultiplier(), Recycling_Manager::Cash()};
     },
     {1, 0}},
};

// The three ways an offer can end. Only the first may pay, and its doubled events are the hard
// case for paying once.
enum class Outcome { WatchedOutWithEveryEventTwice, ClosedEarly, NoFill };

class TrellwickOffer : public TrellwickAds, public testing::WithParamInterface<std::tuple<Offer, Outcome>> {};

// Each offer meets each outcome. The state is read before the press, while the video is up and
// after it has gone, and only a finished video may change it.
TEST_P(TrellwickOffer, PaysItsRewardOnceForAVideoWatchedOutAndNothingOtherwise) {
  const auto& [offer, outcome] = GetParam();
  sdk::Profile p = Profile();
  // Only the rewarded video's loading is made to fail; the rest of the profile stays as it was.
  if (outcome == Outcome::NoFill) p.max.rewarded.load = {sdk::Fails(3, "No fill.")};
  sdk::ShowStep twice;
  // The sandbox reports the reward, the close and the payment twice each. A handler that paid per
  // event would turn the free cash of 50 into 100.
  twice.reward.duplicate = twice.closed.duplicate = twice.paid.duplicate = true;
  EveryShow(p, twice);
  Play(offer.hour, On(package_test::kMax), std::move(p));
  offer.before(*this);
  engine::Button* button = offer.button(*this);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->interactable());
  // Read after the row's first step, so a bill made or a panel opened by it is not mistaken for
  // the reward.
  const std::vector<double> before = offer.state(*this);

  ASSERT_TRUE(button->Click()) << "the offer's button is shown and pressable";
  if (outcome == Outcome::NoFill) {
    EXPECT_FALSE(AdUp());
    ASSERT_EQ(Services().toast().shown().size(), 1u) << "the person is told there is no video";
  } else {
    ASSERT_TRUE(AdUp());
    EXPECT_TRUE(Facade().AdShowingAtTheMoment);
    EXPECT_EQ(offer.state(*this), before) << "nothing is paid before the video is watched";
    if (outcome == Outcome::ClosedEarly)
      ASSERT_TRUE(PressClose());
    else
      WatchAndClose();
  }
  // Gives late or repeated events time to arrive before the final reading.
  Frames(30);
  EXPECT_FALSE(AdUp());
  EXPECT_FALSE(Facade().AdShowingAtTheMoment);
  // From 500 in cash, a finished free-cash video must end at 550, while an early close or a
  // missing video must leave 500.
  std::vector<double> expected = before;
  if (outcome == Outcome::WatchedOutWithEveryEventTwice)
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] += offer.gain[i];
  EXPECT_EQ(offer.state(*this), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, TrellwickOffer,
                         testing::Combine(testing::ValuesIn(kOffers),
                                          testing::Values(Outcome::WatchedOutWithEveryEventTwice,
                                                          Outcome::ClosedEarly, Outcome::NoFill)),
                         [](const auto& p) {
                           const Outcome o = std::get<1>(p.param);
                           // Offer and outcome are joined, as in "FreeCashNoFill", which keeps the
                           // combined names distinct.
                           return std::string(std::get<0>(p.param).name) + (o == Outcome::NoFill ? "NoFill"
                                                                            : o == Outcome::ClosedEarly
                                                                                ? "ClosedEarly"
                                                                                : "WatchedOut");
                         });

// After a skipped night neither skip button offers another video (a second
// skip that morning would count a second day change and a second bill).
TEST_F(TrellwickAds, ASkippedNightLeavesNoSkipOfferForTheMorning) {
  Play(23.5f);
  const std::vector<double> before = DayAndBills(*this);
  ASSERT_TRUE(hud().skipTimeBtn->GetComponent<engine::Button>()->Click());
  WatchAndClose();
  Frames(5);
  // Proves that the night really was skipped; otherwise the missing buttons below would say
  // nothing.
  ASSERT_EQ(DayAndBills(*this), (std::vector<double>{before[0] + 1, before[1] + 1}));
  // The register's skip button is judged with its screen open, since on a closed screen it would
  // be inactive anyway.
  AtTheRegister();
  EXPECT_FALSE(hud().skipTimeBtn->activeInHierarchy());
  EXPECT_FALSE(reg().SkipTimeBtn->gameObject().activeInHierarchy());
}

// ---------------------------------------------------------- ad break ---

class TrellwickAdBreak : public TrellwickAds {
 protected:
  static nlohmann::json Every5s() {
    nlohmann::json patch = On(package_test::kMax);
    patch["Configs"]["Config"]["SDKEnableAdBreak"] = true;
    patch["Configs"]["Config"]["SDKAdBreakTimer"] = 5;
    return patch;
  }
  // Folds the panel's state and its text into one string, so a single comparison covers both.
  std::string Countdown() {
    return store().Ad_Break_Panel->activeSelf() ? store().coundownText->text() : std::string("hidden");
  }
  // Game seconds until the countdown's panel shows (at most `cap`).
  void UntilCountdown(double cap = 10) {
    // Steps frame by frame to stop on the first frame that shows the panel. At 60 frames a second
    // the default cap is about 600 frames, which keeps a break that never comes from hanging the
    // test.
    for (double t = 0; t < cap && !store().Ad_Break_Panel->activeSelf(); t += 1.0 / 60) Frames(1);
    ASSERT_TRUE(store().Ad_Break_Panel->activeSelf());
  }
};

TEST_F(TrellwickAdBreak, CountsDownFourGameSecondsShowsItsAdAndPaysTenOncePerClose) {
  sdk::Profile p = Profile();
  sdk::ShowStep twice;
  // The close is reported twice, so paying on each report would add 20 and not 10.
  twice.closed.duplicate = twice.paid.duplicate = true;
  EveryShow(p, twice);
  Play(12, Every5s(), std::move(p));
  ASSERT_TRUE(Facade().isAdBreakRunning());
  UntilCountdown();
  const float cash = Recycling_Manager::Cash();
  // Each text at its whole second (sampled mid-second), the request at 4 s.
  for (const char* text : {"Ad Start in 4", "Ad Start in 3", "Ad Start in 2", "Ad Start in 1"}) {
    // The readings fall at 0.5, 1.5, 2.5 and 3.5 seconds, far from the changes of text, and the
    // loop ends at 4 seconds.
    Seconds(0.5);
    EXPECT_EQ(Countdown(), text);
    EXPECT_FALSE(AdUp());
    Seconds(0.5);
  }
  // One frame beyond the fourth second, so that the request has surely gone out.
  Frames(1);
  EXPECT_EQ(Countdown(), "hidden");
  ASSERT_TRUE(AdUp());
  EXPECT_EQ(Recycling_Manager::Cash(), cash) << "the +10 comes with the close";
  WatchAndClose();
  Frames(10);
  EXPECT_EQ(Recycling_Manager::Cash(), cash + Recycling_Manager::kAdBreakReward);
  EXPECT_FALSE(Facade().AdShowingAtTheMoment);
}

TEST_F(TrellwickAdBreak, APausedGameHoldsTheCountdownAndTheCountdownBlocksEveryPress) {
  Play(12, Every5s());
  UntilCountdown();
  Seconds(1.5);
  ASSERT_EQ(Countdown(), "Ad Start in 3");
  world().platform().application().SetPaused(true);
  // Only 2.5 seconds of the countdown were left, so 5 seconds would have brought up the ad if the
  // pause did not hold it.
  Seconds(5);
  EXPECT_EQ(Countdown(), "Ad Start in 3");
  EXPECT_FALSE(AdUp());
  world().platform().application().SetPaused(false);
  // The panel covers the HUD: a press on the pause button lands on it.
  engine::Button* pause = SceneButton("pauseButton");
  ASSERT_NE(pause, nullptr);
  EXPECT_FALSE(Press(pause));
  // With the 1.5 seconds from before the pause this makes 4.5, just past the countdown's 4.
  Seconds(3);
  EXPECT_TRUE(AdUp());
}

TEST_F(TrellwickAdBreak, ASkippedWaitStopsTheCountdownHidesItsPanelAndAsksForNothing) {
  Play(12, Every5s());
  UntilCountdown();
  store().GenerateCustomerNow();  // what the skip-the-wait reward does
  Frames(1);
  EXPECT_EQ(Countdown(), "hidden");
  // Longer than the whole 4-second countdown, so one that was merely hidden would have shown its
  // ad by now, yet shorter than the 5-second interval to another.
  Seconds(4.5);
  EXPECT_FALSE(AdUp());
}

constexpr int kTutorialAtTheCounter = 15;  // the row that brings the player to the register

TEST_F(TrellwickAdBreak, NeitherItNorTheOffersRunDuringTheTutorial) {
  // Start is called directly because Play would mark the tutorial as finished.
  Start(Every5s());
  world().prefs().SetInt("IsTutorial", 0);
  ASSERT_TRUE(world().scenes().LoadImmediately("Trellwick"));
  // Covers the 5-second interval and the 4-second countdown with 3 seconds to spare.
  Seconds(12);
  EXPECT_FALSE(Facade().isAdBreakRunning());
  EXPECT_FALSE(store().Ad_Break_Panel->activeSelf());
  // At the register, where the offers are in reach, they are held back.
  game::TutorialManager& tutorial = *game::TutorialManager::instance;
  // The loop ends at step 16, just past the register's row, with a frame after each step so that
  // the scene can follow.
  while (tutorial.step <= kTutorialAtTheCounter) {
    tutorial.Continue();
    Frames(1);
  }
  for (engine::Button* offer :
       {hud().skipTimeBtn->GetComponent<engine::Button>(), reg().SkipTimeBtn, reg().SkipWaitBtn,
        reg().PlaceAdBtn, hud().FreeCashBtn, hud().UnlockWithADBtn}) {
    EXPECT_FALSE(offer->interactable()) << offer->gameObject().name();
    // The result is ignored on purpose: a press on a disabled button must have no effect, and the
    // check for an ad below would reveal one.
    offer->Click();
  }
  Frames(2);
  EXPECT_FALSE(AdUp());
}

// ------------------------------------------------- leaving during ads ---

// The facade outlives the store: the actions it holds find their targets
// gone and do nothing (the sanitizers watch), and the store that goes away
// stops its ad break.
TEST_F(TrellwickAds, LeavingTheStoreDuringAnAdTouchesNothingThatIsGone) {
  Play(23.5f);
  ASSERT_TRUE(Facade().isAdBreakRunning());
  ASSERT_TRUE(hud().skipTimeBtn->GetComponent<engine::Button>()->Click());
  ASSERT_TRUE(AdUp());
  ASSERT_TRUE(world().scenes().LoadImmediately("MainMenu"));
  // Leaving clears the singleton, so the accessors above may no longer be used in this test.
  EXPECT_EQ(Recycling_Manager::instance, nullptr);
  EXPECT_FALSE(Facade().isAdBreakRunning()) << "the store stopped the ad break it registered";
  // The ad belongs to the package and stays up across the change of scene. Finishing it now
  // delivers the reward with no store left to receive it.
  WatchAndClose();
  Frames(10);
  EXPECT_FALSE(AdUp());
  EXPECT_FALSE(Facade().AdShowingAtTheMoment);
  // A missing entry reads as day 1, so the check holds whether or not the store had saved its day.
  EXPECT_EQ(world().prefs().GetInt("Day", 1), 1) << "no skip for a store that is gone";
}

}  // namespace
