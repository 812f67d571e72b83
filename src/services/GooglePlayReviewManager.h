#pragma once
// The store review flow: the review ticket prepared when the package
// initialises, and the store's review sheet launched with it at most once a
// run. It lives on the package's persistent object.
//
// Singleton: the first component made registers itself; Instance() returns
// it, or finds one in the loaded scenes (and registers it).
//
//  loadData          with EnableInAppReview: a review client, a review flow
//                    requested and waited for; its ticket kept in
//                    _playReviewInfo, or the error's name logged
//  ShowRateUsDialog  the sheet (false when reviews are off, or when there
//                    is no client or no ticket: never prepared, failed, or
//                    spent). Otherwise the open-ad pause is set (returning
//                    from the sheet must not show an app-open ad), the
//                    ticket is taken (so the sheet launches at most once a
//                    run, even when called twice before the store answers),
//                    the launch started and the pause's release started;
//                    true. Without a ticket the pause's release is started
//                    too, so the pause it set always ends.
//  launch answered   an error: its name logged, "inAppReviewDialogFailed";
//                    success: "inAppReviewDialogShown", the pause set and
//                    its 15 s release started again
// Every answer of the store reaches this component through the main-thread
// queue.
#include <optional>
#include <string_view>

#include "engine/object/World.h"
#include "sdk/Review.h"

namespace pkg {

class GooglePlayReviewManager : public engine::Component {
 public:
  GooglePlayReviewManager();
  ~GooglePlayReviewManager() override;
  static GooglePlayReviewManager* Instance();
  static GooglePlayReviewManager* Registered() { return instance_; }

  // Fields, in declaration order.
  std::optional<sdk::ReviewTicket> _playReviewInfo;
  sdk::Review* _reviewManager = nullptr;
  bool EnableInAppReview = false;  // from "SDKEnableInAppReview"
  int ReviewDialogType = 2;        // 1 star rating, any other value the review button

  void loadData();
  bool ShowRateUsDialog();

  // A request or launch is waiting for the store (tests, the debug overlay).
  bool waiting() const { return waitingForFlow_ || waitingForLaunch_; }

 private:
  engine::Routine LoadRoutine();
  engine::Routine LaunchRoutine(sdk::ReviewTicket ticket);

  static inline GooglePlayReviewManager* instance_ = nullptr;
  bool waitingForFlow_ = false;
  bool waitingForLaunch_ = false;
  std::optional<sdk::ReviewFlowResult> flow_;
  std::optional<sdk::ReviewErrorCode> launched_;
};

}  // namespace pkg
