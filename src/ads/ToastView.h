#pragma once
// Shows the toast of the moment (the sandbox's, see sdk/Device.h) on the
// package's canvas: its panel is up, with the text, while a toast is shown,
// and hidden otherwise. It checks once a frame.
#include "engine/object/World.h"

namespace engine {
class Text;
}

namespace pkg {

class ToastView : public engine::Component {
 public:
  engine::GameObject* panel = nullptr;
  engine::Text* label = nullptr;

  void Update() override;
};

}  // namespace pkg
