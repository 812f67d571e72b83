/*
 * Runs the store's review flow as two coroutines, each turning a store callback into a wait: the
 * callback fills an optional field and the coroutine resumes once that field holds a value.
 * LoadRoutine leaves the client and the ticket in fields, and ShowRateUsDialog takes the ticket
 * and hands it to LaunchRoutine. A dialog can therefore launch only after a load has ended with a
 * ticket.
 */
#include "services/GooglePlayReviewManager.h"

#include "ads/MainThread.h"
#include "ads/Vantorix.h"
#include "sdk/Sandbox.h"

namespace pkg {

GooglePlayReviewManager::GooglePlayReviewManager() {
  if (!instance_) instance_ = this;
}

// Only the registered component clears the pointer, so destroying a duplicate leaves the
// registration intact.
GooglePlayReviewManager::~GooglePlayReviewManager() {
  if (instance_ == this) instance_ = nullptr;
}

// Null when there is no current world or it holds no such component, so callers must check.
GooglePlayReviewManager* GooglePlayReviewManager::Instance() {
  if (!instance_)
    if (engine::World* w = engine::World::currentOrNull())
      if (GooglePlayReviewManager* found = w->FindObjectOfType<GooglePlayReviewManager>()) instance_ = found;
  return instance_;
}

void GooglePlayReviewManager::loadData() { StartRoutine(LoadRoutine()); }

engine::Routine GooglePlayReviewManager::LoadRoutine() {
  if (!EnableInAppReview) {
    Vantorix::Log("Cannot Show inApp Review its Disabled.");
    co_return;
  }
  sdk::Review& review = sdk::Sandbox::Get().review();
  review.CreateClient();
  _reviewManager = &review;
  // An answer left from an earlier load would end the wait below at once.
  flow_.reset();
  waitingForFlow_ = true;
  // The answer may arrive after this component is gone; the callback then gets null from the
  // reference and drops it.
  engine::Ref<GooglePlayReviewManager> self(this);
  review.RequestReviewFlow(OnMainThread([self](const sdk::ReviewFlowResult& result) {
    if (GooglePlayReviewManager* m = self.get())
      if (m->waitingForFlow_) m->flow_ = result;
  }));
  const auto answered = [this] { return flow_.has_value(); };
  co_await engine::WaitUntil(answered);
  waitingForFlow_ = false;
  // A NoError answer without a ticket also counts as a failure.
  if (flow_->error != sdk::ReviewErrorCode::NoError || !flow_->ticket) {
    Vantorix::Log(engine::Str("inAppReviewDialog Error While Loading.: ", sdk::Name(flow_->error)));
    co_return;
  }
  _playReviewInfo = flow_->ticket;
}

bool GooglePlayReviewManager::ShowRateUsDialog() {
  engine::RequireMainThread("GooglePlayReviewManager::ShowRateUsDialog");
  if (!EnableInAppReview) {
    Vantorix::Log("Cannot Show inApp Review its Disabled.");
    return false;
  }
  Vantorix* v = Vantorix::Instance();
  if (v) v->pauseOpenAdsTemporarily();
  if (!_reviewManager || !_playReviewInfo) {
    Vantorix::Log(
        "inAppReviewDialog: Review Manager is Null or _playReviewInfo is Null because it has Failed or Shown "
        "once.");
    // Nothing is launched, so nothing else would ever end the pause set above.
    if (v) v->enableOpenAdsWhichWereTemporarilyPaused();
    return false;
  }
  const sdk::ReviewTicket ticket = *_playReviewInfo;
  _playReviewInfo.reset();
  StartRoutine(LaunchRoutine(ticket));
  if (v) v->enableOpenAdsWhichWereTemporarilyPaused();
  // True means the launch was started, not that the sheet appeared; the outcome shows only in the
  // log and the events.
  return true;
}

engine::Routine GooglePlayReviewManager::LaunchRoutine(sdk::ReviewTicket ticket) {
  Vantorix::Log("inAppReviewDialog: Tyring to launch Review Dialog.");
  launched_.reset();
  waitingForLaunch_ = true;
  engine::Ref<GooglePlayReviewManager> self(this);
  // The first answer wins: once launched_ is set, a later code is ignored.
  _reviewManager->LaunchReviewFlow(ticket, OnMainThread([self](sdk::ReviewErrorCode code) {
                                     if (GooglePlayReviewManager* m = self.get())
                                       if (m->waitingForLaunch_ && !m->launched_) m->launched_ = code;
                                   }));
  const auto answered = [this] { return launched_.has_value(); };
  co_await engine::WaitUntil(answered);
  waitingForLaunch_ = false;
  Vantorix* v = Vantorix::Instance();
  if (*launched_ != sdk::ReviewErrorCode::NoError) {
    Vantorix::Log(engine::Str("inAppReviewDialog Error While Showing..: ", sdk::Name(*launched_)));
    if (v) v->logEvent("inAppReviewDialogFailed");
    co_return;
  }
  Vantorix::Log("inAppReviewDialog Showing");
  if (v) {
    v->pauseOpenAdsTemporarily();
    v->enableOpenAdsWhichWereTemporarilyPaused();
    v->logEvent("inAppReviewDialogShown");
  }
}

}  // namespace pkg
