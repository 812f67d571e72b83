/*
 * Shows one of four rating dialogs and turns button clicks into analytics events, a stored
 * "reviewed" mark and a request for the store's review sheet. RateUsOrientationManager picks the
 * dialog, and that dialog binds its own buttons when enabled. Both designs report through the
 * small helpers at the top, which do nothing when there is no Vantorix instance.
 */
#include "services/RateUsDialogs.h"

#include "ads/Vantorix.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/GooglePlayReviewManager.h"

namespace pkg {

namespace {

// Existing listeners are dropped first, or a dialog shown twice would run its action twice per
// click. The listener holds a raw dialog pointer, so it must not fire after the dialog is
// destroyed.
template <class T>
void Bind(engine::Button* button, T* dialog, void (T::*action)()) {
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([dialog, action] { (dialog->*action)(); });
}

void Unbind(engine::Button* button) {
  if (button) button->onClick.RemoveAllListeners();
}

void Event(const char* name) {
  if (Vantorix* v = Vantorix::Instance()) v->logEvent(name);
}

void MarkReviewed() {
  if (Vantorix* v = Vantorix::Instance()) v->setUserReviewValue(1);
}

void RequestSheet() {
  if (Vantorix* v = Vantorix::Instance()) v->openReviewDialogByGoogle();
}

}  // namespace

engine::GameObject* RateUsOrientationManager::Chosen() const {
  const engine::ScreenOrientation o = engine::platform().screen().orientation();
  const bool portrait =
      o == engine::ScreenOrientation::Portrait || o == engine::ScreenOrientation::PortraitUpsideDown;
  const GooglePlayReviewManager* reviews = GooglePlayReviewManager::Instance();
  // Without a review manager the review-button design is used.
  const bool stars = reviews && reviews->ReviewDialogType == 1;
  if (stars) return portrait ? PortraitDialogType1 : LandscapeDialogType1;
  return portrait ? PortraitDialogType2 : LandscapeDialogType2;
}

void RateUsOrientationManager::OnEnable() {
  engine::GameObject* chosen = Chosen();
  // The chosen dialog is left out of this loop, so one that is already active is not switched off
  // and on again, which would run its OnDisable and OnEnable.
  for (engine::GameObject* d :
       {LandscapeDialogType1, PortraitDialogType1, LandscapeDialogType2, PortraitDialogType2})
    if (d && d != chosen) d->SetActive(false);
  if (chosen) chosen->SetActive(true);
}

// ------------------------------------------------------------ stars ---

void RateUSManager::OnEnable() {
  for (engine::GameObject* s : filledStars)
    if (s) s->SetActive(false);
  Bind(CloseBtn, this, &RateUSManager::closePanel);
  Bind(NotNowBtn, this, &RateUSManager::closeButtonPressed);
  if (NotNowButtonTxt) NotNowButtonTxt->text(kNotNow);
}

void RateUSManager::OnDisable() { Unbind(NotNowBtn); }

void RateUSManager::onRateClicked(int stars) {
  mIndex = stars;
  // A click on 3 lights indexes 0 to 2 and unlights the rest, so a lower second choice also works.
  for (std::size_t j = 0; j < filledStars.size(); ++j)
    if (filledStars[j]) filledStars[j]->SetActive(static_cast<long long>(j) < stars);
  if (NotNowButtonTxt) NotNowButtonTxt->text(kSubmit);
}

void RateUSManager::Hide() {
  gameObject().SetActive(false);
  if (parentObj) parentObj->SetActive(false);
}

void RateUSManager::closePanel() { Hide(); }

void RateUSManager::closeButtonPressed() {
  // The label is the state: it reads "Submit" only after a star was clicked. mIndex survives a
  // reopening, but the label goes back to "Not Now", so an old rating is not sent again.
  const bool submit = NotNowButtonTxt && NotNowButtonTxt->text() == kSubmit;
  Hide();
  if (!submit) return;
  Event("UserRatedInGame");
  MarkReviewed();
  if (mIndex >= 4) {
    RequestSheet();
    Event("GoodRatingGiven");
  } else {
    Event("BadRatingGiven");
  }
}

// ----------------------------------------------------- review button ---

void RateUSManagerType2::OnEnable() {
  Bind(CloseBtn, this, &RateUSManagerType2::closePanel);
  Bind(NotNowBtn, this, &RateUSManagerType2::closePanel);
  Bind(ReviewButton, this, &RateUSManagerType2::onReviewClicked);
}

void RateUSManagerType2::OnDisable() {
  Unbind(CloseBtn);
  Unbind(NotNowBtn);
  Unbind(ReviewButton);
}

void RateUSManagerType2::Hide() {
  gameObject().SetActive(false);
  if (parentObj) parentObj->SetActive(false);
}

void RateUSManagerType2::onReviewClicked() {
  // Recorded on the click itself; nothing here waits for the outcome of the sheet.
  Event("UserRatedInGame");
  MarkReviewed();
  RequestSheet();
  Hide();
}

void RateUSManagerType2::closePanel() {
  Hide();
  Event("UserCancelledRating");
}

}  // namespace pkg
