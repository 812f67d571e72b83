#pragma once
// The package's own rating dialogs, on the facade's RateUsDialog object (a
// backdrop on the package's canvas): two designs, each in a landscape and a
// portrait layout.
//
// RateUsOrientationManager (on RateUsDialog), whenever shown: the portrait
// dialog when the screen is portrait or portrait upside down, else the
// landscape one; the star-rating design (type 1) when the review manager's
// ReviewDialogType is 1, the review-button design (type 2) otherwise. Only
// that one of the four is shown.
//
// RateUSManager, the star rating:
//   shown                every star unlit; CloseBtn -> closePanel,
//                        NotNowBtn -> closeButtonPressed; the lower button
//                        reads "Not Now"
//   onRateClicked(n)     mIndex := n; the first n stars lit (only stars that
//                        exist; none for n <= 0); the lower button reads
//                        "Submit"
//   closeButtonPressed   the dialog and its backdrop hidden; on "Submit":
//                        "UserRatedInGame", "userhasreviewed" := 1, and
//                        with mIndex >= 4 the store's review sheet requested
//                        and "GoodRatingGiven", else "BadRatingGiven"; on
//                        "Not Now" nothing more
//   closePanel           the dialog and its backdrop hidden; nothing recorded
// RateUSManagerType2, the review button:
//   shown                CloseBtn and NotNowBtn -> closePanel,
//                        ReviewButton -> onReviewClicked
//   onReviewClicked      "UserRatedInGame", "userhasreviewed" := 1, the
//                        review sheet requested, the dialog hidden
//   closePanel           the dialog hidden, "UserCancelledRating"
// Binding a button replaces all its listeners; hiding a dialog removes the
// listeners it bound.
#include <vector>

#include "engine/object/World.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace pkg {

class RateUsOrientationManager : public engine::Component {
 public:
  engine::GameObject* LandscapeDialogType1 = nullptr;
  engine::GameObject* PortraitDialogType1 = nullptr;
  engine::GameObject* LandscapeDialogType2 = nullptr;
  engine::GameObject* PortraitDialogType2 = nullptr;

  // The dialog the rule above picks now.
  engine::GameObject* Chosen() const;
  void OnEnable() override;
};

class RateUSManager : public engine::Component {
 public:
  static constexpr const char* kNotNow = "Not Now";
  static constexpr const char* kSubmit = "Submit";

  std::vector<engine::GameObject*> filledStars;
  engine::Text* NotNowButtonTxt = nullptr;
  engine::Button* NotNowBtn = nullptr;
  engine::Button* CloseBtn = nullptr;
  engine::GameObject* parentObj = nullptr;
  int mIndex = 0;

  void onRateClicked(int stars);
  void closePanel();
  void closeButtonPressed();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Hide();
};

class RateUSManagerType2 : public engine::Component {
 public:
  std::vector<engine::GameObject*> filledStars;  // decorative
  engine::Button* NotNowBtn = nullptr;
  engine::Button* ReviewButton = nullptr;
  engine::Button* CloseBtn = nullptr;
  engine::GameObject* parentObj = nullptr;

  void onReviewClicked();
  void closePanel();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Hide();
};

}  // namespace pkg
