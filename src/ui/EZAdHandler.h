#pragma once
// A placeholder ad handler the game's scenes may carry: its three operations
// do nothing by design (the game shows its ads through the facade).
#include "engine/object/World.h"

namespace game {

class EZAdHandler : public engine::Component {
 public:
  void ShowBanner() {}
  void HideBanner() {}
  void ShowInter() {}
};

}  // namespace game
