#pragma once
// A started, initialised package with the sandbox's full-screen ads: a
// placeholder document patched for the test, the networks answering at
// once, and the screen's durations cut short (1 s to an interstitial's
// close, 2 s to a reward).
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "ads/AdmobRVInter.h"
#include "ads/InterestitialsManager.h"
#include "ads/PackageFixture.h"
#include "ads/RVManager.h"
#include "ads/SandboxAdView.h"
#include "engine/ui/Button.h"
#include "sdk/AdScreen.h"
#include "sdk/FullScreenAds.h"

namespace package_test {

inline constexpr int kMax = 1, kAdmob = 2;

class FullScreenTest : public PackageTest {
 public:
  using EngineTest::Frames;
  using EngineTest::Seconds;
  using EngineTest::world;
  static sdk::Profile Profile() {
    sdk::Profile p = sdk::Immediate();
    p.adScreen.closeAfter = 1;
    p.adScreen.rewardAfter = 2;
    return p;
  }
  // The rewarded placeholder and the ad break on one network, no pacing.
  static nlohmann::json On(int network) {
    return {{"AdBreak", {{"Inter", {{"Enabled", true}, {"Network", network}, {"StartFromSession", 0}}}}},
            {"Reward", {{"RV", {{"Enabled", true}, {"Network", network}}}}},
            {"Configs", {{"Config", {{"SDK_adTimerInter", 0}}}}}};
  }
  // One show step for every show of the units of both networks.
  static void EveryShow(sdk::Profile& p, const sdk::ShowStep& step) {
    for (sdk::AdUnitProfile* u : {&p.max.interstitial, &p.max.rewarded, &p.admob.interstitial,
                                  &p.admob.rewarded, &p.admob.rewardedInterstitial})
      u->show = {step};
  }

  void Start(const nlohmann::json& patch = On(kMax), sdk::Profile profile = Profile()) {
    Sandbox(std::move(profile));
    RemoteAdsConfig(ShippedWith(patch));
    StartSplash();
    RunUntilMenu();
    ASSERT_TRUE(MenuUp()) << CapturedLog();
    InitPackage();
    Frames(3);  // the first loads answer
  }

  pkg::InterestitialsManager& Inters() { return *pkg::InterestitialsManager::Instance(); }
  pkg::RVManager& Rewarded() { return *pkg::RVManager::Instance(); }
  sdk::AdScreen& Screen() { return Services().screen(); }
  bool AdUp() { return Screen().showing(); }

  // A rewarded video for the skip of the night, counting what it pays.
  bool AskReward() {
    return Facade().showRewardedVideoAds(
        pkg::Placeholders::Reward, "SkipNight_Time", [this] { ++rewards_; }, [this] { ++failures_; });
  }
  bool AskInter() {
    return Facade().ShowInterestitial(pkg::Placeholders::AdBreak, "Ad_Break", [this] { ++closes_; });
  }
  // The person presses the close button as it is drawn.
  bool PressClose() {
    Frames(1);  // the view follows the screen
    auto* view = world().FindObjectOfType<pkg::SandboxAdView>();
    return view && view->closeButton && view->closeButton->Click();
  }
  // Watches the ad until its close button (and a reward) is there, then closes it.
  void WatchAndClose() {
    while (AdUp() && !(Screen().closable() && (Screen().rewardEarned() || !IsRewardedUp()))) Frames(1);
    PressClose();
  }
  bool IsRewardedUp() {
    const sdk::AdScreen::Ad* ad = Screen().current();
    return ad && ad->kind == sdk::AdScreen::Kind::Rewarded;
  }

  int rewards_ = 0, failures_ = 0, closes_ = 0;
};

}  // namespace package_test
