#pragma once
// The explanation screens shown before the platform's tracking-permission
// prompt, on the package's canvas.
//
// ATTDialog, when shown: `portrait` when the screen is portrait (upright
// only), `landscape` for every other orientation. OKClicked logs "Showing
// ATT Dialog.", hides the dialog and asks the platform's prompt; its answer
// (through the main-thread queue) goes to AuthorizationTrackingReceived,
// which hands the status to the facade's ATTStatusRecieved (any status but
// 100 requests the Firebase start).
// CustomATT, when shown: `landscape` when the screen is landscape-left,
// `portait` otherwise.
#include "engine/object/World.h"

namespace engine {
class Button;
}

namespace pkg {

class ATTDialog : public engine::Component {
 public:
  engine::GameObject* portrait = nullptr;
  engine::GameObject* landscape = nullptr;
  engine::Button* okPortrait = nullptr;  // bound to OKClicked when the dialog wakes
  engine::Button* okLandscape = nullptr;

  void OKClicked();
  void AuthorizationTrackingReceived(int status);

  void Awake() override;
  void OnEnable() override;
};

class CustomATT : public engine::Component {
 public:
  engine::GameObject* portait = nullptr;
  engine::GameObject* landscape = nullptr;

  void OnEnable() override;
};

}  // namespace pkg
