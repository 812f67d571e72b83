// The sandbox networks' full-screen units and the screen a person sees:
// fills and no fills in each network's codes, a load while one is in
// flight, expiry, a show's events as scripted, and the application's focus
// and game time while an ad is up.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "sdk/AdScreen.h"
#include "sdk/FullScreenAds.h"
#include "sdk/Sandbox.h"
#include "support/EngineFixture.h"

namespace {

// Drives the full-screen ads of the sandbox's two ad networks through load, show and close, and
// checks what each network reports. Make installs a sandbox from a scripted profile, starts both
// networks and runs a frame. After that a test makes its requests, moves time on with Frames or
// Seconds and reads the outcome from the ad screen, from heard_ or from its own callbacks.
// ListenToMax fills heard_ and must be attached before the events a test wants to see.
class SandboxAds : public testing_support::EngineTest {
 public:
  // The profile is taken by value and moved into the sandbox, so a test must finish scripting its
  // copy before this call. The frame at the end lets both initialisations answer before the first
  // load.
  sdk::Sandbox& Make(sdk::Profile profile = Started()) {
    sdk::Sandbox& s = world().Install<sdk::Sandbox>(sdk::SandboxOptions{.profile = std::move(profile)});
    s.max().InitializeSdk();
    s.admob().Initialize(nullptr);
    Frames(1);
    return s;
  }
  // The waits in the tests follow from these two times: an interstitial can be closed after 5 s,
  // and a reward is earned after 15 s.
  static sdk::Profile Started() {
    sdk::Profile p = sdk::Immediate();
    p.adScreen.closeAfter = 5;
    p.adScreen.rewardAfter = 15;
    return p;
  }
  // What the MAX interstitial events said, in order.
  void ListenToMax(sdk::MaxSdk& max) {
    // The creative identifier is kept with the word, so a test can tell a new fill from the same
    // one reported again.
    max.Interstitial.OnAdLoadedEvent.AddListener([this](const std::string&, const sdk::MaxAdInfo& i) {
      heard_.push_back("loaded " + i.creativeIdentifier);
    });
    max.Interstitial.OnAdLoadFailedEvent.AddListener([this](const std::string&, const sdk::MaxErrorInfo& e) {
      heard_.push_back("failed " + std::to_string(e.Code));
    });
    max.Interstitial.OnAdDisplayedEvent.AddListener(
        [this](const std::string&, const sdk::MaxAdInfo&) { heard_.push_back("displayed"); });
    max.Interstitial.OnAdRevenuePaidEvent.AddListener(
        [this](const std::string&, const sdk::MaxAdInfo&) { heard_.push_back("paid"); });
    max.Interstitial.OnAdHiddenEvent.AddListener(
        [this](const std::string&, const sdk::MaxAdInfo&) { heard_.push_back("hidden"); });
    max.Interstitial.OnAdDisplayFailedEvent.AddListener(
        [this](const std::string&, const sdk::MaxErrorInfo& e, const sdk::MaxAdInfo&) {
          // A failed show has its own prefix, so it cannot be mistaken for a failed load with the
          // same code.
          heard_.push_back("display failed " + std::to_string(e.Code));
        });
  }
  // Tests clear this between steps, so that each comparison covers one step only.
  std::vector<std::string> heard_;
};

TEST_F(SandboxAds, MaxUnitsFillRefuseASecondLoadInFlightAndSayNoFillOrOfflineInTheirCodes) {
  sdk::Profile p = Started();
  // The first load answers after one second, which leaves room for a second call while it is in
  // flight. The next step takes 60 s to fail and, being the last, repeats for the loads after it.
  p.max.interstitial.load = {sdk::Answers("", 1.0), sdk::Fails(sdk::MaxSdk::kNoFill, "No Fill", 60)};
  sdk::Sandbox& s = Make(p);
  ListenToMax(s.max());
  s.max().LoadInterstitial("u");
  s.max().LoadInterstitial("u");  // while the first is in flight
  Frames(1);
  // The refusal comes within a frame, long before the first load's own answer, and does not cancel
  // that load: its fill still arrives as the second event.
  EXPECT_EQ(heard_, (std::vector<std::string>{"failed " + std::to_string(sdk::MaxSdk::kAlreadyLoading)}));
  Seconds(1);
  ASSERT_EQ(heard_.size(), 2u);
  // Searching from position 0 and expecting 0 is a prefix test; the rest of the identifier is left
  // open.
  EXPECT_EQ(heard_[1].rfind("loaded sandbox-max-", 0), 0u);
  EXPECT_TRUE(s.max().IsInterstitialReady("u"));
  s.max().LoadInterstitial("u");  // with a fill ready: the same fill again
  Frames(1);
  EXPECT_EQ(heard_[2], heard_[1]);

  s.max().ShowInterstitial("u");
  EXPECT_FALSE(s.max().IsInterstitialReady("u")) << "a fill shows once";
  // Six seconds passes the 5 s close delay; an earlier Close would leave the ad up.
  Seconds(6);
  s.screen().Close();
  Frames(1);
  heard_.clear();
  s.max().LoadInterstitial("u");  // the slow no-fill of about a minute
  Seconds(59);
  EXPECT_TRUE(heard_.empty());
  // 59 s were silent; this brings the total to 60.1 s, just past the scripted 60 s.
  Seconds(1.1);
  EXPECT_EQ(heard_, (std::vector<std::string>{"failed 204"}));

  world().platform().reachability(engine::NetworkReachability::NotReachable);
  heard_.clear();
  s.max().LoadInterstitial("u");
  // Waits out the step's 60 s again. The step still scripts a no fill, yet the answer is the no
  // network code, so an unreachable network wins over the script.
  Seconds(61);
  EXPECT_EQ(heard_, (std::vector<std::string>{"failed " + std::to_string(sdk::MaxSdk::kNoNetwork)}));
}

TEST_F(SandboxAds, AnAdmobObjectIsSingleUseExpiresAndItsLoadsAnswerInAdmobsCodes) {
  sdk::Profile p = Started();
  p.admob.interstitial.expirySeconds = 30;
  p.admob.interstitial.load = {sdk::Answers(), sdk::Fails(sdk::MobileAds::kNoFill, "No fill.")};
  sdk::Sandbox& s = Make(p);
  std::vector<std::shared_ptr<sdk::InterstitialAd>> ads;
  std::vector<int> errors;
  // A fill arrives as an ad and a failure as an error, so each is stored only when present.
  // Keeping the pointer in ads holds the object alive for the expiry checks.
  const auto done = [&](std::shared_ptr<sdk::InterstitialAd> ad, std::optional<sdk::AdError> e) {
    if (ad) ads.push_back(ad);
    if (e) errors.push_back(e->code);
  };
  s.admob().LoadInterstitialAd("a", {}, done);
  // No frame has run, so the first load is still in flight and this one is refused; it ends up as
  // the single entry in errors.
  s.admob().LoadInterstitialAd("a", {}, done);
  Frames(1);
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(errors, (std::vector<int>{sdk::MobileAds::kInvalidRequest}));
  EXPECT_NE(ads[0]->GetResponseInfo().ToString().find("sandbox-admob-"), std::string::npos);
  EXPECT_TRUE(ads[0]->CanShowAd());
  Seconds(30.1);
  EXPECT_FALSE(ads[0]->CanShowAd()) << "expired";
  std::vector<int> showErrors;
  ads[0]->OnAdFullScreenContentFailed.AddListener(
      [&](const sdk::AdError& e) { showErrors.push_back(e.code); });
  ads[0]->Show();
  Frames(1);
  EXPECT_EQ(showErrors, (std::vector<int>{sdk::MobileAds::kAdNotReady}));
  EXPECT_FALSE(s.screen().showing());
  // The first load has long been answered, so this one is taken up and reaches the no-fill step.
  s.admob().LoadInterstitialAd("a", {}, done);
  Frames(1);
  EXPECT_EQ(errors.back(), sdk::MobileAds::kNoFill);
}

// A show's events as the step scripts them: late ones out of order, missing
// ones never, duplicated ones twice; an error step fails to show.
TEST_F(SandboxAds, AShowsEventsComeAsScripted) {
  sdk::Profile p = Started();
  sdk::ShowStep odd;
  odd.paid.late = 8;  // after the close
  odd.closed.duplicate = true;
  sdk::ShowStep broken;
  broken.outcome = "error";
  broken.code = -4201;
  // Each show draws the next step: the first show plays odd, the second broken.
  p.max.interstitial.show = {odd, broken};
  sdk::Sandbox& s = Make(p);
  ListenToMax(s.max());
  s.max().LoadInterstitial("u");
  Frames(1);
  // Drops the loaded event, so that the list starts at the show.
  heard_.clear();
  s.max().ShowInterstitial("u");
  Frames(1);
  EXPECT_EQ(heard_, (std::vector<std::string>{"displayed"}));
  s.screen().Close();  // not yet: the close button comes after 5 s
  EXPECT_TRUE(s.screen().showing());
  Seconds(5);
  EXPECT_TRUE(s.screen().closable());
  s.screen().Close();
  // The close came at about 5 s and this wait ends at about 9 s, so the paid event, 8 s late,
  // falls in between and is heard after both hidden events.
  Seconds(4);
  EXPECT_EQ(heard_, (std::vector<std::string>{"displayed", "hidden", "hidden", "paid"}));
  heard_.clear();
  s.max().LoadInterstitial("u");
  Frames(1);
  heard_.clear();
  s.max().ShowInterstitial("u");
  Frames(1);
  EXPECT_EQ(heard_, (std::vector<std::string>{"display failed -4201"}));
  EXPECT_FALSE(s.screen().showing());
}

// While an ad is up the application is paused and out of focus and game time
// stands still; the close gives both back before the network says so.
TEST_F(SandboxAds, AnAdOnScreenTakesTheFocusAndStopsGameTimeUntilItsClose) {
  sdk::Sandbox& s = Make();
  engine::Application& app = world().platform().application();
  std::vector<std::string> seen;
  app.onFocusChanged.AddListener([&](bool f) { seen.push_back(f ? "focus" : "no focus"); });
  app.onPause.AddListener([&](bool paused) { seen.push_back(paused ? "paused" : "resumed"); });
  bool rewarded = false;
  // Showing from inside the load callback needs no second step in the test. The ad pointer is used
  // unchecked, which holds only while the profile's rewarded load fills.
  s.admob().LoadRewardedAd("r", {}, [&](std::shared_ptr<sdk::RewardedAd> ad, std::optional<sdk::AdError>) {
    ad->OnAdFullScreenContentClosed.AddListener([&] { seen.push_back("closed"); });
    ad->Show([&](const sdk::AdmobReward&) { rewarded = true; });
  });
  Frames(2);
  ASSERT_TRUE(s.screen().showing());
  EXPECT_EQ(s.screen().current()->format, "Rewarded");
  EXPECT_TRUE(s.screen().closable()) << "a rewarded ad may be closed at any time";
  // Sampled with the ad already up. The comparison below is exact because game time has to stand
  // still, not merely slow down.
  const double gameTime = world().time().time();
  Seconds(14);
  EXPECT_EQ(world().time().time(), gameTime);
  EXPECT_FALSE(rewarded);
  // 14 of the 15 s have gone, so about one is left; the tolerance covers the few frames run before
  // the wait.
  EXPECT_NEAR(s.screen().secondsLeft(), 1, 0.05);
  Seconds(1.1);
  EXPECT_TRUE(rewarded);
  EXPECT_TRUE(s.screen().rewardEarned());
  s.screen().Close();
  Frames(2);
  EXPECT_GT(world().time().time(), gameTime);
  // The close undoes the show in reverse: focus went first and comes back last. The network's
  // closed event follows both, so its listeners run in an application that is already active.
  EXPECT_EQ(seen, (std::vector<std::string>{"no focus", "paused", "resumed", "focus", "closed"}));
}

TEST_F(SandboxAds, AnExpiredMaxFillIsReloadedByTheNetworkItself) {
  sdk::Profile p = Started();
  p.max.interstitial.expirySeconds = 20;
  sdk::Sandbox& s = Make(p);
  ListenToMax(s.max());
  s.max().LoadInterstitial("u");
  Frames(1);
  // The test asks for nothing more after its one load, so the second loaded event can only come
  // from the network replacing the fill that expired at 20 s.
  Seconds(20.1);
  ASSERT_EQ(heard_.size(), 2u);
  EXPECT_NE(heard_[0], heard_[1]) << "a new fill, with its own creative";
  EXPECT_TRUE(s.max().IsInterstitialReady("u"));
  // Counts what the caller asked for; the network's own reload leaves it at 1.
  EXPECT_EQ(s.max().loadsRequested("u"), 1);
}

TEST_F(SandboxAds, AProfileWithBadAdScriptsIsRefusedNamingEachFault) {
  // Four faults sit in three sections of one text, and the error has to name them all, so reading
  // must go on after the first. Each is looked up by its path, such as
  // max.units[0].show[0].outcome, which leaves the wording of the messages free.
  const sdk::ProfileLoad load = sdk::ReadProfileText(R"({
    "max": { "units": [ { "id": "x", "expirySeconds": -1, "show": [ { "outcome": "maybe" } ] } ] },
    "admob": { "rewarded": { "show": [ { "reward": { "late": 5000 } } ] } },
    "adScreen": { "rewardAfter": -2 } })");
  ASSERT_FALSE(load.ok());
  for (const char* fault : {"max.units[0].expirySeconds", "max.units[0].show[0].outcome",
                            "admob.rewarded.show[0].reward.late", "adScreen.rewardAfter"})
    EXPECT_NE(load.error.find(fault), std::string::npos) << fault << " in " << load.error;
}

}  // namespace
