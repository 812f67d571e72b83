// The facade's full-screen requests: the show guards, the queries, the
// pacing test and the ad break.
#include <cmath>

#include "ads/AdmobRVInter.h"
#include "ads/InterestitialsManager.h"
#include "ads/PlaceholderReader.h"
#include "ads/RVManager.h"
#include "ads/Vantorix.h"
#include "engine/platform/Platform.h"
#include "services/LowMemoryStop.h"

namespace pkg {

namespace {
// Compared with the Network number of the RVInters entry; a different number sends the request to
// plain rewarded videos.
constexpr int kAdmobNetwork = 2;
constexpr const char* kNoRewardedNoNetwork =
    "Rewarded Videos are Not Available. Check your Internet Connection.";
constexpr const char* kNoRewarded = "Rewarded Videos are Not Available. Check your internet connection.";
}  // namespace

// Gets its result by running the guards in order and then asking the InterestitialsManager.
// adClosed is moved on only in that last call, so when a guard refuses, the callback is never run
// and the caller has to carry on by itself on false.
bool Vantorix::ShowInterestitial(Placeholders placeholder, std::string_view subPlaceholder,
                                 std::function<void()> adClosed) {
  engine::RequireMainThread("Vantorix::ShowInterestitial");
  try {
    if (!checkForNoInternetDialog()) {
      log("No Internet to Show Inter Ads");
      return false;
    }
    if (LowMemoryStop()) return false;
    // Stored after the connection and memory guards, so a request refused there leaves the
    // previous placement in place. The manager's call below receives just the callback, which is
    // why the placement has to be in these fields before it.
    Placeholder_Inter = placeholder;
    Inter_subPlaceholder(std::string(subPlaceholder));
    log(engine::Str("Trying to show ad for ", Name(placeholder)));
    if (!RequireInitialized()) return false;
    InterestitialsManager* inters = InterestitialsManager::Instance();
    if (!inters) {
      log("There is no InterestitialsManager to show interstitials.");
      return false;
    }
    return inters->ShowInterestitial(std::move(adClosed));
  } catch (const std::exception& e) {
    log(engine::Str("Exception While Showing Inter ", e.what()));
    return false;
  }
}

// The guards return false without running either callback, so a caller that waits for failed must
// also handle the return value. Unlike ShowInterestitial, the placement is stored before any
// guard, and a refused request still replaces the previous one.
bool Vantorix::showRewardedVideoAds(Placeholders placeholder, std::string_view subPlaceholder,
                                    std::function<void()> rewarded, std::function<void()> failed) {
  engine::RequireMainThread("Vantorix::showRewardedVideoAds");
  try {
    Placeholder_RV = placeholder;
    RV_subPlaceholder(std::string(subPlaceholder));
    log(engine::Str("Trying to show ad for ", Name(placeholder)));
    // SDKInitCallSent is raised by initVantorix. Before that the request is refused whatever
    // RequireInitialized answers; its result is dropped on purpose.
    if (!SDKInitCallSent) {
      RequireInitialized();
      return false;
    }
    // Tested ahead of the connection, so a low-memory refusal stays silent instead of showing the
    // toast about the internet.
    if (LowMemoryStop()) return false;
    if (!checkForNoInternetDialog()) {
      _ShowAndroidToastMessage(kNoRewardedNoNetwork);
      return false;
    }
    RVManager* rv = RVManager::Instance();
    // A missing manager and a refusal by the manager end the same way, in the toast below. If rv
    // is null the moves are not evaluated.
    if (rv && rv->showRewardedVideoAds(std::move(rewarded), std::move(failed))) return true;
    _ShowAndroidToastMessage(kNoRewarded);
    return false;
  } catch (const std::exception& e) {
    log(engine::Str("Exception While Showing RVs ", e.what()));
    return false;
  }
}

// Chooses the ad by the Network number of the RVInters entry: 2 goes to the AdmobRVInter
// component, while 1, for instance, is passed on to showRewardedVideoAds. A missing or disabled
// entry returns false with a log line and no toast.
bool Vantorix::showRVInter(Placeholders placeholder, std::string_view subPlaceholder,
                           std::function<void()> rewarded, std::function<void()> failed) {
  engine::RequireMainThread("Vantorix::showRVInter");
  try {
    Placeholder_RVInter = placeholder;
    RVInter_subPlaceholder(std::string(subPlaceholder));
    if (!SDKInitCallSent) {
      RequireInitialized();
      return false;
    }
    if (LowMemoryStop()) return false;
    if (!checkForNoInternetDialog()) {
      _ShowAndroidToastMessage(kNoRewarded);
      return false;
    }
    const Placeholder* entry = PlaceholderReader::Instance().getPlceHolderObj("RVInters");
    if (!entry || !entry->RVInter.Enabled) {
      log("Rewarded Inters are Nor Admob or They are Not Enabled.");
      return false;
    }
    // The delegate runs its own guards again and also writes the placement to Placeholder_RV and
    // its sub-placeholder, so after this path both sets of fields name the same placement. It
    // shows its own toast on failure, hence the direct return.
    if (entry->RVInter.Network != kAdmobNetwork)
      return showRewardedVideoAds(placeholder, RVInter_subPlaceholder(), std::move(rewarded),
                                  std::move(failed));
    // The component is looked up only while its object is active in the hierarchy. An inactive or
    // absent object gives null, which skips the show call and ends in the toast.
    AdmobRVInter* rvInter =
        RVInterObj && RVInterObj->activeInHierarchy() ? RVInterObj->GetComponent<AdmobRVInter>() : nullptr;
    if (rvInter && rvInter->showAdmobRVInter(placeholder, std::move(rewarded), std::move(failed)))
      return true;
    _ShowAndroidToastMessage(kNoRewardedNoNetwork);
    return false;
  } catch (const std::exception& e) {
    log(engine::Str("Exception While Showing RV Inter ", e.what()));
    return false;
  }
}

// A question to the manager alone: connection, memory and initialization are not tested here, so
// true does not promise that showRewardedVideoAds will get past its guards. With loadIfMissing the
// query may have a side effect, since the manager is told to load.
bool Vantorix::isRewardedVideoAvailable(Placeholders placeholder, bool loadIfMissing) {
  try {
    RVManager* rv = RVManager::Instance();
    return rv && rv->isRewardedVideoAdAvailable(placeholder, loadIfMissing);
  } catch (const std::exception& e) {
    log(engine::Str("Exception While Checking RVs ", e.what()));
    return false;
  }
}

// Same contract as isRewardedVideoAvailable: no manager or a thrown std::exception counts as not
// available, and the show guards are not consulted.
bool Vantorix::isInterestitialAvailable(Placeholders placeholder, bool loadIfMissing) {
  try {
    InterestitialsManager* inters = InterestitialsManager::Instance();
    return inters && inters->isInterestitialReadyToShow(placeholder, loadIfMissing);
  } catch (const std::exception& e) {
    log(engine::Str("Exception While Checking Inter ", e.what()));
    return false;
  }
}

// Answers for the AdMob component alone; the Network choice made in showRVInter plays no part. An
// inactive object counts as not available, matching the lookup there.
bool Vantorix::isRewardedInterestitialAvailble() {
  if (!RVInterObj || !RVInterObj->activeInHierarchy()) return false;
  const AdmobRVInter* rvInter = RVInterObj->GetComponent<AdmobRVInter>();
  return rvInter && rvInter->isRewardedIntertitialAvailable();
}

bool Vantorix::canShowInterBecauseOfTimeCheck() {
  // Wall-clock time, so a device clock set back makes elapsed negative and the answer false until
  // the clock has passed lastAdShownTime again.
  const double elapsed = engine::platform().wallClock().UtcNow() - lastAdShownTime;
  // Strictly greater: with adTimerInter at 30, an elapsed time of 30.0 is refused and 30.1 passes.
  // Start-up sets the timer to 0 and lastAdShownTime to the current time, so the test passes as
  // soon as the clock has moved on.
  const bool result = elapsed > static_cast<double>(adTimerInter);
  log(engine::Str("LastAdShow Time: ", elapsed, "/", adTimerInter,
                  " So Returning: ", result ? "True" : "False"));
  return result;
}

// ----------------------------------------------------------- the ad break ---

void Vantorix::setAdBreakCallBack(std::function<void()> callback, bool runOnlyOnce) {
  engine::RequireMainThread("Vantorix::setAdBreakCallBack");
  // With the feature off the new callback is dropped and a chain that is already running goes on
  // untouched.
  if (!EnableAdBreak) {
    log("AdBreak is Disabled..Make sure it is enabled.");
    return;
  }
  // One chain a run: each return to the yard registers again.
  if (adBreak_) {
    StopRoutine(adBreak_);
    adBreak_ = {};
    log("AdBreak Stopped: a new one takes its place.");
  }
  // The routine reads this member each time its wait ends and does not receive the callback as an
  // argument, so the old chain must be stopped before the member changes hands.
  adBreakCallback_ = std::move(callback);
  adBreak_ = StartRoutine(AdBreakTimerRoutine(runOnlyOnce));
  log("AdBreak Started");
}

// Waits, calls back and starts over until it is replaced, stopped or asked to run once. With
// AdBreakTimer at 60 the calls come about 60, 120 and 180 seconds after the start; with
// runOnlyOnce just the first one comes. The timer is read on each pass, so a change applies from
// the next wait.
engine::Routine Vantorix::AdBreakTimerRoutine(bool runOnlyOnce) {
  const engine::RoutineHandle* const handle = &adBreak_;
  for (;;) {
    co_await engine::Wait(static_cast<float>(AdBreakTimer));
    // A copy: the callback may register a new ad break, which replaces this one.
    const std::function<void()> callback = adBreakCallback_;
    // Read after the wait, when StartRoutine has returned and adBreak_ holds the handle of this
    // run. Taken at the top of the routine it could still be the old value.
    const engine::RoutineHandle mine = *handle;
    if (callback) callback();
    // setAdBreakCallBack puts a new handle here and stopAdBreakLogic an empty one. Leaving at once
    // matters: going on to the last line would wipe the handle of the new chain, which could then
    // no longer be stopped.
    if (*handle != mine) co_return;  // replaced or stopped from inside the callback
    if (runOnlyOnce) break;
    log("AdBreak Timer Restarted.");
  }
  // Reached only by a run-once chain. An empty handle tells setAdBreakCallBack and
  // stopAdBreakLogic that there is nothing to stop.
  adBreak_ = {};
}

// May be called from inside the ad-break callback: the routine runs a copy, so clearing the member
// does not destroy the function being executed. The callback is cleared even when no chain is
// running.
void Vantorix::stopAdBreakLogic() {
  adBreakCallback_ = nullptr;
  if (!adBreak_) {
    log("There is no AdBreak to stop.");
    return;
  }
  StopRoutine(adBreak_);
  adBreak_ = {};
  log("AdBreak Stopped.");
}

// Asks the scheduler as well as the handle, so a handle left over from a routine that has ended
// does not count as running.
bool Vantorix::isAdBreakRunning() const { return adBreak_ && engine::world().routines().IsRunning(adBreak_); }

}  // namespace pkg
