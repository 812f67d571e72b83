// The facade's return-to-app handling and the OpenAds entry's resume switch.
#include "ads/OpenAdsManager.h"
#include "ads/PlaceholderReader.h"
#include "ads/Vantorix.h"

namespace pkg {

namespace {
constexpr int kAdmobNetwork = 2;
constexpr float kResumeDelaySeconds = 1;  // real seconds
}  // namespace

// A missing OpenAds entry counts as switched off, so callers need not tell a bad JSON from a
// disabled one.
bool Vantorix::getShowMultipleOpenAds() {
  const Placeholder* entry = PlaceholderReader::Instance().getPlceHolderObj("OpenAds");
  if (!entry) {
    log("OpenAd Json Object is Null. Check JSON");
    return false;
  }
  if (!entry->OpenAd.ShowOnResume) {
    log("OpenAds are Disabled on Resume from Json");
    return false;
  }
  return true;
}

// Decides what a return to the app does. Returns that pass the checks lead to OpenAdsManager, at
// once for AdMob and after a delay for another network.
void Vantorix::OnApplicationFocus(bool hasFocus) {
  if (!IsRegistered()) return;
  // With the counter at 0 the call is used up just to set it to 1, so that first focus change
  // never leads to an ad.
  if (FocusCounter == 0) {
    FocusCounter = 1;
    return;
  }
  // Stands before the pause test, so a return without a connection does not use up a temporary
  // pause.
  if (!checkForInternetOnly()) return;
  if (!hasFocus) {
    log("The App is in Bckground");
    return;
  }
  log("The App is No Longer in Bckground");
  // A pause costs one return: no ad is shown now, and the call below asks for open ads to be
  // enabled again.
  if (pauseOpenAds) {
    log("Cannot Show Open Ads because they are Temporarily Disabled.");
    enableOpenAdsWhichWereTemporarilyPaused();
    return;
  }
  if (!AdsSDKInitialized) return;
  log("Show OpenAds on State Changed.");
  const Placeholder* entry = PlaceholderReader::Instance().getPlceHolderObj("OpenAds");
  if (!entry) {
    log("OpenAds OnResume Json Object is Null. Check JSON");
    return;
  }
  if (!entry->OpenAd.ShowOnResume) {
    log("OpenAds OnResume are Disabled from Json");
    return;
  }
  if (entry->OpenAd.Network == kAdmobNetwork) {
    if (isBannerClicked) {
      isBannerClicked = false;
      enableOpenAdsWhichWereTemporarilyPaused();
    }
    if (OpenAdsManager* m = OpenAdsManager::Instance()) m->checkForOpenAdsOnStateChanged(true);
    return;
  }
  // Two quick returns yield one check. If the second comes 0.4 seconds after the first, the first
  // wait is dropped and the check runs 1 second after the second.
  if (resumeOpenAd_) StopRoutine(resumeOpenAd_);
  resumeOpenAd_ = StartRoutine(ResumeOpenAdAfter(kResumeDelaySeconds));
}

// Tests the state again after the wait, since a pause may have been set meanwhile. The handle is
// cleared first, so a later focus change does not try to stop a routine that has done its waiting.
engine::Routine Vantorix::ResumeOpenAdAfter(float seconds) {
  co_await engine::WaitRealtime(seconds);
  resumeOpenAd_ = {};
  if (!AdsSDKInitialized || pauseOpenAds) co_return;
  if (OpenAdsManager* m = OpenAdsManager::Instance()) m->checkForOpenAdsOnStateChanged(true);
}

// Takes ownership of the entry and keeps arrival order. Entries stay here until
// EnableByteBrewAndAppsFlyer reports and clears them.
void Vantorix::setBufferDataObjs(AdData data) {
  adDataList.push_back(std::move(data));
  log("Object Added to Buffer");
}

}  // namespace pkg
