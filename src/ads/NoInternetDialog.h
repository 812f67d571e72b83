#pragma once
// The no-internet dialog, on the package's persistent canvas (its object is
// the facade's NoInternetDialog). The facade shows it, and slows the game to
// a time scale of 0.1, when a request needs the network and there is none.
//
//  shown    the landscape panel when the screen is landscape-left, else the
//           portrait one
//  retry    with network: the panel hidden and the facade's
//           disableNoInternetDialog (time scale 1, dialog hidden); without:
//           the event "RetryInternetCheck", a log line and the toast
//           "Please Check Your Internet Connection Before Retrying."; the
//           game stays slowed
//  quite    the event "AppQuitNoInternet", then the application quits
#include "engine/object/World.h"

namespace engine {
class Button;
}

namespace pkg {

class NoInternetDialog : public engine::Component {
 public:
  engine::GameObject* landscape = nullptr;
  engine::GameObject* portrait = nullptr;
  // The buttons of both panels, bound at start.
  engine::Button* retryLandscape = nullptr;
  engine::Button* retryPortrait = nullptr;
  engine::Button* quitLandscape = nullptr;
  engine::Button* quitPortrait = nullptr;

  void retry();
  void quite();

  void Awake() override;
  void OnEnable() override;

 private:
  engine::GameObject* Current() const;
};

}  // namespace pkg
