#pragma once
// The sandbox store's in-app update service.
//
//  GetAppUpdateInfo(callback)   by the profile's update.info step: the
//      information (value "available": an update is there; "none", the
//      default: no update), with the profile's client-version staleness
//      (days, -1 for none known) and update priority; an error step gives
//      its code (ErrorUnknown when it gives none); "never" never answers.
//  StartUpdate(info, options) -> a request the caller polls each frame:
//      with an update available, the store's "Update available" screen comes
//      up (screenUp) and the application loses focus; Accept() (the player's
//      "Update") takes it down, gives the focus back and downloads for the
//      profile's downloadFrames frames, then the request is done
//      (Downloaded); Decline() ("No thanks") ends it at once (Canceled,
//      ErrorUserCanceled). With no update (or information this service did
//      not give), the request is done at once: Failed, ErrorUpdateUnavailable.
//      A second start while one runs fails at once the same way.
//  CompleteUpdate(callback)   installing and restarting: after the
//      profile's update.complete step. The sandbox installs nothing, so its
//      answer is always an error: the step's code (an "answer" step or none
//      reads ErrorInstallNotAllowed); with nothing downloaded,
//      ErrorDownloadNotPresent.
// The screen and the requests change only on the main thread; the frames of
// the download are counted by the sandbox's frame step.
#include <functional>
#include <memory>
#include <string_view>
#include <variant>

namespace sdk {

class Sandbox;

enum class AppUpdateErrorCode {
  NoError = 0,
  ErrorUnknown,
  ErrorApiNotAvailable,
  ErrorUpdateUnavailable,
  ErrorUpdateNotAllowed,
  ErrorInstallNotAllowed,
  ErrorDownloadNotPresent,
  ErrorUserCanceled,
  ErrorPlayStoreNotFound,
};
std::string_view Name(AppUpdateErrorCode code);

enum class UpdateAvailability { Unknown, UpdateNotAvailable, UpdateAvailable };
enum class AppUpdateType { Flexible, Immediate };
enum class AppUpdateStatus { Pending, Downloading, Downloaded, Failed, Canceled };

struct AppUpdateInfo {
  UpdateAvailability availability = UpdateAvailability::Unknown;
  int clientVersionStalenessDays = -1;  // -1: not known
  int updatePriority = 0;               // 0 to 5
  int issuedBy = 0;                     // the service's own mark
};

struct AppUpdateOptions {
  AppUpdateType type = AppUpdateType::Flexible;
  bool allowAssetPackDeletion = false;
};

using AppUpdateInfoResult = std::variant<AppUpdateInfo, AppUpdateErrorCode>;

class AppUpdateRequest {
 public:
  bool IsDone() const {
    return status_ == AppUpdateStatus::Downloaded || status_ == AppUpdateStatus::Failed ||
           status_ == AppUpdateStatus::Canceled;
  }
  AppUpdateStatus Status() const { return status_; }
  AppUpdateErrorCode Error() const { return error_; }
  int framesLeft() const { return framesLeft_; }

 private:
  friend class AppUpdate;
  AppUpdateStatus status_ = AppUpdateStatus::Pending;
  AppUpdateErrorCode error_ = AppUpdateErrorCode::NoError;
  int framesLeft_ = 0;
};

class AppUpdate {
 public:
  explicit AppUpdate(Sandbox& sandbox) : sandbox_(sandbox) {}

  void GetAppUpdateInfo(std::function<void(const AppUpdateInfoResult&)> callback);
  std::shared_ptr<const AppUpdateRequest> StartUpdate(const AppUpdateInfo& info,
                                                      const AppUpdateOptions& options);
  void CompleteUpdate(std::function<void(AppUpdateErrorCode)> callback);

  // The "Update available" screen and the player's two answers.
  bool screenUp() const { return screenUp_; }
  void Accept();
  void Decline();

  // Called by the sandbox's frame step: one frame of a running download.
  void OnFrame();

  int infoRequests() const { return infoRequests_; }
  int starts() const { return starts_; }
  int completions() const { return completions_; }
  const AppUpdateOptions& lastOptions() const { return lastOptions_; }

 private:
  Sandbox& sandbox_;
  std::size_t infoCursor_ = 0, completeCursor_ = 0;
  std::shared_ptr<AppUpdateRequest> running_;
  bool screenUp_ = false;
  bool downloaded_ = false;
  int infoRequests_ = 0, starts_ = 0, completions_ = 0;
  AppUpdateOptions lastOptions_;
};

}  // namespace sdk
