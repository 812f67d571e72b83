#pragma once
// Interstitials from AdMob (one unit, AdmobInterID) and AppLovin MAX (the
// primary unit ApplovoinInterestitialUnitID and the second unit of double
// ads, ApplovoinInterestitialUnitIDWithoutAdmob), on the package's object.
// The game reaches it through the facade (ShowInterestitial,
// isInterestitialAvailable), which guards it first.
//
// ShowInterestitial(callback), for the facade's Placeholder_Inter:
//  1. no entry, "Enabled" false, session below "StartFromSession": refused
//  2. a callback given replaces InterAdClosedCallBack; from here on a
//     refused show keeps it for the next interstitial's close
//  3. showDoubleAd set or "Network" 3: the second MAX unit if it is ready
//     (no pacing), else refused
//  4. pacing refused (Vantorix::canShowInterBecauseOfTimeCheck)
//  5. "Network" 2: the AdMob ad if it can show, else refused (a spent or
//     expired ad is dropped), AdFailedToShow, reload; other networks: the
//     primary MAX unit if ready, else refused, AdFailedToShow, reload
// A show sets the open-ad pause and AdShowingAtTheMoment.
//
// Closes, each handled once per ad (ShowLog): AdMob closed sets
// interAdClosed and the next tick runs the callback; MAX hidden runs it at
// once, then the primary unit goes on to the second ad when the entry has
// "DoubleAds" (and "Network" is not 3), else reloads; the second reloads.
// Both set lastAdShownTime, clear AdShowingAtTheMoment and start the
// open-ad pause's release. Revenue (once per ad): lastAdShownTime, the
// AdShowingAtTheMoment flag only while that ad is up, the MAX impression
// event, AdPaid, the attribution report. A failed display clears the
// unit's flag (and AdShowingAtTheMoment) and, for MAX, backs off and
// reloads; an AdMob ad that failed is dropped so that a new one can load.
//
// Loads (loadInterestitials): whatever is missing, at most one load in
// flight per unit, a load without answer for UnitLoad::kLoadTimeoutSeconds
// counted as failed. MAX failures back off 2, 4, 8, 16, 32, 64 s
// (retryAttempt is never reset), with at most one reload pending per unit;
// AdMob failures only clear the flag. A close that never comes is closed by
// the watchdog (ShowLog).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/FullScreenShow.h"
#include "ads/PlaceholderConfig.h"
#include "ads/Placeholders.h"
#include "engine/object/World.h"
#include "sdk/FullScreenAds.h"

namespace pkg {

class InterestitialsManager : public engine::Component {
 public:
  InterestitialsManager();
  ~InterestitialsManager() override;
  static InterestitialsManager* Instance();
  static InterestitialsManager* Registered() { return instance_; }

  std::function<void()> InterAdClosedCallBack;
  int retryAttempt = 0;   // MAX load and display failures this run
  double retryDelay = 0;  // seconds of the last scheduled reload
  std::shared_ptr<sdk::InterstitialAd> AdmobInterestitialAd;
  bool interAdClosed = false;
  bool AdmobAdAvailable = false;
  bool MaxAdAvailable = false;
  bool DoubleAdAvailable = false;
  bool showDoubleAd = false;
  std::optional<Placeholder> interTemp;  // entry of the last show or query

  bool ShowInterestitial(std::function<void()> callback);
  bool isInterestitialReadyToShow(Placeholders placeholder, bool loadIfMissing);
  void loadInterestitials();

  const ShowLog& shows() const { return shows_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum Unit { kAdmob = 0, kPrimary = 1, kSecond = 2 };
  int MaxUnitOf(const std::string& id) const;
  void LoadAdmob();
  void OnAdmobLoaded(std::uint64_t token, std::shared_ptr<sdk::InterstitialAd> ad,
                     std::optional<sdk::AdError> error);
  void Attach(const std::shared_ptr<sdk::InterstitialAd>& ad);
  void OnAdmobPaid(const std::string& fill, const sdk::AdValue& value);
  void OnAdmobClosed(const std::string& fill);
  void OnAdmobFailed(const std::string& fill, const sdk::AdError& error);
  void CloseAdmob();
  void OnMaxLoaded(const std::string& id, const sdk::MaxAdInfo& info);
  void OnMaxLoadFailed(const std::string& id, const sdk::MaxErrorInfo& error);
  void OnMaxDisplayFailed(const std::string& id, const sdk::MaxErrorInfo& error, const sdk::MaxAdInfo& info);
  void OnMaxHidden(const std::string& id, const sdk::MaxAdInfo& info);
  void OnMaxPaid(const std::string& id, const sdk::MaxAdInfo& info);
  void OnMaxClicked(const std::string& id, const sdk::MaxAdInfo& info);
  void CloseMax(int unit);
  void MaxFailed(int unit, const char* what);
  void BeginShow(int unit, std::string_view fill);
  engine::Routine Reload(UnitLoad* unit, float seconds);

  static inline InterestitialsManager* instance_ = nullptr;
  ShowLog shows_;
  UnitLoad admobLoad_;
  std::array<UnitLoad, 3> maxLoads_{};        // by Unit (kAdmob unused)
  std::array<std::string, 3> maxCreative_{};  // the fill each MAX unit holds
  std::vector<engine::ListenerId> maxListeners_;
};

}  // namespace pkg
