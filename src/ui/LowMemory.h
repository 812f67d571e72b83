#pragma once
// Silences the engine's log for the rest of the run: at start-up it marks its
// object to survive scene loads and switches the log off, so every later
// device-log line of the game is dropped. Its object must be a root of its
// own (surviving scene loads takes the whole tree it belongs to).
#include <vector>

#include "engine/object/World.h"
#include "engine/ui/Sprite.h"

namespace game {

class LowMemory : public engine::Component {
 public:
  std::vector<engine::Sprite> images;  // scene setting; nothing reads it

  void Start() override;
};

}  // namespace game
