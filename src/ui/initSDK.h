#pragma once
// The game's side of the package's start: in the first frame of its scene,
// the facade's one-time initVantorix (AdMob banner position Bottom, MAX
// position BottomCenter, not adaptive), or, once that has run, the gameplay
// banner (placeholder GamePlay, sub-placeholder "GamePlay", 320 x 50 at the
// bottom, not collapsible). Without a facade it does nothing.
#include "engine/object/World.h"

namespace game {

class initSDK : public engine::Component {
 public:
  void Start() override;
};

}  // namespace game
