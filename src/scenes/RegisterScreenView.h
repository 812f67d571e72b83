#pragma once
// Shows the register's screen only while the player stands at the register:
// in LateUpdate the screen's canvas is shown exactly when one of the
// register's cameras (the normal or the zoomed view) is on. The register
// itself never shows or hides the canvas, only the widgets on it, so this
// is the scene's view of it. Allocates nothing.
#include <vector>

#include "engine/object/World.h"

namespace game::scenes {

class RegisterScreenView : public engine::Component {
 public:
  engine::Ref<engine::GameObject> screen;                // the register's canvas
  std::vector<engine::Ref<engine::GameObject>> cameras;  // the register's camera objects

  void LateUpdate() override;
};

}  // namespace game::scenes
