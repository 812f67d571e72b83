#pragma once
// The sandbox store review service: a review client, the review flow's
// ticket and the review sheet the store draws over the app.
//
//  CreateClient()   a client; counted (clientsCreated), nothing else.
//  RequestReviewFlow(callback)   after the profile's review.request step:
//      a ticket (a fresh one each time), or an error code (an "error" step's
//      code; ErrorRequestingFlow when it gives none); "never" never answers.
//  LaunchReviewFlow(ticket, callback)   by the review.launch step:
//      answer            the sheet comes up (sheetUp), the application loses
//                        focus as it does under any outside screen, and the
//                        answer (no error) comes when the sheet is closed:
//                        by the player (CloseSheet), or by itself after the
//                        step's latency when that is above 0
//      answer "quota"    the store's quota is used up: success after the
//                        latency, and no sheet (the store tells the app
//                        nothing about whether a sheet was shown)
//      error             the step's code (ErrorLaunchingFlow when it gives
//                        none) after the latency, no sheet
//      never             nothing
//    A ticket this service never issued, or one already launched, answers
//    InvalidTicket at once (posted) whatever the script says.
//  Answers come in the step's delivery mode (Script.h); the sheet itself
//  only ever changes on the main thread.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "sdk/Script.h"

namespace sdk {

class Sandbox;

enum class ReviewErrorCode {
  NoError = 0,
  PlayStoreNotFound,
  ErrorRequestingFlow,
  ErrorLaunchingFlow,
  InvalidTicket
};
// The code's name ("ErrorLaunchingFlow"); a code outside the list reads "ErrorUnknown".
std::string_view Name(ReviewErrorCode code);
// The code of a profile's error step (unknown numbers are ErrorUnknown, kept as given).
ReviewErrorCode ReviewCode(int code, ReviewErrorCode fallback);

struct ReviewTicket {
  int id = 0;
};

struct ReviewFlowResult {
  std::optional<ReviewTicket> ticket;  // none on an error
  ReviewErrorCode error = ReviewErrorCode::NoError;
};

class Review {
 public:
  explicit Review(Sandbox& sandbox) : sandbox_(sandbox) {}

  void CreateClient() { ++clientsCreated_; }
  void RequestReviewFlow(std::function<void(const ReviewFlowResult&)> callback);
  void LaunchReviewFlow(ReviewTicket ticket, std::function<void(ReviewErrorCode)> callback);

  // The sheet on screen now, and the player closing it (stars 0 to 5: what
  // the player chose, recorded; the app is never told).
  bool sheetUp() const { return sheet_.has_value(); }
  void CloseSheet(int stars);

  int clientsCreated() const { return clientsCreated_; }
  int requests() const { return requests_; }
  int launches() const { return launches_; }
  int sheetsShown() const { return sheetsShown_; }
  const std::vector<int>& ratings() const { return ratings_; }

 private:
  struct Sheet {
    int id;
    std::function<void(ReviewErrorCode)> callback;
    Delivery delivery;  // the launch step's, for the answer on close
  };
  void ShowSheet(std::function<void(ReviewErrorCode)> callback, Delivery delivery, double closeAfter);
  void Close(int sheetId, int stars);

  Sandbox& sandbox_;
  std::size_t requestCursor_ = 0, launchCursor_ = 0;
  int nextTicket_ = 1;
  std::vector<int> issued_;  // tickets issued and not launched yet
  std::optional<Sheet> sheet_;
  int nextSheet_ = 1;
  int clientsCreated_ = 0;
  int requests_ = 0;
  int launches_ = 0;
  int sheetsShown_ = 0;
  std::vector<int> ratings_;
};

}  // namespace sdk
