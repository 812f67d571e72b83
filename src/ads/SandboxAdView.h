#pragma once
// What a person sees of the sandbox networks' full-screen ads: a panel over
// everything on the package's canvas, shown while an ad is up
// (sdk::AdScreen), reading "Sandbox ad" with
//   the network and the format        "AppLovin MAX - Rewarded"
//   the placeholder and sub-placeholder of the request that showed it
//                                     "Placeholder: Reward / SkipNight_Time"
//   the simulated revenue             "Simulated revenue: $0.0120"
//   the countdown                     interstitial "Close in N s" until its
//                                     close button shows; rewarded
//                                     "Reward in N s", then "Reward earned"
// and the close button (its press closes the ad: AdScreen::Close), labelled
// "Close (no reward)" while a rewarded ad's reward is still to come. The
// panel catches every press. Texts are written only when they change.
#include <string>

#include "engine/object/World.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace pkg {

class SandboxAdView : public engine::Component {
 public:
  engine::GameObject* panel = nullptr;
  engine::Text* title = nullptr;
  engine::Text* network = nullptr;
  engine::Text* placeholder = nullptr;
  engine::Text* revenue = nullptr;
  engine::Text* countdown = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Text* closeLabel = nullptr;

  // What the screen says, as a person reads it.
  bool shown() const;
  bool rewardStillToCome() const;  // a rewarded ad counting down to its reward

  void Start() override;
  void Update() override;

 private:
  void Fill();
  int shownAd_ = 0;       // AdScreen::opened() of the ad the texts describe
  int lastSeconds_ = -1;  // the countdown's whole seconds written last
  int lastState_ = -1;    // 0 counting, 1 close shown, 2 reward earned
};

}  // namespace pkg
