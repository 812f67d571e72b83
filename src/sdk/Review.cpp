/*
 * Plays a scripted in-app review: a request draws a step and hands out a numbered ticket, then a
 * launch spends that ticket and either answers directly or puts up a sheet. The sheet keeps the
 * launch callback until Close runs, whether for the player, a timer or a newer sheet. Answers
 * leave through the Sandbox's Deliver, which settles when and on which thread they run.
 */
#include "sdk/Review.h"

#include <algorithm>

#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "sdk/Sandbox.h"

namespace sdk {

namespace {

struct CodeName {
  ReviewErrorCode code;
  std::string_view name;
};
constexpr CodeName kCodes[] = {
    {ReviewErrorCode::NoError, "NoError"},
    {ReviewErrorCode::PlayStoreNotFound, "PlayStoreNotFound"},
    {ReviewErrorCode::ErrorRequestingFlow, "ErrorRequestingFlow"},
    {ReviewErrorCode::ErrorLaunchingFlow, "ErrorLaunchingFlow"},
    {ReviewErrorCode::InvalidTicket, "InvalidTicket"},
};

}  // namespace

std::string_view Name(ReviewErrorCode code) {
  for (const CodeName& c : kCodes)
    if (c.code == code) return c.name;
  return "ErrorUnknown";
}

// Zero means the step gave no code: 0 with the fallback ErrorLaunchingFlow gives
// ErrorLaunchingFlow, 4 gives InvalidTicket, and 9 is cast as it stands and reads "ErrorUnknown"
// in Name.
ReviewErrorCode ReviewCode(int code, ReviewErrorCode fallback) {
  return code == 0 ? fallback : static_cast<ReviewErrorCode>(code);
}

void Review::RequestReviewFlow(std::function<void(const ReviewFlowResult&)> callback) {
  ++requests_;
  const Answer a = sandbox_.Draw(sandbox_.profile().review.request, requestCursor_);
  ReviewFlowResult result;
  if (a.outcome == Outcome::Error) {
    result.error = ReviewCode(a.code, ReviewErrorCode::ErrorRequestingFlow);
  } else if (a.outcome == Outcome::Answer) {
    result.ticket = ReviewTicket{nextTicket_++};
    issued_.push_back(result.ticket->id);
  }
  sandbox_.Deliver(a, [result, callback = std::move(callback)] {
    if (callback) callback(result);
  });
}

void Review::LaunchReviewFlow(ReviewTicket ticket, std::function<void(ReviewErrorCode)> callback) {
  ++launches_;
  const auto found = std::find(issued_.begin(), issued_.end(), ticket.id);
  if (found == issued_.end()) {
    sandbox_.Deliver(Answer{}, [callback = std::move(callback)] {
      if (callback) callback(ReviewErrorCode::InvalidTicket);
    });
    return;
  }
  // Spent before the step is drawn, so an error or a silent step uses the ticket up too. A
  // rejected ticket returns earlier and leaves the launch script's cursor where it was.
  issued_.erase(found);
  const Answer a = sandbox_.Draw(sandbox_.profile().review.launch, launchCursor_);
  if (a.outcome == Outcome::Error) {
    const ReviewErrorCode code = ReviewCode(a.code, ReviewErrorCode::ErrorLaunchingFlow);
    sandbox_.Deliver(a, [code, callback = std::move(callback)] {
      if (callback) callback(code);
    });
    return;
  }
  if (a.outcome == Outcome::Never) return;
  if (a.value == "quota") {
    sandbox_.Deliver(a, [callback = std::move(callback)] {
      if (callback) callback(ReviewErrorCode::NoError);
    });
    return;
  }
  ShowSheet(std::move(callback), a.delivery, a.delay);
}

void Review::ShowSheet(std::function<void(ReviewErrorCode)> callback, Delivery delivery, double closeAfter) {
  // A sheet still up (a second launch from another ticket) is closed first:
  // the store shows one at a time.
  if (sheet_) Close(sheet_->id, 0);
  const int id = nextSheet_++;
  sheet_ = Sheet{id, std::move(callback), delivery};
  ++sheetsShown_;
  engine::platform().application().SetFocus(false);
  if (closeAfter > 0) {
    Answer later;
    // Only the delay is set, so the timer is posted to the main thread even when the launch step's
    // delivery is worker or inline.
    later.delay = closeAfter;
    sandbox_.Deliver(later, [this, id] { Close(id, 0); });
  }
}

void Review::CloseSheet(int stars) {
  if (sheet_) Close(sheet_->id, std::clamp(stars, 0, 5));
}

void Review::Close(int sheetId, int stars) {
  // A timer can outlast its sheet: if sheet 1 was closed by hand and sheet 2 is up, Close(1, 0)
  // must leave sheet 2 alone.
  if (!sheet_ || sheet_->id != sheetId) return;
  Sheet closed = std::move(*sheet_);
  // Cleared before focus returns and the answer goes out, so an inline callback already sees
  // sheetUp() false.
  sheet_.reset();
  ratings_.push_back(stars);
  engine::platform().application().SetFocus(true);
  Answer a;
  a.delivery = closed.delivery;
  sandbox_.Deliver(a, [callback = std::move(closed.callback)] {
    if (callback) callback(ReviewErrorCode::NoError);
  });
}

}  // namespace sdk
