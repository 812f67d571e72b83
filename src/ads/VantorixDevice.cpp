// The facade's rating gate and its store update check.
#include "ads/MainThread.h"
#include "ads/Vantorix.h"
#include "engine/prefs/PrefStore.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"
#include "services/GooglePlayReviewManager.h"
#include "services/LowMemoryStop.h"
#include "services/QualityAdjuster.h"

namespace pkg {

// ------------------------------------------------------------- review ---

bool Vantorix::ShowRateUsDialog(int level) {
  engine::RequireMainThread("Vantorix::ShowRateUsDialog");
  if (LowMemoryStop()) return false;
  // A missing manager is treated like a disabled review system, so the pointer is valid for the
  // rest of the method.
  GooglePlayReviewManager* reviews = GooglePlayReviewManager::Instance();
  if (!reviews || !reviews->EnableInAppReview) {
    log("Review System is Disabled.");
    return false;
  }
  log("Review System is Enabled. Starting Review Logic.");
  // The stored value defaults to 0 and survives restarts, so any other number written through
  // setUserReviewValue closes this gate for later runs too. Nothing is written here: until that
  // call is made, the same level can bring the dialog up again.
  if (getUserReviewValue() != 0) {
    log("Cannot Show Review, Already done by User.");
    return false;
  }
  // An exact match, not a minimum. With the start-up value of 3, level 3 passes while levels 2 and
  // 4 are refused.
  if (level != UserReviewLevelNo) {
    log(engine::Str("Level Not Matched.Rating Dialog will not be shown.", level, "/", UserReviewLevelNo));
    return false;
  }
  log("Level Matched.Trying to Show Rating Dialog");
  if (byPassCutomRateUsDialog)
    reviews->ShowRateUsDialog();
  else if (RateUsDialog)
    RateUsDialog->SetActive(true);
  // Tells the caller that the gates were passed, not that the user has rated or even seen a
  // dialog.
  return true;
}

void Vantorix::setUserReviewValue(int value) { engine::prefs().SetInt(kUserReviewKey, value); }

int Vantorix::getUserReviewValue() const { return engine::prefs().GetInt(kUserReviewKey, 0); }

// ------------------------------------------------------------- update ---

bool Vantorix::LowMemorySwitchOffAllows() {
  // IfExists keeps a mere question from depending on the manager being there; without one the
  // answer is yes.
  const FirebaseManager* fm = FirebaseManager::IfExists();
  if (!fm || !fm->EnableQualityAdjuster || !fm->DisableSDKOnLowMemory) return true;
  if (LowMemoryStopArmedAndPoor()) log(kLowMemoryStop);
  return false;
}

// Starts the update check at most once a run. The flag is raised before the routine starts and is
// not lowered on failure, so a failed check is not retried until the app is started again.
void Vantorix::startCheckingForAnUpdate() {
  engine::RequireMainThread("Vantorix::startCheckingForAnUpdate");
  if (updateChecked_) return;  // once a run
  updateChecked_ = true;
  appUpdateManager = &sdk::Sandbox::Get().appUpdate();
  updateCheck_ = StartRoutine(UpdateCheck());
}

// Runs the update in three steps: ask for the info, start the download, ask for completion. The
// two callbacks only fill an optional member, and the routine waits until that member has a value,
// so the logic stays in one place and resumes in order.
engine::Routine Vantorix::UpdateCheck() {
  // The callbacks can outlive the facade. They go through this reference and do nothing once it
  // yields null, where a captured this would dangle.
  engine::Ref<Vantorix> self(this);
  updateInfoAnswer_.reset();
  // The first answer is kept; a repeated callback finds the optional filled and cannot change a
  // result the routine may already be using.
  appUpdateManager->GetAppUpdateInfo(OnMainThread([self](const sdk::AppUpdateInfoResult& result) {
    if (Vantorix* v = self.get())
      if (!v->updateInfoAnswer_) v->updateInfoAnswer_ = result;
  }));
  const auto infoAnswered = [this] { return updateInfoAnswer_.has_value(); };
  co_await engine::WaitUntil(infoAnswered);
  if (const auto* error = std::get_if<sdk::AppUpdateErrorCode>(&*updateInfoAnswer_)) {
    log(engine::Str("App Update Check Failed with Error: ", sdk::Name(*error)));
    // Cleared on both ways out, so updateCheck_ does not keep the handle of a finished routine.
    updateCheck_ = {};
    co_return;
  }
  appUpdateInfoResult = std::get<sdk::AppUpdateInfo>(*updateInfoAnswer_);
  appUpdateOptions = sdk::AppUpdateOptions{sdk::AppUpdateType::Flexible, false};
  // A negative value means no number to print: 3 is logged as 3, while -1 leaves the place empty.
  const int staleness = appUpdateInfoResult->clientVersionStalenessDays;
  log(engine::Str("App Update Check is Successful.Starting Update Logic with Staneless Days: ",
                  staleness >= 0 ? engine::Str(staleness) : std::string(),
                  " and Priroty: ", appUpdateInfoResult->updatePriority));
  const std::shared_ptr<const sdk::AppUpdateRequest> request =
      appUpdateManager->StartUpdate(*appUpdateInfoResult, appUpdateOptions);
  log("App Update Started.");
  // The update flow can take the focus from the app, and OnApplicationFocus would answer the
  // return with an open ad. The pause prevents that until the request is done.
  pauseOpenAdsTemporarily();
  // The lambda holds its own shared pointer, so the request stays alive for as long as the wait
  // polls it.
  const auto done = [request] { return request->IsDone(); };
  co_await engine::WaitUntil(done);
  log("App Update Finished.");
  enableOpenAdsWhichWereTemporarilyPaused();
  updateCompleteAnswer_.reset();
  appUpdateManager->CompleteUpdate(OnMainThread([self](sdk::AppUpdateErrorCode code) {
    if (Vantorix* v = self.get())
      if (!v->updateCompleteAnswer_) v->updateCompleteAnswer_ = code;
  }));
  const auto completed = [this] { return updateCompleteAnswer_.has_value(); };
  co_await engine::WaitUntil(completed);
  // Still running: the update was not installed.
  log(engine::Str("Update Failed with Error: ", sdk::Name(*updateCompleteAnswer_)));
  updateCheck_ = {};
}

}  // namespace pkg
