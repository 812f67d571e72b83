// Rewarded videos and rewarded interstitials through the facade: what the
// game gets back for every outcome on both networks, exactly one reward per
// show whatever the network's events do, the reloads and their back-off.
#include <cmath>
#include <stdexcept>
#include <vector>

#include "ads/FullScreenFixture.h"
#include "engine/platform/Platform.h"
#include "services/LowMemoryStop.h"
#include "services/QualityAdjuster.h"

namespace {

using namespace package_test;

constexpr const char* kToastNoNetwork = "Rewarded Videos are Not Available. Check your Internet Connection.";
constexpr const char* kToastNoVideo = "Rewarded Videos are Not Available. Check your internet connection.";

// ------------------------------------------------------------ outcomes ---

struct Outcome {
  const char* name;
  void (*before)(nlohmann::json& patch, sdk::Profile& profile);  // the configuration and the networks
  void (*act)(FullScreenTest& t);                                // the device, just before the request
  enum class Person { None, WatchesOut, ClosesEarly } person;
  bool throwingFailure;  // the failure callback throws
  int rewards, failures;
  const char* toast;  // null: none
};

void Nothing(nlohmann::json&, sdk::Profile&) {}
void NoAct(FullScreenTest&) {}

const Outcome kOutcomes[] = {
    {"NotInitialised", Nothing,
     [](FullScreenTest& t) {
       t.Facade().SDKInitCallSent = false;
       t.Facade().AdsSDKInitialized = false;
     },
     Outcome::Person::None, false, 0, 0, nullptr},
    {"LowMemoryStop", Nothing,
     [](FullScreenTest& t) {
       t.Firebase().EnableQualityAdjuster = true;
       t.Firebase().DisableSDKOnLowMemory = true;
       pkg::QualityAdjuster::Instance()->SetPoorQuality();
     },
     Outcome::Person::None, false, 0, 0, nullptr},
    {"NoNetwork", Nothing,
     [](FullScreenTest& t) { t.world().platform().reachability(engine::NetworkReachability::NotReachable); },
     Outcome::Person::None, false, 0, 0, kToastNoNetwork},
    {"Exception",
     [](nlohmann::json&, sdk::Profile& p) {
       p.max.rewarded.load = p.admob.rewarded.load = {sdk::Fails(3, "No fill.")};
     },
     NoAct, Outcome::Person::None, true, 0, 1, nullptr},
    {"Disabled", [](nlohmann::json& patch, sdk::Profile&) { patch["Reward"]["RV"]["Enabled"] = false; },
     NoAct, Outcome::Person::None, false, 0, 0, kToastNoVideo},
    {"NoAdReady",
     [](nlohmann::json&, sdk::Profile& p) {
       p.max.rewarded.load = p.admob.rewarded.load = {sdk::Fails(3, "No fill.")};
     },
     NoAct, Outcome::Person::None, false, 0, 1, kToastNoVideo},
    {"RewardEarned", Nothing, NoAct, Outcome::Person::WatchesOut, false, 1, 0, nullptr},
    {"ClosedWithoutReward", Nothing, NoAct, Outcome::Person::ClosesEarly, false, 0, 0, nullptr},
    {"FailedWhileShowing",
     [](nlohmann::json&, sdk::Profile& p) {
       sdk::ShowStep fails;
       fails.outcome = "error";
       fails.code = 7;
       fails.message = "The creative could not play.";
       FullScreenTest::EveryShow(p, fails);
     },
     NoAct, Outcome::Person::None, false, 0, 0, nullptr},
};

class RewardedOutcome : public FullScreenTest,
                        public testing::WithParamInterface<std::tuple<int, Outcome>> {};

TEST_P(RewardedOutcome, GivesTheGameWhatTheTableSays) {
  const auto& [network, row] = GetParam();
  nlohmann::json patch = On(network);
  sdk::Profile profile = Profile();
  row.before(patch, profile);
  Start(patch, profile);
  row.act(*this);
  auto failure = [this, &row] {
    ++failures_;
    if (row.throwingFailure) throw std::runtime_error("the game's handler broke");
  };
  Facade().showRewardedVideoAds(
      pkg::Placeholders::Reward, "SkipNight_Time", [this] { ++rewards_; }, failure);
  EXPECT_EQ(failures_, row.failures) << "the failure callback runs before the request returns, or never";
  if (row.person == Outcome::Person::WatchesOut) {
    ASSERT_TRUE(AdUp());
    WatchAndClose();
  } else if (row.person == Outcome::Person::ClosesEarly) {
    ASSERT_TRUE(AdUp());
    ASSERT_TRUE(PressClose());
  }
  Seconds(1);
  EXPECT_EQ(rewards_, row.rewards);
  EXPECT_EQ(failures_, row.failures);
  EXPECT_FALSE(AdUp());
  EXPECT_FALSE(Facade().AdShowingAtTheMoment);
  const auto& toasts = Services().toast().shown();
  if (row.toast) {
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, row.toast);
  } else {
    EXPECT_TRUE(toasts.empty()) << toasts.front().text;
  }
  EXPECT_FALSE(world().platform().application().quitRequested());
  if (row.throwingFailure) {
    EXPECT_EQ(LoggedContaining("Exception While Showing RVs the game's handler broke"), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RewardedOutcome,
                         testing::Combine(testing::Values(kMax, kAdmob), testing::ValuesIn(kOutcomes)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param) == kMax ? "Max" : "Admob") +
                                  std::get<1>(p.param).name;
                         });

// ------------------------------------------------- one reward per show ---

struct Fault {
  const char* name;
  void (*script)(sdk::ShowStep& step);
  int rewards;    // paid to the game for one show watched out
  bool watchdog;  // the close never comes in time: the watchdog closes it
};

const Fault kFaults[] = {
    {"RewardTwice", [](sdk::ShowStep& s) { s.reward.duplicate = true; }, 1, false},
    {"ClosedTwice", [](sdk::ShowStep& s) { s.closed.duplicate = true; }, 1, false},
    {"PaidTwice", [](sdk::ShowStep& s) { s.paid.duplicate = true; }, 1, false},
    {"AllFromAWorkerThread",
     [](sdk::ShowStep& s) {
       s.delivery = "worker";
       s.reward.duplicate = s.closed.duplicate = true;
     },
     1, false},
    {"AllInsideTheCalls", [](sdk::ShowStep& s) { s.delivery = "inline"; }, 1, false},
    {"RewardAfterTheClose", [](sdk::ShowStep& s) { s.reward.late = 1.5; }, 0, false},
    {"PaidAfterTheClose", [](sdk::ShowStep& s) { s.paid.late = 8; }, 1, false},
    {"ClosedNever", [](sdk::ShowStep& s) { s.closed.missing = true; }, 0, true},
    {"ClosedLongAfter", [](sdk::ShowStep& s) { s.closed.late = 10; }, 0, true},
};

class RewardedFault : public FullScreenTest, public testing::WithParamInterface<std::tuple<int, Fault>> {};

TEST_P(RewardedFault, PaysAtMostOnceAndLeavesNoAdShowing) {
  const auto& [network, fault] = GetParam();
  sdk::Profile profile = Profile();
  sdk::ShowStep step;
  fault.script(step);
  EveryShow(profile, step);
  Start(On(network), profile);
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id paidOn;
  const int loadsBefore = network == kMax
                              ? Services().max().loadsRequested(Facade().ApplovoinRewardedVideoUnitID)
                              : Services().admob().loadsRequested(Facade().AdmobRVideoID);
  ASSERT_TRUE(Facade().showRewardedVideoAds(pkg::Placeholders::Reward, "PayBill_With_Reward", [&] {
    ++rewards_;
    paidOn = std::this_thread::get_id();
  }));
  WatchAndClose();
  Seconds(12);  // every late event has come, and the watchdog's wait is over

  EXPECT_EQ(rewards_, fault.rewards);
  if (rewards_ > 0) {
    EXPECT_EQ(paidOn, mainThread);
  }
  EXPECT_FALSE(Facade().AdShowingAtTheMoment) << "a late event left the ad showing";
  EXPECT_EQ(Services().record().Count("AdPaid"), 1u) << "revenue counted once";
  EXPECT_EQ(LoggedContaining("the ad counts as closed without reward"), fault.watchdog ? 1u : 0u);
  const int loadsAfter = network == kMax
                             ? Services().max().loadsRequested(Facade().ApplovoinRewardedVideoUnitID)
                             : Services().admob().loadsRequested(Facade().AdmobRVideoID);
  EXPECT_EQ(loadsAfter, loadsBefore + 1) << "one reload after the close";

  // The next show pays for itself only.
  rewards_ = 0;
  ASSERT_TRUE(
      Facade().showRewardedVideoAds(pkg::Placeholders::Reward, "PayBill_With_Reward", [&] { ++rewards_; }));
  ASSERT_TRUE(PressClose());
  Seconds(12);
  EXPECT_EQ(rewards_, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, RewardedFault,
                         testing::Combine(testing::Values(kMax, kAdmob), testing::ValuesIn(kFaults)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param) == kMax ? "Max" : "Admob") +
                                  std::get<1>(p.param).name;
                         });

class RewardedVideo : public FullScreenTest, public testing::WithParamInterface<int> {};

// The first ad's reward comes late, while the second ad is up: it belongs to
// the first, so the second, closed early, pays nothing.
TEST_P(RewardedVideo, ALateRewardOfAnEarlierAdNeverPaysForALaterOne) {
  sdk::Profile profile = Profile();
  profile.adScreen.rewardAfter = 6;
  sdk::ShowStep late;
  late.reward.late = 3;
  for (sdk::AdUnitProfile* u : {&profile.max.rewarded, &profile.admob.rewarded})
    u->show = {late, sdk::ShowStep{}};
  Start(On(GetParam()), profile);
  ASSERT_TRUE(AskReward());
  WatchAndClose();  // the reward is on its way, after the close
  Frames(3);        // the reload answers
  ASSERT_TRUE(AskReward());
  Seconds(4);  // the first ad's reward arrives now
  ASSERT_TRUE(AdUp());
  EXPECT_FALSE(Screen().rewardEarned());
  ASSERT_TRUE(PressClose());
  Seconds(2);
  EXPECT_EQ(rewards_, 0);
  EXPECT_EQ(LoggedContaining("A reward of an ad that is no longer up arrived; dropped."), 1u);
}

// A show starts with its flags cleared: a completed flag left by a show
// whose close the game never saw cannot pay for the next.
TEST_P(RewardedVideo, EachShowStartsWithItsFlagsCleared) {
  Start(On(GetParam()));
  Rewarded().rewardedVideoAdisCompleted = true;
  Rewarded().rewardedVideoAdClosed = true;
  ASSERT_TRUE(AskReward());
  EXPECT_FALSE(Rewarded().rewardedVideoAdisCompleted);
  EXPECT_FALSE(Rewarded().rewardedVideoAdClosed);
  ASSERT_TRUE(PressClose());
  Seconds(1);
  EXPECT_EQ(rewards_, 0);
}

// An ad that expired before the request is not shown; the refusal reloads,
// and the fresh ad shows.
TEST_P(RewardedVideo, AnExpiredAdIsRefusedAndReplaced) {
  sdk::Profile profile = Profile();
  profile.max.rewarded.expirySeconds = profile.admob.rewarded.expirySeconds = 30;
  profile.max.rewarded.load = profile.admob.rewarded.load = {sdk::Answers("", 40)};
  profile.max.rewarded.load.insert(profile.max.rewarded.load.begin(), sdk::Answers());
  profile.admob.rewarded.load.insert(profile.admob.rewarded.load.begin(), sdk::Answers());
  Start(On(GetParam()), profile);
  ASSERT_TRUE(Facade().isRewardedVideoAvailable(pkg::Placeholders::Reward, false));
  Seconds(31);
  if (GetParam() == kAdmob) {
    EXPECT_FALSE(Facade().isRewardedVideoAvailable(pkg::Placeholders::Reward, false));
    EXPECT_FALSE(AskReward());
    EXPECT_EQ(failures_, 1);
  }
  Seconds(41);  // MAX reloaded it by itself; AdMob's refusal did
  EXPECT_TRUE(Facade().isRewardedVideoAvailable(pkg::Placeholders::Reward, false));
  EXPECT_TRUE(AskReward());
}

INSTANTIATE_TEST_SUITE_P(Networks, RewardedVideo, testing::Values(kMax, kAdmob),
                         [](const auto& p) { return p.param == kMax ? "Max" : "Admob"; });

// ------------------------------------------------------------- reloads ---

// The times between each unit's loads over `seconds` of play, from now.
std::vector<std::vector<double>> LoadGaps(FullScreenTest& t, const std::vector<std::string>& units,
                                          double seconds) {
  const sdk::MaxSdk& max = t.Services().max();
  const double start = t.world().time().unscaledTime();
  std::vector<std::vector<double>> at(units.size(), std::vector<double>{start});
  std::vector<int> seen;
  for (const std::string& u : units) seen.push_back(max.loadsRequested(u));
  while (t.world().time().unscaledTime() - start < seconds) {
    t.Frames(1);
    for (std::size_t i = 0; i < units.size(); ++i)
      for (const int n = max.loadsRequested(units[i]); seen[i] < n; ++seen[i])
        at[i].push_back(t.world().time().unscaledTime());
  }
  std::vector<std::vector<double>> gaps(units.size());
  for (std::size_t i = 0; i < units.size(); ++i)
    for (std::size_t k = 1; k < at[i].size(); ++k) gaps[i].push_back(std::round(at[i][k] - at[i][k - 1]));
  return gaps;
}

TEST_F(FullScreenTest, SevenMaxLoadFailuresBackOffTwoToSixtyFourSeconds) {
  sdk::Profile profile = Profile();
  profile.max.rewarded.load = profile.max.interstitial.load = {sdk::Fails(sdk::MaxSdk::kNoFill, "No Fill")};
  Start(On(kMax), profile);
  const auto gaps =
      LoadGaps(*this, {Facade().ApplovoinRewardedVideoUnitID, Facade().ApplovoinInterestitialUnitID}, 200);
  for (const auto& unit : gaps) EXPECT_EQ(unit, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
  EXPECT_EQ(Rewarded().retryAttempt, Services().max().loadsRequested(Facade().ApplovoinRewardedVideoUnitID))
      << "one count per failure, never reset";
  EXPECT_EQ(Inters().retryAttempt, Services().max().loadsRequested(Facade().ApplovoinInterestitialUnitID));
}

// Offline, every request is refused and reloads; the loads in flight and
// the reload pending stay one each, so retries do not multiply.
TEST_F(FullScreenTest, RequestsWhileOfflineNeitherStackLoadsNorReloads) {
  sdk::Profile profile = Profile();
  profile.max.rewarded.load = {sdk::Fails(sdk::MaxSdk::kNoFill, "No Fill")};  // the first load, online
  Start(On(kMax), profile);
  world().platform().reachability(engine::NetworkReachability::NotReachable);
  Facade().EnableNoInternetCheck = false;  // requests go on to the network
  const std::string unit = Facade().ApplovoinRewardedVideoUnitID;
  Frames(2);
  const int before = Services().max().loadsRequested(unit);
  for (int second = 0; second < 20; ++second) {
    for (int i = 0; i < 5; ++i) AskReward();
    Seconds(1);
  }
  // Each second's first request loads (the last load failed by then); the
  // other four find it in flight. The failures' reloads fold into one.
  const int loads = Services().max().loadsRequested(unit) - before;
  EXPECT_GE(loads, 20);
  EXPECT_LE(loads, 20 + 4) << "reloads multiplied";
  EXPECT_EQ(failures_, 100);
  EXPECT_EQ(LoggedContaining("Max RewardedAd is loading already."), 80u);
}

// A load that never answers holds no unit for the run: it counts as failed
// well after the network's own minute, and the unit loads again.
TEST_F(FullScreenTest, ALoadThatNeverAnswersTimesOutAsAFailure) {
  sdk::Profile profile = Profile();
  profile.max.rewarded.load = {sdk::NeverAnswers(), sdk::Answers()};
  Start(On(kMax), profile);
  EXPECT_FALSE(Facade().isRewardedVideoAvailable(pkg::Placeholders::Reward, false));
  Seconds(pkg::UnitLoad::kLoadTimeoutSeconds - 1);
  EXPECT_EQ(LoggedContaining("counted as failed"), 0u);
  Seconds(5);  // timed out, then the reload after 2 s
  EXPECT_EQ(LoggedContaining("Max RewardedAd load got no answer; reloading in 2 s."), 1u);
  EXPECT_TRUE(Facade().isRewardedVideoAvailable(pkg::Placeholders::Reward, false));
}

// ------------------------------------------------ rewarded interstitial ---

nlohmann::json RVInterOn(int network) {
  nlohmann::json patch = FullScreenTest::On(kMax);
  patch["RVInters"] = {{"RVInter", {{"Enabled", true}, {"Network", network}}}};
  return patch;
}

TEST_F(FullScreenTest, TheRewardedInterstitialPaysOnTheFrameAfterItsCloseOrFailsThere) {
  Start(RVInterOn(kAdmob));
  ASSERT_TRUE(Facade().RVInterObj->activeSelf()) << "the hand-over activates it";
  EXPECT_TRUE(Facade().isRewardedInterestitialAvailble());
  const auto ask = [this] {
    return Facade().showRVInter(
        pkg::Placeholders::Reward, "FreeCash_Reward", [this] { ++rewards_; }, [this] { ++failures_; });
  };
  ASSERT_TRUE(ask());
  EXPECT_EQ(Screen().current()->format, "Rewarded interstitial");
  WatchAndClose();
  Seconds(0.5);
  EXPECT_EQ(rewards_, 1);
  EXPECT_EQ(failures_, 0);

  Seconds(3);  // the reload (after 2 s) has answered
  ASSERT_TRUE(ask());
  ASSERT_TRUE(PressClose());  // early
  Seconds(0.5);
  EXPECT_EQ(rewards_, 1);
  EXPECT_EQ(failures_, 1);

  // Refused at once (the reload is still to come): the toast, and the
  // failure callback on a following frame, not inside the call.
  ASSERT_FALSE(ask());
  EXPECT_EQ(failures_, 1);
  Frames(1);
  EXPECT_EQ(failures_, 2);
  ASSERT_EQ(Services().toast().shown().size(), 1u);
  EXPECT_EQ(Services().toast().shown()[0].text, kToastNoNetwork);
}

TEST_F(FullScreenTest, ARewardedInterstitialOnNetworkOnePlaysARewardedVideoUnderItsSubPlaceholder) {
  Start(RVInterOn(kMax));
  EXPECT_FALSE(Facade().RVInterObj->activeSelf());
  ASSERT_TRUE(Facade().showRVInter(pkg::Placeholders::Reward, "SkipNight_Time", [this] { ++rewards_; }));
  ASSERT_TRUE(AdUp());
  EXPECT_EQ(Screen().current()->format, "Rewarded");
  EXPECT_EQ(Facade().RV_subPlaceholder(), "SkipNight_Time");
  WatchAndClose();
  Seconds(0.5);
  EXPECT_EQ(rewards_, 1);
}

}  // namespace
