#pragma once
// AdMob's rewarded interstitial (AdmobRVInterID), on its own object
// (the facade's RVInterObj), which stays inactive until enabelRVInterAds
// activates it (the hand-over does when the "RVInters" entry is enabled on
// AdMob). The facade's showRVInter reaches it.
//
//  load   skipped while CurrentlyTheAdIsBeingLoaded (a load in flight, or a
//         loaded ad waiting to be shown); a failure clears it, no retry; no
//         answer within UnitLoad::kLoadTimeoutSeconds counts as a failure
//  show   both callbacks stored; the ad up when it can show (true); else
//         refused: a spent or expired ad is dropped, adFailed and
//         invokeLoadCall set, AdFailedToShow (false)
//  events (once per ad, ShowLog): opened clears CurrentlyTheAdIsBeingLoaded
//         and sets the open-ad pause; the shown ad's reward sets adRewarded;
//         closed releases the pause and sets adCompleted (rewarded) or
//         adFailed, and invokeLoadCall; failed to open sets adFailed and
//         invokeLoadCall; paid logs, reports (no lastAdShownTime)
//  tick   adCompleted: the reward callback; adFailed: the failure
//         callback (each runs once, then both are dropped); invokeLoadCall:
//         a reload after 2 to the power min(6, retryAttempt + 1) seconds,
//         one pending at most
// The close watchdog (ShowLog) closes an ad whose close never comes,
// without reward.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/FullScreenShow.h"
#include "ads/Placeholders.h"
#include "engine/object/World.h"
#include "sdk/FullScreenAds.h"

namespace pkg {

class AdmobRVInter : public engine::Component {
 public:
  std::shared_ptr<sdk::RewardedInterstitialAd> _rewardedInterstitialAd;
  int retryAttempt = 0;
  double retryDelay = 0;  // seconds
  bool CurrentlyTheAdIsBeingLoaded = false;
  bool adCompleted = false;
  bool adFailed = false;
  bool invokeLoadCall = false;
  bool adRewarded = false;
  std::function<void()> rvCompletedCallBack;
  std::function<void()> rvFailedCallBack;

  void loadAdmobRVInter();
  bool showAdmobRVInter(Placeholders placeholder, std::function<void()> reward,
                        std::function<void()> failure);
  bool isRewardedIntertitialAvailable() const;

  const ShowLog& shows() const { return shows_; }

  void Update() override;

 private:
  void OnLoaded(std::uint64_t token, std::shared_ptr<sdk::RewardedInterstitialAd> ad,
                std::optional<sdk::AdError> error);
  void Attach(const std::shared_ptr<sdk::RewardedInterstitialAd>& ad);
  void OnReward(const std::string& fill);
  void OnClosed(const std::string& fill);
  void OnFailedToOpen(const std::string& fill, const sdk::AdError& error);
  void OnPaid(const std::string& fill, const sdk::AdValue& value);
  void Close();
  engine::Routine Reload(float seconds);

  ShowLog shows_;
  UnitLoad load_;
};

}  // namespace pkg
