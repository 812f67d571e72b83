#pragma once
// The splash scene's loading bar. It is cosmetic: the scene never switches
// itself; the package releases the main menu when its start-up is done.
//
// The start routine (game seconds):
//   first launch ("FirstTimeOpen" 0)  the bar stays empty for 3 s, then
//                                     "FirstTimeOpen" := 1 and the bar fills
//                                     from 0 to 1 over 3 s
//   later launches                    the bar fills from 0 to 1 over 10 s,
//                                     then (10 s after the start) from 0 to 1
//                                     over 10 s again
// Whatever is left of it stops with the scene.
#include "engine/object/World.h"

namespace engine {
class Image;
}

namespace game {

class Splash : public engine::Component {
 public:
  static constexpr const char* kFirstTimeOpenKey = "FirstTimeOpen";
  static constexpr float kFirstWaitSeconds = 3;
  static constexpr float kFirstFillSeconds = 3;
  static constexpr float kFillSeconds = 10;

  engine::Image* loadingFill = nullptr;  // scene setting

  void Start() override;

 private:
  engine::Routine StartRoutine_();
  void Fill(float seconds);
};

}  // namespace game
