/*
 * Plays a store update from scripted profile steps: an information query, a request waiting on a
 * screen, then a download counted in frames. The caller polls a read-only pointer to the request
 * while Accept, Decline and OnFrame change it through running_. Once that request is done running_
 * is dropped, and downloaded_ carries a success on to CompleteUpdate. The order matters:
 * StartUpdate accepts only information that GetAppUpdateInfo marked, and CompleteUpdate needs a
 * finished download.
 */
#include "sdk/AppUpdate.h"

#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "sdk/Sandbox.h"

namespace sdk {

namespace {

// GetAppUpdateInfo stamps this value and StartUpdate compares it, so a default-built
// AppUpdateInfo, whose issuedBy is 0, is turned down even with its availability set by hand.
constexpr int kIssuedMark = 0x5A17;  // information this service gave

struct CodeName {
  AppUpdateErrorCode code;
  std::string_view name;
};
constexpr CodeName kCodes[] = {
    {AppUpdateErrorCode::NoError, "NoError"},
    {AppUpdateErrorCode::ErrorUnknown, "ErrorUnknown"},
    {AppUpdateErrorCode::ErrorApiNotAvailable, "ErrorApiNotAvailable"},
    {AppUpdateErrorCode::ErrorUpdateUnavailable, "ErrorUpdateUnavailable"},
    {AppUpdateErrorCode::ErrorUpdateNotAllowed, "ErrorUpdateNotAllowed"},
    {AppUpdateErrorCode::ErrorInstallNotAllowed, "ErrorInstallNotAllowed"},
    {AppUpdateErrorCode::ErrorDownloadNotPresent, "ErrorDownloadNotPresent"},
    {AppUpdateErrorCode::ErrorUserCanceled, "ErrorUserCanceled"},
    {AppUpdateErrorCode::ErrorPlayStoreNotFound, "ErrorPlayStoreNotFound"},
};

// A code of 0 means the step named none, so the fallback is used; other numbers follow the enum's
// order, 3 giving ErrorUpdateUnavailable.
AppUpdateErrorCode CodeOf(int code, AppUpdateErrorCode fallback) {
  return code == 0 ? fallback : static_cast<AppUpdateErrorCode>(code);
}

}  // namespace

std::string_view Name(AppUpdateErrorCode code) {
  for (const CodeName& c : kCodes)
    if (c.code == code) return c.name;
  return "ErrorUnknown";
}

void AppUpdate::GetAppUpdateInfo(std::function<void(const AppUpdateInfoResult&)> callback) {
  ++infoRequests_;
  const UpdateProfile& p = sandbox_.profile().update;
  const Answer a = sandbox_.Draw(p.info, infoCursor_);
  AppUpdateInfoResult result = CodeOf(a.code, AppUpdateErrorCode::ErrorUnknown);
  if (a.outcome == Outcome::Answer) {
    AppUpdateInfo info;
    info.availability =
        a.value == "available" ? UpdateAvailability::UpdateAvailable : UpdateAvailability::UpdateNotAvailable;
    info.clientVersionStalenessDays = p.stalenessDays;
    info.updatePriority = p.priority;
    info.issuedBy = kIssuedMark;
    result = info;
  }
  sandbox_.Deliver(a, [result, callback = std::move(callback)] {
    if (callback) callback(result);
  });
}

std::shared_ptr<const AppUpdateRequest> AppUpdate::StartUpdate(const AppUpdateInfo& info,
                                                               const AppUpdateOptions& options) {
  ++starts_;
  lastOptions_ = options;
  auto request = std::make_shared<AppUpdateRequest>();
  // A request waiting on the screen or downloading blocks a second start. The failed start returns
  // early and leaves running_, downloaded_ and the focus as they were.
  const bool running = running_ && !running_->IsDone();
  if (running || info.issuedBy != kIssuedMark || info.availability != UpdateAvailability::UpdateAvailable) {
    request->status_ = AppUpdateStatus::Failed;
    request->error_ = AppUpdateErrorCode::ErrorUpdateUnavailable;
    return request;
  }
  running_ = request;
  downloaded_ = false;
  screenUp_ = true;
  engine::platform().application().SetFocus(false);
  return request;
}

void AppUpdate::Accept() {
  if (!screenUp_ || !running_) return;
  screenUp_ = false;
  engine::platform().application().SetFocus(true);
  running_->status_ = AppUpdateStatus::Downloading;
  running_->framesLeft_ = sandbox_.profile().update.downloadFrames;
  // With 0 frames the request finishes inside Accept. With 3, OnFrame counts 2, 1, 0 and its third
  // call ends the download.
  if (running_->framesLeft_ <= 0) OnFrame();
}

void AppUpdate::Decline() {
  if (!screenUp_ || !running_) return;
  screenUp_ = false;
  engine::platform().application().SetFocus(true);
  running_->status_ = AppUpdateStatus::Canceled;
  running_->error_ = AppUpdateErrorCode::ErrorUserCanceled;
  // Letting go of running_ allows a new start; the caller's own pointer still reads Canceled.
  running_.reset();
}

void AppUpdate::OnFrame() {
  if (!running_ || running_->status_ != AppUpdateStatus::Downloading) return;
  if (--running_->framesLeft_ > 0) return;
  running_->framesLeft_ = 0;
  running_->status_ = AppUpdateStatus::Downloaded;
  downloaded_ = true;
  running_.reset();
}

void AppUpdate::CompleteUpdate(std::function<void(AppUpdateErrorCode)> callback) {
  ++completions_;
  // downloaded_ is cleared by the next successful StartUpdate, not by this call, so completing can
  // be tried again after an error.
  if (!downloaded_) {
    sandbox_.Deliver(Answer{}, [callback = std::move(callback)] {
      if (callback) callback(AppUpdateErrorCode::ErrorDownloadNotPresent);
    });
    return;
  }
  const Answer a = sandbox_.Draw(sandbox_.profile().update.complete, completeCursor_);
  const AppUpdateErrorCode code = a.outcome == Outcome::Error
                                      ? CodeOf(a.code, AppUpdateErrorCode::ErrorInstallNotAllowed)
                                      : AppUpdateErrorCode::ErrorInstallNotAllowed;
  sandbox_.Deliver(a, [code, callback = std::move(callback)] {
    if (callback) callback(code);
  });
}

}  // namespace sdk
