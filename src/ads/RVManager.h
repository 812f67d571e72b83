#pragma once
// Rewarded videos from AdMob (AdmobRVideoID) or AppLovin MAX
// (ApplovoinRewardedVideoUnitID), chosen by the "Network" of the facade's
// Placeholder_RV entry, on the package's object. The game reaches it only
// through the facade (showRewardedVideoAds, isRewardedVideoAvailable).
//
// showRewardedVideoAds(reward, failure):
//  1. not initialised, no entry, "RV" disabled: refused, no callback
//  2. the network's ad ready: a show begins (the reward and close flags
//     cleared, the reward callback stored, the open-ad pause and
//     AdShowingAtTheMoment set); true
//  3. not ready: the failure callback at once, AdFailedToShow (the MAX
//     event, for both networks), a reload; false
// Outcomes, each handled once per ad (ShowLog):
//   reward   only the shown ad's reward sets rewardedVideoAdisCompleted
//   MAX hidden     the reward callback at once when the reward came first
//   AdMob closed   rewardedVideoAdClosed; the next tick runs the callback
//                  when the reward came, else logs that it did not
//   both     lastAdShownTime, a reload of both networks,
//            AdShowingAtTheMoment cleared, the open-ad pause's release
//   failed to show  AdShowingAtTheMoment cleared (MAX also releases the
//            open-ad pause); no callback
//   no close at all  the watchdog closes it without reward (ShowLog)
// Revenue once per ad: lastAdShownTime, AdShowingAtTheMoment only while the
// ad is up, the attribution report, AdPaid (MAX: the impression event
// first).
//
// Loads (loadRewardedVideoAds): every call loads both networks again (a
// loaded AdMob ad is replaced by a fresh one), except a unit whose last load
// is still in flight; a load without answer for UnitLoad::kLoadTimeoutSeconds
// counts as failed. MAX load failures back off 2, 4, 8, 16, 32, 64 s
// (retryAttempt never reset, one reload pending at most); AdMob failures
// are only logged.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/FullScreenShow.h"
#include "ads/Placeholders.h"
#include "engine/object/World.h"
#include "sdk/FullScreenAds.h"

namespace pkg {

class RVManager : public engine::Component {
 public:
  RVManager();
  ~RVManager() override;
  static RVManager* Instance();
  static RVManager* Registered() { return instance_; }

  std::function<void()> rewardedVideoAdCallbackAction;
  bool rewardedVideoAdisCompleted = false;
  bool rewardedVideoAdClosed = false;
  int retryAttempt = 0;   // MAX load failures this run
  double retryDelay = 0;  // seconds of the last scheduled reload
  std::shared_ptr<sdk::RewardedAd> rewardedVideoAd;

  bool showRewardedVideoAds(std::function<void()> reward, std::function<void()> failure);
  bool isRewardedVideoAdAvailable(Placeholders placeholder, bool loadIfMissing);
  void loadRewardedVideoAds();

  const ShowLog& shows() const { return shows_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum Unit { kAdmob = 0, kMax = 1 };
  void LoadAdmob();
  void OnAdmobLoaded(std::uint64_t token, std::shared_ptr<sdk::RewardedAd> ad,
                     std::optional<sdk::AdError> error);
  void Attach(const std::shared_ptr<sdk::RewardedAd>& ad);
  void OnReward(int unit, const std::string& fill);
  void OnAdmobPaid(const std::string& fill, const sdk::AdValue& value);
  void OnAdmobClosed(const std::string& fill);
  void OnFailedToShow(const std::string& fill, int unit, const std::string& why);
  void CloseAdmob();
  void CloseMax();
  void OnMaxLoaded(const std::string& id, const sdk::MaxAdInfo& info);
  void OnMaxLoadFailed(const std::string& id, const sdk::MaxErrorInfo& error);
  void OnMaxHidden(const std::string& id, const sdk::MaxAdInfo& info);
  void OnMaxPaid(const std::string& id, const sdk::MaxAdInfo& info);
  void OnMaxClicked(const std::string& id, const sdk::MaxAdInfo& info);
  void MaxLoadFailed(const std::string& why);
  void BeginShow(int unit, std::string_view fill, std::function<void()> reward);
  bool IsMaxUnit(const std::string& id) const;
  engine::Routine Reload(float seconds);

  static inline RVManager* instance_ = nullptr;
  ShowLog shows_;
  UnitLoad admobLoad_, maxLoad_;
  std::string maxCreative_;  // the fill the MAX unit holds
  std::vector<engine::ListenerId> maxListeners_;
};

}  // namespace pkg
